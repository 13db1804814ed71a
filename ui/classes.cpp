// The class tables, the default colour schemes, the window system's global
// state and the rectangle helpers every class handler uses.
//
// Ids from CLASS_USER up have no handler or scheme of their own: they share the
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

namespace {

using Scheme = std::array<uint16_t, 4>;

// altattr: check marks (check box, radio button) and list selections. The
// classes that need none take the NULL class's scheme.
constexpr Scheme colour_check_scheme = {0xF0, 0x0F, 0xF0, 0xF8};
constexpr Scheme colour_list_scheme = {0xF0, 0x0F, 0xF0, 0xF8};
constexpr Scheme mono_check_scheme = {0x70, 0x07, 0x70, 0x78};
constexpr Scheme mono_list_scheme = {0x70, 0x07, 0x70, 0x78};

struct ClassRecord {
    uint16_t idclass;
    const char* name;  // without CLASS_
    MsgHandler handler;
    Scheme colour;
    Scheme mono;
    const Scheme* altcolour;  // null: the NULL class's scheme
    const Scheme* altmono;
};

// One record for each built-in class, in id order.
constexpr ClassRecord class_table[] = {
    {CLASS_NULL, "NULL", null_handler, {0x70, 0x07, 0x70, 0x78}, {0x70, 0x07, 0x70, 0x78}, nullptr, nullptr},
    {CLASS_BACKGROUND, "BACKGROUND", background_handler, {0x37, 0x37, 0x37, 0x37}, {0x0F, 0x0F, 0x0F, 0x0F},
     nullptr, nullptr},
    {CLASS_STATUSBAR, "STATUSBAR", statusbar_handler, {0x70, 0x07, 0x70, 0x78}, {0x70, 0x07, 0x70, 0x78}, nullptr,
     nullptr},
    {CLASS_MENUBAR, "MENUBAR", menubar_handler, {0xF0, 0xF0, 0xF0, 0xF0}, {0x70, 0x07, 0x70, 0x78}, nullptr,
     nullptr},
    {CLASS_TOOLBAR, "TOOLBAR", toolbar_handler, {0x70, 0x70, 0x70, 0x70}, {0x70, 0x07, 0x70, 0x78}, nullptr,
     nullptr},
    {CLASS_TITLEBAR, "TITLEBAR", titlebar_handler, {0x1F, 0x1F, 0x1F, 0x1F}, {0x1F, 0x7F, 0x78, 0x78}, nullptr,
     nullptr},
    {CLASS_WINDOW, "WINDOW", window_handler, {0x70, 0x07, 0x70, 0x78}, {0x70, 0x07, 0x70, 0x78}, nullptr, nullptr},
    {CLASS_STATICTEXT, "STATICTEXT", statictext_handler, {0x70, 0x0F, 0x7F, 0x78}, {0x70, 0x71, 0x70, 0x78},
     nullptr, nullptr},
    {CLASS_EDITBOX, "EDITBOX", editbox_handler, {0xF0, 0xF0, 0xF0, 0xF0}, {0x0F, 0x0F, 0x0F, 0x0F}, nullptr,
     nullptr},
    {CLASS_BUTTON, "BUTTON", button_handler, {0x70, 0x7F, 0x7F, 0x78}, {0x70, 0x07, 0x70, 0x78}, nullptr, nullptr},
    {CLASS_CHECKBOX, "CHECKBOX", checkbox_handler, {0x70, 0x0F, 0x7F, 0x78}, {0x70, 0x07, 0x70, 0x78},
     &colour_check_scheme, &mono_check_scheme},
    {CLASS_RADIOBUTTON, "RADIOBUTTON", radiobutton_handler, {0x70, 0x0F, 0x7F, 0x78}, {0x70, 0x07, 0x70, 0x78},
     &colour_check_scheme, &mono_check_scheme},
    {CLASS_GROUP, "GROUP", group_handler, {0x70, 0x70, 0x70, 0x70}, {0x70, 0x70, 0x70, 0x70}, nullptr, nullptr},
    {CLASS_LISTBOX, "LISTBOX", listbox_handler, {0xF0, 0xF0, 0xF0, 0xF8}, {0x0F, 0x0F, 0x0F, 0x0F},
     &colour_list_scheme, &mono_list_scheme},
    {CLASS_PROGRESSBAR, "PROGRESSBAR", progressbar_handler, {0xF1, 0xF1, 0xF1, 0xF1}, {0x0F, 0x0F, 0x0F, 0x0F},
     nullptr, nullptr},
    {CLASS_LINE, "LINE", line_handler, {0x70, 0x70, 0x70, 0x70}, {0x70, 0x70, 0x70, 0x70}, nullptr, nullptr},
    {CLASS_SCROLLBAR, "SCROLLBAR", scrollbar_handler, {0x70, 0x70, 0x70, 0x70}, {0x70, 0x70, 0x70, 0x70}, nullptr,
     nullptr},
};

// A class id added below CLASS_USER without its record would otherwise get
// the null handler and the NULL colours without a word.
static_assert(std::size(class_table) == BUILTIN_CLASSES, "one record for each built-in class id");
constexpr bool ids_in_order() {
    for (size_t i = 0; i < std::size(class_table); ++i)
        if (class_table[i].idclass != i || !class_table[i].name) return false;
    return true;
}
static_assert(ids_in_order(), "the records stand in id order, each with its name");

const ClassRecord& record(uint16_t idclass) { return class_table[idclass < BUILTIN_CLASSES ? idclass : CLASS_NULL]; }

}  // namespace

const std::array<const char*, BUILTIN_CLASSES + 1> class_names = [] {
    std::array<const char*, BUILTIN_CLASSES + 1> names{};
    for (size_t i = 0; i < BUILTIN_CLASSES; ++i) names[i] = class_table[i].name;
    names[CLASS_USER] = "USER";
    return names;
}();

const std::array<MsgHandler, BUILTIN_CLASSES> class_handlers = [] {
    std::array<MsgHandler, BUILTIN_CLASSES> handlers{};
    for (size_t i = 0; i < BUILTIN_CLASSES; ++i) handlers[i] = class_table[i].handler;
    return handlers;
}();

MsgHandler class_handler(uint16_t idclass) { return record(idclass).handler; }

const uint16_t* class_scheme(uint16_t idclass) {
    const ClassRecord& r = record(idclass);
    return (ui.mono ? r.mono : r.colour).data();
}

const uint16_t* class_alt_scheme(uint16_t idclass) {
    const Scheme* alt = ui.mono ? record(idclass).altmono : record(idclass).altcolour;
    return alt ? alt->data() : class_scheme(CLASS_NULL);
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
