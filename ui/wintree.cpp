// Window creation and destruction, the window list and its searches.
//
// The list holds every window in creation order; it is the whole tree (the
// parent pointers give ownership, child stays null). Destroying a window
// destroys everything created after it, so a dialog is always a contiguous
// tail of the list. Invariants kept here: prev and next mirror each other,
// the head's prev is null, and a destroyed window is out of the list before
// its memory goes; while MSG_DESTROY goes round, every window being
// destroyed is still alive and listed.
#include <algorithm>
#include <cstring>

#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/video.h"
#include "ui/alloc.h"
#include "ui/clip.h"
#include "ui/controls/controls.h"
#include "ui/queue.h"
#include "ui/window.h"

namespace velm {

// ui/wintext.cpp: a window's codes and, where they lose something, its exact text.
void store_window_text(Window* w, const char* text);

namespace {

constexpr int16_t MAX_TEXTSIZE = 0x7FFE;  // the buffer size must fit the signed word

void unpack_scheme(uint32_t packed, std::array<uint16_t, 4>& out) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint16_t>((packed >> (8 * i)) & 0xFF);
}

bool in_list(const Window* w) { return w == ui.window_list || w->prev != nullptr; }

void forget(const Window* w) {
    if (ui.lasting.focuscache == w) ui.lasting.focuscache = nullptr;
    if (ui.lasting.capture == w) ui.lasting.capture = nullptr;
}

void tell_destroy(Window* w) {
    forget(w);
    if (w->msghandler) w->msghandler(w, MSG_DESTROY, 0, 0, nullptr);
    forget(w);  // the handler may have looked the window up again
}

// Out of the list, then freed, not the class memory behind items (the class
// frees it on MSG_DESTROY). close_window restores and frees a saveunder
// first; one still here belongs to a dialog destroyed without closing (as
// ui_stop does) and would otherwise be lost.
void release_window(Window* w) {
    forget(w);
    for (Window* x = ui.window_list; x; x = x->next)
        if (x->focusback == w) x->focusback = nullptr;
    forget_window_events(w);
    forget_window_timers(w);
    forget_drawing(w);
    if (in_list(w)) ui.window_list = unlink_window(ui.window_list, w);
    forget_top(w);
    free_under(w);
    ui_free(w->utext);
    ui_free(w->text);
    ui_free_window(w);
}

// What must be seen grows with every window but the background (a shadow
// lies inside its window's rectangle). It never shrinks, so the screen of a
// terminal too small for all of it does not move when a dialog closes.
void cover(const Window* w) {
    if (w->idclass == CLASS_BACKGROUND) return;
    Rect r = get_screen_rect(w);
    if (r.bottom < r.top || r.right < r.left) return;
    if (!ui.seen) {
        ui.covered = r;
        ui.seen = true;
    } else {
        ui.covered = Rect{std::min(ui.covered.top, r.top), std::min(ui.covered.left, r.left),
                          std::max(ui.covered.bottom, r.bottom), std::max(ui.covered.right, r.right)};
    }
    set_default_needed_rect(ui.covered);
}

// The control of a dialog that a new dialog's focus goes to: the first one
// Tab would reach; null when none takes the focus.
Window* first_focus(Window* top) {
    Window* first = next_focusable(top, nullptr);
    Window* focus = first;
    while (focus && ((focus->flags & (FLAG_NOTAB | FLAG_INERT)) || !is_visible(focus))) {
        focus = next_focusable(top, focus);
        if (focus == first) focus = nullptr;
    }
    return focus;
}

// After a dialog closed: the focus goes back where it was when the dialog
// opened, or else to the topmost dialog left, so the keyboard is never lost.
// A top window is not repainted: its look does not follow the focus, and
// painting it would blank its controls.
void give_focus_back(Window* back) {
    if (back && !is_visible(back)) back = nullptr;  // hidden since
    if (!back) {
        Window* top = nullptr;
        for (Window* x = ui.window_list; x; x = x->next)
            if (!(x->flags & FLAG_CHILD)) top = x;
        back = top ? first_focus(top) : nullptr;
        if (!back) return;
    }
    Window* old = get_focus();
    if (old == back) return;
    if (back->flags & FLAG_CHILD) {
        set_focus(back);
        return;
    }
    if (old) send_message(old, MSG_KILLFOCUS, 0, 0, back);
    send_message(back, MSG_SETFOCUS, 0, 0, old);
}

// On a monochrome adapter every style becomes 2 but for the bits that are
// no look: a password stays hidden, a list keeps its own scroll bar.
uint16_t kept_in_mono(uint16_t idclass, uint16_t style) {
    if (idclass == CLASS_EDITBOX) return style & ES_PASSWORD;
    if (idclass == CLASS_LISTBOX) return style & LS_SCROLLBAR;
    return 0;
}

}  // namespace

