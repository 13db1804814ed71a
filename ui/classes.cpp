// The class tables, the default colour schemes and the window system's
// global state.
//
// Ids from CLASS_USER up have no handler or scheme of their own: they share the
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
int64_t& timer_last = ui.lasting.timerlast;
bool& wake_each_tick = ui.lasting.wakeeachtick;
int32_t& ui_alloc_budget = ui.lasting.allocbudget;
int32_t& ui_alloc_live = ui.lasting.alloclive;
const int32_t timer_period = 62;

void ui_reset() {
    ui = UiState{.lasting = UiLasting{.alloclive = ui.lasting.alloclive}};
    mouse_set_post(post_mouse_event);
    menu_reset();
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

namespace {

using Scheme = std::array<uint16_t, 4>;

// altattr: check marks (check box, radio button) and list selections. The
// classes that need none take the NULL class's scheme.
constexpr Scheme colour_check_scheme = {0xF0, 0x0F, 0xF0, 0xF8};
constexpr Scheme colour_list_scheme = {0xF0, 0x0F, 0xF0, 0xF8};
constexpr Scheme mono_check_scheme = {0x70, 0x07, 0x70, 0x78};
constexpr Scheme mono_list_scheme = {0x70, 0x07, 0x70, 0x78};
// Menus (the bar and its drop-downs): a hot letter, a chosen item or lit
// title, a hot letter on it, a disabled item.
constexpr Scheme colour_menu_scheme = {0xF4, 0x2F, 0x2E, 0xF8};
constexpr Scheme mono_menu_scheme = {0x7F, 0x07, 0x0F, 0x78};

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
    {CLASS_MENUBAR, "MENUBAR", menubar_handler, {0xF0, 0xF0, 0xF0, 0xF0}, {0x70, 0x07, 0x70, 0x78},
     &colour_menu_scheme, &mono_menu_scheme},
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
    if (!is_window(w)) return 0;
    if (w->state & STATE_PRESSED) return w->attr[ATTR_PRESSED];
    if (focus && (w->state & STATE_FOCUS)) return w->attr[ATTR_FOCUS];
    if (w->state & STATE_ENABLED) return w->attr[ATTR_NORMAL];
    return w->attr[ATTR_DISABLED];
}

ClassData get_class_data(const Window* w) { return is_window(w) ? ClassData{w->data, w->items, w->more} : ClassData{}; }

void set_class_data(Window* w, const ClassData& cd) {
    if (!is_window(w)) return;
    w->data = cd.data;
    w->items = cd.items;
    w->more = cd.more;
}

// Only the outermost ancestor's origin is added: templates hang every
// control directly under its top window, so one offset is all there is.
Rect* get_screen_rect(const Window* w, Rect* out) {
    if (!is_window(w) || !out) return nullptr;
    *out = w->rectwin;
    const Window* at = w;
    while ((at->flags & FLAG_CHILD) && at->parent) at = at->parent;
    if (at != w) offset_rect(out, at->rectwin.left, at->rectwin.top);
    return out;
}

// No window: an empty rectangle.
Rect get_screen_rect(const Window* w) {
    Rect r{0, 0, -1, -1};
    get_screen_rect(w, &r);
    return r;
}
}  // namespace velm
