// The class tables, the default colour schemes, the window system's global
// state and the rectangle helpers every class handler uses.
//
// Ids from 17 up have no handler or scheme of their own: they share the
// CLASS_NULL row. The schemes are constant; which table is used follows
// ui.mono at the moment of the call.
#include <cstdlib>

#include "ui/alloc.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

namespace velm {

UiState ui{};
Window* focus_cache = nullptr;
Window* capture = nullptr;
int32_t timer_last = 0;
const int32_t timer_period = 62;

int32_t ui_alloc_budget = -1;
int32_t ui_alloc_live = 0;

void* ui_alloc(size_t size) {
    if (ui_alloc_budget == 0) return nullptr;
    if (ui_alloc_budget > 0) --ui_alloc_budget;
    void* p = std::calloc(1, size ? size : 1);
    if (p) ++ui_alloc_live;
    return p;
}

void ui_free(void* p) {
    if (p) --ui_alloc_live;
    std::free(p);
}

const char* const class_names[18] = {
    "NULL",     "BACKGROUND", "STATUSBAR", "MENUBAR",     "TOOLBAR", "TITLEBAR",
    "WINDOW",   "STATICTEXT", "EDITBOX",   "BUTTON",      "CHECKBOX", "RADIOBUTTON",
    "GROUP",    "LISTBOX",    "PROGRESSBAR", "LINE",      "SCROLLBAR", "USER",
};

const MsgHandler class_handlers[17] = {
    null_handler,     background_handler, statusbar_handler,   menubar_handler,   toolbar_handler,
    titlebar_handler, window_handler,     statictext_handler,  editbox_handler,   button_handler,
    checkbox_handler, radiobutton_handler, group_handler,      listbox_handler,   progressbar_handler,
    line_handler,     scrollbar_handler,
};

namespace {

using Scheme = std::array<uint16_t, 4>;
constexpr int BUILTIN_CLASSES = 17;

constexpr std::array<Scheme, BUILTIN_CLASSES> colour_schemes = {{
    {0x70, 0x07, 0x70, 0x78},  // NULL
    {0x37, 0x37, 0x37, 0x37},  // BACKGROUND
    {0x70, 0x07, 0x70, 0x78},  // STATUSBAR
    {0xF0, 0xF0, 0xF0, 0xF0},  // MENUBAR
    {0x70, 0x70, 0x70, 0x70},  // TOOLBAR
    {0x1F, 0x1F, 0x1F, 0x1F},  // TITLEBAR
    {0x70, 0x07, 0x70, 0x78},  // WINDOW
    {0x70, 0x0F, 0x7F, 0x78},  // STATICTEXT
    {0xF0, 0xF0, 0xF0, 0xF0},  // EDITBOX
    {0x70, 0x7F, 0x7F, 0x78},  // BUTTON
    {0x70, 0x0F, 0x7F, 0x78},  // CHECKBOX
    {0x70, 0x0F, 0x7F, 0x78},  // RADIOBUTTON
    {0x70, 0x70, 0x70, 0x70},  // GROUP
    {0xF0, 0xF0, 0xF0, 0xF8},  // LISTBOX
    {0xF1, 0xF1, 0xF1, 0xF1},  // PROGRESSBAR
    {0x70, 0x70, 0x70, 0x70},  // LINE
    {0x70, 0x70, 0x70, 0x70},  // SCROLLBAR
}};

constexpr std::array<Scheme, BUILTIN_CLASSES> mono_schemes = {{
    {0x70, 0x07, 0x70, 0x78},  // NULL
    {0x0F, 0x0F, 0x0F, 0x0F},  // BACKGROUND
    {0x70, 0x07, 0x70, 0x78},  // STATUSBAR
    {0x70, 0x07, 0x70, 0x78},  // MENUBAR
    {0x70, 0x07, 0x70, 0x78},  // TOOLBAR
    {0x1F, 0x7F, 0x78, 0x78},  // TITLEBAR
    {0x70, 0x07, 0x70, 0x78},  // WINDOW
    {0x70, 0x71, 0x70, 0x78},  // STATICTEXT
    {0x0F, 0x0F, 0x0F, 0x0F},  // EDITBOX
    {0x70, 0x07, 0x70, 0x78},  // BUTTON
    {0x70, 0x07, 0x70, 0x78},  // CHECKBOX
    {0x70, 0x07, 0x70, 0x78},  // RADIOBUTTON
    {0x70, 0x70, 0x70, 0x70},  // GROUP
    {0x0F, 0x0F, 0x0F, 0x0F},  // LISTBOX
    {0x0F, 0x0F, 0x0F, 0x0F},  // PROGRESSBAR
    {0x70, 0x70, 0x70, 0x70},  // LINE
    {0x70, 0x70, 0x70, 0x70},  // SCROLLBAR
}};

// altattr: check marks (check box, radio button) and list selections.
constexpr Scheme colour_check_scheme = {0xF0, 0x0F, 0xF0, 0xF8};
constexpr Scheme colour_list_scheme = {0xF0, 0x0F, 0xF0, 0xF8};
constexpr Scheme mono_check_scheme = {0x70, 0x07, 0x70, 0x78};
constexpr Scheme mono_list_scheme = {0x70, 0x07, 0x70, 0x78};

}  // namespace

const uint16_t* class_scheme(uint16_t idclass) {
    const auto& table = ui.mono ? mono_schemes : colour_schemes;
    return table[idclass < BUILTIN_CLASSES ? idclass : CLASS_NULL].data();
}

const uint16_t* class_alt_scheme(uint16_t idclass) {
    switch (idclass) {
    case CLASS_CHECKBOX:
    case CLASS_RADIOBUTTON:
        return (ui.mono ? mono_check_scheme : colour_check_scheme).data();
    case CLASS_LISTBOX:
        return (ui.mono ? mono_list_scheme : colour_list_scheme).data();
    default:
        return class_scheme(CLASS_NULL);
    }
}

uint16_t window_attr(const Window* w, uint16_t focus) {
    if (w->state & STATE_PRESSED) return w->attr[ATTR_PRESSED];
    if (focus && (w->state & STATE_FOCUS)) return w->attr[ATTR_FOCUS];
    if (w->state & STATE_ENABLED) return w->attr[ATTR_NORMAL];
    return w->attr[ATTR_DISABLED];
}

ClassData get_class_data(const Window* w) { return ClassData{w->data, w->items, w->more}; }

void set_class_data(Window* w, const ClassData& cd) {
    w->data = cd.data;
    w->items = cd.items;
    w->more = cd.more;
}

// Only the outermost ancestor's origin is added: templates hang every
// control directly under its top window, so one offset is all there is.
Rect* get_screen_rect(const Window* w, Rect* out) {
    *out = w->rectwin;
    const Window* at = w;
    while ((at->flags & FLAG_CHILD) && at->parent) at = at->parent;
    if (at != w) offset_rect(out, at->rectwin.left, at->rectwin.top);
    return out;
}

Rect get_screen_rect(const Window* w) {
    Rect r;
    get_screen_rect(w, &r);
    return r;
}

// Unsigned comparisons: a negative coordinate is never inside.
int16_t point_in_rect(int32_t point, const Rect& rect) {
    uint16_t row = static_cast<uint16_t>(point_row(point));
    uint16_t col = static_cast<uint16_t>(point_col(point));
    return row >= static_cast<uint16_t>(rect.top) && row <= static_cast<uint16_t>(rect.bottom) &&
           col >= static_cast<uint16_t>(rect.left) && col <= static_cast<uint16_t>(rect.right);
}

int16_t point_in_rect(Point point, const Rect& rect) { return point_in_rect(make_point(point.row, point.col), rect); }

void offset_rect(Rect* rect, int16_t dcol, int16_t drow) {
    rect->left = static_cast<int16_t>(rect->left + dcol);
    rect->right = static_cast<int16_t>(rect->right + dcol);
    rect->top = static_cast<int16_t>(rect->top + drow);
    rect->bottom = static_cast<int16_t>(rect->bottom + drow);
}

void inflate_rect(Rect* rect, int16_t dcol, int16_t drow) {
    rect->top = static_cast<int16_t>(rect->top - drow);
    rect->bottom = static_cast<int16_t>(rect->bottom + drow);
    rect->left = static_cast<int16_t>(rect->left - dcol);
    rect->right = static_cast<int16_t>(rect->right + dcol);
}

void set_rect(Rect* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    rect->top = top;
    rect->left = left;
    rect->bottom = bottom;
    rect->right = right;
}

int16_t equal_rect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The right and bottom edges win over the left and top ones, so a rectangle
// larger than its bounds ends up flush with their right and bottom.
void clamp_rect(Rect* rect, const Rect& bounds) {
    int16_t dcol = 0, drow = 0;
    if (rect->left < bounds.left) dcol = static_cast<int16_t>(bounds.left - rect->left);
    if (rect->top < bounds.top) drow = static_cast<int16_t>(bounds.top - rect->top);
    if (rect->right > bounds.right) dcol = static_cast<int16_t>(bounds.right - rect->right);
    if (rect->bottom > bounds.bottom) drow = static_cast<int16_t>(bounds.bottom - rect->bottom);
    offset_rect(rect, dcol, drow);
}

}  // namespace velm