void cover_windows() {
    ui.seen = false;
    for (const Window* w = ui.window_list; w; w = w->next) cover(w);
    if (!ui.seen) set_default_needed_rect(Rect{0, 0, 0x7FFF, 0x7FFF});  // no window: the whole screen
}

Window* create_window(Window* parent, int16_t top, int16_t left, int16_t bottom, int16_t right,
                      const char* text, int16_t textsize, uint16_t idclass, int16_t idwin,
                      int16_t idgroup, uint16_t style, uint16_t flags, const uint16_t* attrscheme,
                      const uint16_t* altscheme, MsgHandler handler) {
    if (parent && !is_window(parent)) return nullptr;
    Window* w = ui_alloc_window();
    if (!w) return nullptr;
    // A window holds its text in code page 437, one code a character (and
    // the exact text beside it when that loses something).
    size_t length = text_characters(text);
    // Sizes below -1 are never asked for; they are taken like -1.
    size_t size = textsize < 0 ? length : static_cast<size_t>(textsize);
    if (size > static_cast<size_t>(MAX_TEXTSIZE)) size = MAX_TEXTSIZE;
    w->text = static_cast<char*>(ui_alloc(size + 1));
    if (!w->text) {
        ui_free_window(w);
        return nullptr;
    }
    w->next = w->prev = w->child = nullptr;
    w->parent = parent;
    w->rectwin = {top, left, bottom, right};
    w->rectclient = {0, 0, static_cast<int16_t>(bottom - top), static_cast<int16_t>(right - left)};
    w->textsize = static_cast<int16_t>(size + 1);
    store_window_text(w, text);
    w->idclass = idclass;
    w->idwin = idwin;
    w->idgroup = idgroup;
    // Monochrome forces the plain style, but a password field stays one:
    // its text must never show in the clear.
    w->style = ui.mono ? static_cast<uint16_t>(2 | kept_in_mono(idclass, style)) : style;
    w->state = STATE_ENABLED;
    w->flags = flags;
    const uint16_t* a = attrscheme ? attrscheme : class_scheme(idclass);
    const uint16_t* b = altscheme ? altscheme : class_alt_scheme(idclass);
    for (int i = 0; i < 4; ++i) {
        w->attr[i] = a[i];
        w->altattr[i] = b[i];
    }
    w->msghandler = handler ? handler : class_handler(idclass);
    w->saveunder = nullptr;
    w->user = nullptr;
    ui.window_list = append_window(ui.window_list, w);
    if (!(flags & FLAG_CHILD)) {
        ui.lasttop = w;
        covers_changed();
    }
    cover(w);
    w->msghandler(w, MSG_CREATE, 0, 0, nullptr);
    return w;
}

Window* create_from_template(const WindowTemplate* array) {
    Window* top = nullptr;
    for (const WindowTemplate* t = array; t && t->idclass != CLASS_NULL; ++t) {
        std::array<uint16_t, 4> attr{}, alt{};
        unpack_scheme(t->attr, attr);
        unpack_scheme(t->altattr, alt);
        Window* w = create_window(top, t->top, t->left, static_cast<int16_t>(t->top + t->height - 1),
                                  static_cast<int16_t>(t->left + t->width - 1), t->text, t->textsize,
                                  t->idclass, t->idwin, t->idgroup, t->style, t->flags,
                                  t->attr ? attr.data() : nullptr, t->altattr ? alt.data() : nullptr,
                                  t->msghandler);
        if (!w) return nullptr;
        w->user = t->user;
        if (!(t->flags & FLAG_CHILD)) top = w;
    }
    if (!top) {
        paint_windows(nullptr);
        return nullptr;
    }

    // Saved before anything is drawn: creation sends only MSG_CREATE.
    int32_t height = top->rectwin.bottom - top->rectwin.top + 1;
    int32_t width = top->rectwin.right - top->rectwin.left + 1;
    if (height > 0 && width > 0) {
        auto* buffer = static_cast<uint8_t*>(ui_alloc(static_cast<size_t>(height) * width * 2));
        if (buffer) {
            DrawingFor drawing(top);
            top->saveunder = buffer;
            save_under(top, top->rectwin);
            covers_changed();
        }
    }

    top->focusback = get_focus();
    Window* focus = first_focus(top);
    send_message(focus ? focus : top, MSG_SETFOCUS, 0, 0, nullptr);
    send_message(top, MSG_INITDIALOG, 0, 0, nullptr);
    paint_windows(top);
    return top;
}

