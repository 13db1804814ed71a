// The framed window (the top window of a dialog or screen) and its title bar.
//
// window_handler paints the frame and shadow and is where a dialog's
// keyboard interface lives: every key that a control does not take travels
// up to it. Esc and Enter post a click to the Cancel and the default button,
// arrows move within a group, Tab and Shift-Tab move between groups, and a
// hot key focuses and clicks the control that marks its letter.
//
// titlebar_handler drags its window: while the button is held one inverted
// outline is on the screen (the cells of the last outline, inverted once);
// on release the outline is taken away, the screen under the window is put
// back, the window moves with its save-under and is painted at the new place.
// Outline and final place are clamped into ui.desktop the same way, so the
// window lands where the last outline was. A MSG_CLOSE reaching the window
// during a drag cancels it, outline and capture, before the box goes.
//
// The focus walks never loop for ever: each stops once it comes back to
// where it started, or after as many steps as there are windows.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/unicode.h"
#include "ui/controls/controls.h"

namespace velm {

namespace {

constexpr int16_t SHADOW_ATTR = 0x08;

bool skipped(const Window* x) { return (x->flags & (FLAG_NOTAB | FLAG_INERT)) != 0 || !is_visible(x); }

int list_length() {
    int n = 0;
    for (Window* x = ui.window_list; x; x = x->next) ++n;
    return n;
}

Window* step(Window* parent, Window* x, bool forward) {
    return forward ? next_focusable(parent, x) : prev_focusable(parent, x);
}

// F, the focus window, loses the focus to T, then both are repainted. When
// F is T, Tab and the arrows tell it all the same (retell); a hot key does not.
void move_focus(Window* f, Window* t, bool retell) {
    if (f != t || retell) {
        send_message(f, MSG_KILLFOCUS, 0, 0, t);
        send_message(t, MSG_SETFOCUS, 0, 0, f);
    }
    send_message(f, MSG_PAINT, 0, 0, nullptr);
    send_message(t, MSG_PAINT, 0, 0, nullptr);
}

Window* find_first(Window* start, const Window& query, uint32_t mask) {
    Window q = query;
    return find_window(start, &q, mask);
}

// Tab (forward) or Shift-Tab: the next control outside the focus's group.
void tab_focus(Window* w, bool forward) {
    Window* f = get_focus();
    if (!f || f->idclass == CLASS_WINDOW) return;
    int16_t g = f->idgroup;
    Window* x = f;
    int limit = list_length();
    for (;;) {
        x = step(w, x, forward);
        if (!x || x == f) break;
        if (--limit < 0) return;
        if (g != -1 && x->idgroup == g) continue;
        if (skipped(x)) continue;
        break;
    }
    if (!x) return;
    // Entering a group lands on its checked member when it has one.
    if (x->idgroup != -1 && x->idgroup != g) {
        Window q{};
        q.idgroup = x->idgroup;
        Window* first = find_first(x->parent, q, MATCH_GROUP);
        Window k{};
        k.state = STATE_CHECKED;
        Window* checked = first ? find_first(first, k, MATCH_STATE) : nullptr;
        if (checked && checked->idgroup == x->idgroup && !skipped(checked)) x = checked;
    }
    move_focus(f, x, true);
}

// Arrows: the neighbour within the focus's group; outside a group, Tab.
void arrow_focus(Window* w, bool forward) {
    Window* f = get_focus();
    if (!f || f->idclass == CLASS_WINDOW) return;
    if (f->idgroup == -1) {
        tab_focus(w, forward);
        return;
    }
    Window* x = f;
    int limit = list_length();
    for (;;) {
        x = step(w, x, forward);
        if (!x) return;
        if (x->idgroup == f->idgroup && !skipped(x)) break;
        if (x == f || --limit < 0) return;
    }
    move_focus(f, x, true);
}

void hotkey(Window* w, uint16_t key) {
    char32_t letter;
    if (w->style & WS_PLAINKEYS) {
        // The character typed, any script's letter: it has no Alt word.
        letter = typed_char();
        uint8_t c = char_of(key);
        if (!letter && c >= 32) letter = cp437_glyph(c);  // a word a program made up
        if (letter < 32) return;
    } else {
        letter = static_cast<unsigned char>(alt_letter(key));
        if (letter == 0) return;
    }
    Window* f = get_focus();
    if (!f || f->idclass == CLASS_WINDOW) return;
    Window* t = find_hotkey_window32(f, letter);
    if (!t) t = find_hotkey_window32(f->parent, letter);
    // A label's hot key selects the next control that can take the focus.
    Window* start = t;
    int limit = list_length();
    while (t && skipped(t)) {
        t = next_focusable(w, t);
        if (t == start || --limit < 0) t = nullptr;
    }
    if (!t) return;
    move_focus(f, t, false);
    post_event(t, MSG_CLICK, 0, 0, nullptr);
}

// Esc and Enter count by their characters, the arrows and Tab by their keys
// (Shift-Tab is Tab's key without the character).
void window_key(Window* w, uint16_t key) {
    uint8_t c = char_of(key);
    uint8_t s = scan_of(key);
    if (c == char_of(KEY_ESC)) {
        Window q{};
        q.idwin = ID_CANCEL;
        if (Window* t = find_first(w, q, MATCH_ID)) post_event(t, MSG_CLICK, 0, 0, nullptr);
    } else if (c == char_of(KEY_ENTER)) {
        Window q{};
        q.state = STATE_DEFAULT;
        if (Window* t = find_first(w, q, MATCH_STATE)) post_event(t, MSG_CLICK, 0, 0, nullptr);
    } else if (s == scan_of(KEY_UP) || s == scan_of(KEY_LEFT)) {
        arrow_focus(w, false);
    } else if (s == scan_of(KEY_DOWN) || s == scan_of(KEY_RIGHT)) {
        arrow_focus(w, true);
    } else if (s == scan_of(KEY_TAB)) {
        tab_focus(w, c == char_of(KEY_TAB));
    } else {
        hotkey(w, key);
    }
}

void window_paint(Window* w) {
    Rect f = window_frame_rect(w);
    if (w->style & WS_SHADOW) {
        put_attrs(static_cast<int16_t>(f.bottom + 1), static_cast<int16_t>(f.left + 2), SHADOW_ATTR,
                  static_cast<int16_t>(f.right - f.left + 1));
        for (int row = f.top + 1; row <= f.bottom + 1; ++row)
            put_attrs(static_cast<int16_t>(row), static_cast<int16_t>(f.right + 1), SHADOW_ATTR, 2);
    }
    draw_frame(f, static_cast<int16_t>(window_attr(w, 1)), static_cast<int16_t>(w->style & 0xFF), FRAME_FILL);
}

}  // namespace

Rect window_frame_rect(const Window* w) {
    Rect f = w->rectwin;
    if (w->style & WS_SHADOW) {
        f.right = static_cast<int16_t>(f.right - 2 < f.left ? f.left : f.right - 2);
        f.bottom = static_cast<int16_t>(f.bottom - 1 < f.top ? f.top : f.bottom - 1);
    }
    return f;
}

namespace {

// A window's rectangle moved into the desktop.
Rect on_desktop(Rect p) {
    clamp_rect(&p, ui.desktop);
    // A window larger than the desktop keeps its top-left corner on it, as a
    // message box does: off the left or top edge its saved screen could not
    // be put back.
    int16_t dx = p.left < ui.desktop.left ? static_cast<int16_t>(ui.desktop.left - p.left) : int16_t{0};
    int16_t dy = p.top < ui.desktop.top ? static_cast<int16_t>(ui.desktop.top - p.top) : int16_t{0};
    offset_rect(&p, dx, dy);
    return p;
}

// The window's rectangle moved by a mouse offset from the press, kept in
// the desktop.
Rect outline_at(const Window* bar, int16_t row, int16_t col) {
    Rect p = bar->parent->rectwin;
    offset_rect(&p, static_cast<int16_t>(col - bar->data[1]), static_cast<int16_t>(row - bar->data[0]));
    return on_desktop(p);
}

// A box that closes while its title bar is being dragged takes the outline
// away first: the outline may reach past the box, where closing the box
// would not put the screen back. The drag ends where it began.
void cancel_drag(Window* w) {
    Window* bar = get_capture();
    if (!bar || bar->idclass != CLASS_TITLEBAR || bar->parent != w) return;
    invert_frame(outline_at(bar, bar->data[2], bar->data[3]));
    release_capture();
    bar->state &= static_cast<uint16_t>(~STATE_PRESSED);
}

// A title centred on its bar. One longer than its bar runs over the frame,
// but never out of its window: what lies outside would outlive the window.
// A double-width character cut by the window's edge is a blank.
void paint_title(Window* w) {
    Rect r = get_screen_rect(w);
    int16_t width = static_cast<int16_t>(r.right - r.left + 1);
    int16_t a = static_cast<int16_t>(window_attr(w, 1));
    std::string_view exact = w->utext ? std::string_view(w->utext) : std::string_view();
    int32_t n = w->utext ? utf8_width(exact) : static_cast<int32_t>(std::strlen(w->text));
    put_cells(r.top, r.left, ' ', a, width);
    int32_t start = r.left + (width - n) / 2;
    const char* text = w->text;
    std::string rest;
    if (w->parent && (w->flags & FLAG_CHILD)) {
        const Rect& box = w->parent->rectwin;
        int32_t skip = start < box.left ? box.left - start : 0;
        if (skip >= n) skip = n;
        if (w->utext) {
            // Whole characters: one that the edge cuts leaves its second cell blank.
            int32_t cells = 0;
            size_t at = 0;
            while (at < exact.size() && cells < skip) {
                size_t end = next_grapheme(exact, at);
                int16_t g = grapheme_width(exact.substr(at, end - at));
                cells += g == 2 ? 2 : g == 0 ? 0 : 1;
                at = end;
            }
            rest.assign(exact.substr(at));
            if (cells > skip) put_cells(r.top, box.left, ' ', a, 1);
            n -= cells;
            start += cells;
        } else {
            text += skip;
            start += skip;
            n -= skip;
        }
        if (start + n - 1 > box.right) n = std::max(0, box.right - start + 1);
    }
    if (w->utext)
        put_text(r.top, static_cast<int16_t>(start), w->parent && (w->flags & FLAG_CHILD) ? rest.c_str() : w->utext,
                 static_cast<int16_t>(n), a, 0);
    else
        put_text_cp437(r.top, static_cast<int16_t>(start), text, static_cast<int16_t>(n), a, 0);
}

}  // namespace

char alt_letter(uint16_t key) {
    if (char_of(key) != 0) return 0;
    uint8_t s = scan_of(key);
    for (size_t i = 0; i < LETTER_SCANS.size(); ++i)
        if (LETTER_SCANS[i] == s) return static_cast<char>('a' + i);
    return 0;
}

int16_t window_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    switch (msg) {
    case MSG_PAINT:
        window_paint(w);
        return 1;
    case MSG_KEY:
        window_key(w, static_cast<uint16_t>(wparam));
        return 1;
    case MSG_COMMAND:
        // The window is the button that reported; the close goes to it, and
        // run_modal takes the id from whichever window the close reaches.
        // Only an activation (lparam 0) closes: a list's or a scroll bar's
        // notification never does, whatever its id.
        if ((wparam == ID_OK || wparam == ID_CANCEL) && lparam == 0) post_event(w, MSG_CLOSE, wparam, 0, nullptr);
        return 1;
    case MSG_CLOSE:
        cancel_drag(w);
        return default_handler(w, msg, wparam, lparam, other);
    case MSG_RESIZE:
        // The outline of a drag was on the old screen; the window is never
        // lost past an edge that came nearer: back onto the desktop.
        cancel_drag(w);
        set_window_rect(w, on_desktop(w->rectwin));
        return 1;
    default:
        return default_handler(w, msg, wparam, lparam, other);
    }
}

