// Diagnostic dumps of windows to standard output: a class list, template
// initialisers that paste back into a WindowTemplate array, and the full
// record. Pointers print as whole hexadecimal numbers (%lx of uintptr_t),
// so a 64-bit address is never cut.
#include <cstdint>
#include <cstdio>

#include "ui/window.h"

namespace velm {

namespace {

// Class ids from here up are the program's own; dump_template prints them as an offset from this
// base.
constexpr uint16_t USER_CLASS_BASE = 256;

unsigned long hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }
unsigned long hex(MsgHandler h) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(h)); }

// The bounds check keeps an id past the end of class_names from reading outside it; such an id
// gets the fixed label.
const char* class_label(uint16_t idclass) { return idclass < class_names.size() ? class_names[idclass] : "USER+x"; }

// Packs four values into one number, a[0] in the lowest byte: {0x07, 0x70, 0x0F, 0x1E} gives
// 0x1E0F7007. Only the low byte of each is kept.
unsigned long pack(const std::array<uint16_t, 4>& a) {
    unsigned long v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | (a[i] & 0xFF);
    return v;
}

// Words print as the 16-bit values they are, a -1 id as ffff.
unsigned word(int v) { return static_cast<uint16_t>(v); }

void dump_template(const Window* w) {
    const Rect& r = w->rectwin;
    // Rect edges are inclusive, hence the + 1: rows 2 to 5 print as height 4. The text's temporary
    // lives until printf returns, so its c_str() stays valid.
    std::printf("{ %d,%d, %d,%d, \"%s\", %d, ", r.top, r.left, r.bottom - r.top + 1, r.right - r.left + 1,
                get_window_text_utf8(w).c_str(), w->textsize);
    char name[16];
    // Id 258 prints as CLASS_2, while a lower id prints its label, cut to 15 characters if longer.
    if (w->idclass < USER_CLASS_BASE)
        std::snprintf(name, sizeof name, "%s", class_label(w->idclass));
    else
        std::snprintf(name, sizeof name, "%d", w->idclass - USER_CLASS_BASE);
    std::printf("CLASS_%s, %d, %d, 0x%x, 0x%x, 0x%lx, 0x%lx, NULL },\n", name, w->idwin, w->idgroup, word(w->style),
                word(w->flags), pack(w->attr), pack(w->altattr));
}

void dump_record(const Window* w) {
    std::printf("window, next, prev, parent, child: 0x%lx, 0x%lx, 0x%lx, 0x%lx, 0x%lx\n", hex(w), hex(w->next),
                hex(w->prev), hex(w->parent), hex(w->child));
    const Rect& a = w->rectwin;
    const Rect& c = w->rectclient;
    std::printf("rectwin: (%d,%d)-(%d,%d), rectclient: (%d,%d)-(%d,%d)\n", a.top, a.left, a.bottom, a.right, c.top,
                c.left, c.bottom, c.right);
    std::printf("text: \"%s\" (%d bytes) ", get_window_text_utf8(w).c_str(), w->textsize);
    std::printf("CLASS_%s\n", class_label(w->idclass));
    std::printf("idclass: 0x%x, idwin: 0x%x, style: 0x%x, flags: 0x%x\n", word(w->idclass), word(w->idwin),
                word(w->style), word(w->flags));
    std::printf("attr: 0x%x,0x%x,0x%x,0x%x, ", word(w->attr[0]), word(w->attr[1]), word(w->attr[2]),
                word(w->attr[3]));
    std::printf("msghandler: 0x%lx\n", hex(w->msghandler));
    std::printf("\n");
}

}  // namespace

// Has the callback form walk_windows takes, so mode arrives as a pointer to a uint16_t; null
// counts as 0 and gives the full record. DUMP_CLASSES wins when both bits are set.
int16_t dump_window(Window* w, void* mode) {
    if (!is_window(w)) return 0;
    uint16_t m = mode ? *static_cast<const uint16_t*>(mode) : 0;
    if (m & DUMP_CLASSES)
        std::printf("%lx(CLASS_%s)\n", hex(w), class_label(w->idclass));
    else if (m & DUMP_TEMPLATE)
        dump_template(w);
    else
        dump_record(w);
    return 0;
}

void dump_window_list(Window* start, uint16_t mode) {
    // Null is allowed and means the head of the list; any other pointer that is not a window
    // prints nothing, not even the heading.
    if (start && !is_window(start)) return;
    Window* first = start ? start : ui.window_list;
    std::printf("Window list: (head=%lx, start=%lx)\n", hex(ui.window_list), hex(first));
    walk_windows(first, dump_window, &mode);
    std::printf("\n");
}

// Prints the address alone and never reads through it.
int16_t dump_item(void* item) {
    std::printf("item=0x%lx\n", hex(item));
    return 0;
}

}  // namespace velm