void save_under(Window* top, const Rect& rect) {
    if (!top->saveunder) return;
    ui_free(top->savetexts);
    top->savetexts = nullptr;
    if (rect_has_characters(rect)) {
        size_t cells = static_cast<size_t>(rect.bottom - rect.top + 1) * static_cast<size_t>(rect.right - rect.left + 1);
        // Without the memory for them the characters are lost, their look-alikes kept.
        top->savetexts = static_cast<uint32_t*>(ui_alloc(cells * sizeof(uint32_t)));
    }
    save_rect_cells(rect, top->saveunder, top->savetexts);
}

void restore_under(Window* top) {
    if (top->saveunder) restore_rect_cells(top->rectwin, top->saveunder, top->savetexts);
}

void free_under(Window* top) {
    ui_free(top->saveunder);
    ui_free(top->savetexts);
    top->saveunder = nullptr;
    top->savetexts = nullptr;
}

void close_window(Window* top) {
    if (!is_window(top)) return;
    Window* back = top->focusback;
    if (top->saveunder) {
        {
            // Under the windows above it, if any: what they cover of it
            // goes into their save-unders.
            DrawingFor drawing(top);
            restore_under(top);
        }
        free_under(top);
        covers_changed();
        destroy_windows(top);
    } else {
        destroy_windows(top);
        paint_windows(nullptr);
    }
    park_cursor();
    give_focus_back(back);
}

// Every window of the tail is told MSG_DESTROY, in list order, before any
// of them is freed: a control's handler may still look at its parent (the
// default handler reads the parent chain for every message). Then each
// leaves the list and is freed, so what is left is always a consistent list
// ending, as wanted, at the given window's predecessor.
void destroy_windows(Window* first) {
    if (first && !is_window(first)) return;
    Window* start = first ? first : ui.window_list;
    for (Window* w = start; w; w = w->next) tell_destroy(w);
    Window* w = start;
    while (w) {
        Window* next = w->next;
        release_window(w);
        w = next;
    }
    covers_changed();
}

void destroy_window(Window* w) {
    if (!is_window(w)) return;
    tell_destroy(w);
    release_window(w);
    covers_changed();
}

void paint_windows(Window* first) {
    if (first && !is_window(first)) return;
    Window* w = first ? first : ui.window_list;
    while (w) {
        Window* next = w->next;
        if (w->msghandler && is_visible(w)) {
            DrawingFor drawing(w);
            w->msghandler(w, MSG_PAINT, 0, 0, nullptr);
        }
        w = next;
    }
}

Window* walk_windows(Window* start, int16_t (*fn)(Window* w, void* user), void* user) {
    if (!is_window(start) || !fn) return nullptr;
    Window* w = start;
    while (w) {
        Window* next = w->next;  // fn may free w
        if (fn(w, user)) return w;
        w = next;
    }
    return nullptr;
}

int16_t is_last_window(Window* w, void*) { return is_window(w) && w->next == nullptr; }

Window* append_window(Window* head, Window* w) {
    if (!is_window(w) || (head && !is_window(head))) return head;
    w->next = nullptr;
    if (!head) {
        w->prev = nullptr;
        return w;
    }
    Window* last = walk_windows(head, is_last_window, nullptr);
    last->next = w;
    w->prev = last;
    return head;
}

Window* insert_window(Window* head, Window* before, Window* w) {
    if (!is_window(w) || (head && !is_window(head)) || (before && !is_window(before))) return head;
    if (!head) {
        w->prev = w->next = nullptr;
        return w;
    }
    if (!before) return append_window(head, w);
    w->next = before;
    w->prev = before->prev;
    if (before->prev) before->prev->next = w;
    before->prev = w;
    return before == head ? w : head;
}