int16_t titlebar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    int16_t row = point_row(lparam);
    int16_t col = point_col(lparam);
    switch (msg) {
    case MSG_PAINT:
        paint_title(w);
        return 1;
    case MSG_LBUTTONDOWN: {
        if (!(w->flags & FLAG_CHILD)) return 1;
        // A second press without a release (a lost release, or another
        // button's report) must not leave the outline of the first behind.
        if ((w->state & STATE_PRESSED) && get_capture() == w && w->parent)
            invert_frame(outline_at(w, w->data[2], w->data[3]));
        set_capture(w);
        w->state |= STATE_PRESSED;
        take_focus(w);
        send_message(w, MSG_PAINT, 0, 0, nullptr);
        w->data[0] = w->data[2] = row;
        w->data[1] = w->data[3] = col;
        // The outline is drawn the way every later step erases it: kept in
        // the desktop, which a window larger than the desktop is not.
        if (w->parent) invert_frame(outline_at(w, row, col));
        return 1;
    }
    case MSG_MOUSEMOVE:
        if (!(w->flags & FLAG_CHILD) || !(wparam & MOUSE_BUTTON_LEFT) || !w->parent || !get_capture()) return 1;
        if (row == w->data[2] && col == w->data[3]) return 1;
        invert_frame(outline_at(w, w->data[2], w->data[3]));
        invert_frame(outline_at(w, row, col));
        w->data[2] = row;
        w->data[3] = col;
        return 1;
    case MSG_LBUTTONUP: {
        if (!(w->flags & FLAG_CHILD) || get_capture() != w) return 1;
        release_capture();
        w->state &= static_cast<uint16_t>(~STATE_PRESSED);
        Window* p = w->parent;
        if (!p) return 1;
        invert_frame(outline_at(w, w->data[2], w->data[3]));
        move_window(p, outline_at(w, row, col));
        return 1;
    }
    default:
        return default_handler(w, msg, wparam, lparam, other);
    }
}

}  // namespace velm
