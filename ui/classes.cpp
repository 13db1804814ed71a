// The class tables, the default colour schemes and the window system's
// global state.
//
// Ids from 17 up have no handler or scheme of their own: they share the
// CLASS_NULL row. The schemes are constant; which table is used follows
// ui.mono at the moment of the call.
#include <cstdlib>

#include "screen/mouse.h"
#include "ui/alloc.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

namespace velm {

UiState ui{};
Window*& focus_cache = ui.lasting.focuscache;
Window*& capture = ui.lasting.capture;
int32_t& timer_last = ui.lasting.timerlast;
bool& wake_each_tick = ui.lasting.wakeeachtick;
int32_t& ui_alloc_budget = ui.lasting.allocbudget;
int32_t& ui_alloc_live = ui.lasting.alloclive;
const int32_t timer_period = 62;

void ui_reset() {
    ui = UiState{.lasting = UiLasting{.alloclive = ui.lasting.alloclive}};
    mouse_set_post(post_mouse_event);
}

void* ui_alloc(size_t size) {
    UiLasting& l = ui.lasting;
    if (l.allocbudget == 0) return nullptr;
    if (l.allocbudget > 0) --l.allocbudget;
    void* p = std::calloc(1, size ? size : 1);
    if (p) ++l.alloclive;
    return p;
}

void ui_free(void* p) {
    if (p) --ui.lasting.alloclive;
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
}  // namespace velm