Window* unlink_window(Window* head, Window* w) {
    if (!is_window(w) || (head && !is_window(head))) return head;
    if (w == head) {
        head = w->next;
        if (head) head->prev = nullptr;
    } else {
        if (w->prev) w->prev->next = w->next;
        if (w->next) w->next->prev = w->prev;
    }
    w->next = w->prev = nullptr;
    return head;
}

namespace {

int16_t matches(const Window* w, const Window* q, uint32_t mask) {
    if ((mask & MATCH_NEXT) && w->next != q->next) return 0;
    if ((mask & MATCH_PARENT) && w->parent != q->parent) return 0;
    if ((mask & MATCH_CHILD) && w->child != q->child) return 0;
    if ((mask & MATCH_RECT) && !equal_rect(w->rectwin, q->rectwin)) return 0;
    if ((mask & MATCH_TEXT) && (!w->text || !q->text || std::strcmp(w->text, q->text) != 0 ||
                                ((w->utext || q->utext) && get_window_text_utf8(w) != get_window_text_utf8(q))))
        return 0;
    if ((mask & MATCH_CLASS) && w->idclass != q->idclass) return 0;
    if ((mask & MATCH_ID) && w->idwin != q->idwin) return 0;
    if ((mask & MATCH_GROUP) && w->idgroup != q->idgroup) return 0;
    if ((mask & MATCH_STYLE) && (w->style & q->style) != q->style) return 0;
    if ((mask & MATCH_STATE) && (w->state & q->state) != q->state) return 0;
    if ((mask & MATCH_FLAGS) && (w->flags & q->flags) != q->flags) return 0;
    return 1;
}

}  // namespace

// The query is a record the caller made, never a window of the list.
int16_t match_window(const Window* w, const Window* q, uint32_t mask) {
    return is_window(w) && q ? matches(w, q, mask) : 0;
}

Window* find_window(Window* start, const Window* query, uint32_t mask) {
    if ((start && !is_window(start)) || !query) return nullptr;
    for (Window* w = start ? start : ui.window_list; w; w = w->next)
        if (matches(w, query, mask)) return w;
    return nullptr;
}

Window* find_window_by_id(Window* parent, int16_t id) {
    if (parent && !is_window(parent)) return nullptr;
    Window q{};
    q.parent = parent;
    q.idwin = id;
    q.flags = FLAG_CHILD;
    return find_window(parent, &q, MATCH_FLAGS | MATCH_ID | MATCH_PARENT);
}

Window* next_focusable(Window* parent, Window* current) {
    if ((parent && !is_window(parent)) || (current && !is_window(current))) return nullptr;
    Window* start = current && current->next ? current->next : parent;
    if (!start) return nullptr;
    Window q{};
    q.parent = parent;
    q.flags = FLAG_CHILD;
    Window* found = find_window(start, &q, MATCH_FLAGS | MATCH_PARENT);
    if (found && found != current) return found;
    found = find_window(parent, &q, MATCH_FLAGS | MATCH_PARENT);
    if (found && found != current) return found;
    return nullptr;
}

Window* prev_focusable(Window* parent, Window* current) {
    if (!is_window(current) || (parent && !is_window(parent))) return nullptr;
    if (current->prev && (current->prev->flags & FLAG_CHILD)) return current->prev;
    Window* w = current;
    while (w->next && (w->next->flags & FLAG_CHILD) && w->next->parent == parent) w = w->next;
    return w;
}

void set_window_text(Window* parent, int16_t id, const char* text) {
    Window* w = find_window_by_id(parent, id);
    if (!w) return;
    copy_window_text(w, text);
    send_message(w, MSG_PAINT, 0, 0, nullptr);
}

void copy_window_text(Window* w, const char* text) {
    if (!is_window(w) || !w->text || w->textsize <= 0) return;
    store_window_text(w, text);
}

char* get_window_text(Window* w) { return is_window(w) ? w->text : nullptr; }

std::string get_window_text_utf8(const Window* w) {
    if (!is_window(w) || !w->text) return "";
    return w->utext ? std::string(w->utext) : cp437_to_utf8(std::string_view(w->text));
}

int16_t set_window_data(Window* w, int16_t a, int16_t b, int16_t c, int16_t d) {
    if (!is_window(w)) return 0;
    w->data = {a, b, c, d};
    return send_message(w, MSG_PAINT, 0, 0, nullptr);
}

}  // namespace velm
