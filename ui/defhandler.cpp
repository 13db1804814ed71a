// The default message handler, the focus and the mouse capture, the mouse
// hit test and hot-key letters.
//
// There is no focus pointer of record: the focus window is the first window
// in list order with STATE_FOCUS, and focus_cache only saves the search.
// The capture is held from a left press on a control to the next release
// that reaches the default handler (or until that window is destroyed).
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/mouse.h"
#include "ui/clip.h"
#include "screen/unicode.h"
#include "ui/window.h"

namespace velm {

namespace {

// A screen point made relative to the window's parent, where the window's
// own rectwin lives.
int32_t relative_to_parent(const Window* w, int32_t point) {
    int16_t row = point_row(point), col = point_col(point);
    if (w->parent) {
        row = static_cast<int16_t>(row - w->parent->rectwin.top);
        col = static_cast<int16_t>(col - w->parent->rectwin.left);
    }
    return make_point(row, col);
}

void press(Window* w) {
    set_capture(w);
    w->state |= STATE_PRESSED;
    take_focus(w);
    send_message(w, MSG_PAINT, 0, 0, nullptr);
}

void release(Window* w, int16_t wparam, int32_t lparam, Window* other) {
    Window* held = release_capture();
    w->state &= static_cast<uint16_t>(~STATE_PRESSED);
    send_message(w, MSG_PAINT, 0, 0, nullptr);
    if (!held) return;
    if (point_in_rect(relative_to_parent(w, lparam), w->rectwin)) post_event(w, MSG_CLICK, wparam, lparam, other);
}

void track(Window* w, int32_t lparam) {
    bool inside = point_in_rect(relative_to_parent(w, lparam), w->rectwin);
    bool pressed = w->state & STATE_PRESSED;
    if (inside == pressed) return;
    if (inside)
        w->state |= STATE_PRESSED;
    else
        w->state &= static_cast<uint16_t>(~STATE_PRESSED);
    send_message(w, MSG_PAINT, 0, 0, nullptr);
}

}  // namespace

int16_t default_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    bool control = w->flags & FLAG_CHILD;
    switch (msg) {
    case MSG_SETFOCUS:
        w->state |= STATE_FOCUS;
        return 1;
    case MSG_KILLFOCUS:
        w->state &= static_cast<uint16_t>(~STATE_FOCUS);
        return 1;
    case MSG_LBUTTONDOWN:
        if (control) press(w);
        return 1;
    case MSG_LBUTTONUP:
        if (control) release(w, wparam, lparam, other);
        return 1;
    case MSG_MOUSEMOVE:
        if (control && (wparam & MOUSE_BUTTON_LEFT) && get_capture()) track(w, lparam);
        return 1;
    case MSG_PAINT:
        fill_rect(0, static_cast<int16_t>(window_attr(w, 1)), get_screen_rect(w));
        return 1;
    case MSG_CREATE:
    case MSG_DESTROY:
        return 1;
    default:
        return send_message(w->parent, msg, wparam, lparam, other);
    }
}

Window* get_focus() {
    if (ui.lasting.focuscache && (ui.lasting.focuscache->state & STATE_FOCUS)) return ui.lasting.focuscache;
    Window q{};
    q.state = STATE_FOCUS;
    Window* found = find_window(nullptr, &q, MATCH_STATE);
    if (found) ui.lasting.focuscache = found;
    return found;
}

Window* set_focus(Window* w) {
    Window* old = get_focus();
    if (is_window(w) && w != old) {
        take_focus(w);
        send_message(w, MSG_PAINT, 0, 0, nullptr);
    }
    return old;
}

Window* take_focus(Window* w) {
    if (!is_window(w)) return nullptr;
    Window* old = get_focus();
    if (old) send_message(old, MSG_KILLFOCUS, 0, 0, w);
    send_message(w, MSG_SETFOCUS, 0, 0, old);
    if (old && old != w) send_message(old, MSG_PAINT, 0, 0, nullptr);
    return old;
}

void set_capture(Window* w) {
    if (w && !is_window(w)) return;
    ui.lasting.capture = w;
}

Window* get_capture() { return ui.lasting.capture; }

Window* release_capture() {
    Window* held = ui.lasting.capture;
    ui.lasting.capture = nullptr;
    return held;
}

// Only the dialog that holds the focus, the status bar and the menu bar get
// mouse messages; earlier dialogs and the background never do.
Window* window_at_point(int32_t point) {
    if (ui.lasting.capture) return ui.lasting.capture;
    Window* focus = get_focus();
    if (!focus || !focus->parent || !(focus->flags & FLAG_CHILD)) return nullptr;
    Window* dialog = focus->parent;
    if (point_in_rect(point, dialog->rectwin)) {
        int32_t p = make_point(static_cast<int16_t>(point_row(point) - dialog->rectwin.top),
                               static_cast<int16_t>(point_col(point) - dialog->rectwin.left));
        if (point_in_rect(p, focus->rectwin)) return focus;
        for (Window* c = next_focusable(dialog, focus); c && c != focus; c = next_focusable(dialog, c))
            if (point_in_rect(p, c->rectwin) && !(c->flags & FLAG_INERT) && is_visible(c)) return c;
        return dialog;
    }
    if (ui.statusbar_window && point_in_rect(point, ui.statusbar_window->rectwin)) return ui.statusbar_window;
    if (ui.menubar_window && point_in_rect(point, ui.menubar_window->rectwin)) return ui.menubar_window;
    return nullptr;
}

int8_t hotkey_char(const Window* w) {
    if (!is_window(w) || !w->text) return 0;
    for (const char* p = w->text; *p; ++p) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            ++p;  // a literal ampersand; go on after the pair
            continue;
        }
        if (p[1] == 0) return 0;
        return static_cast<int8_t>(cp437_lower(static_cast<uint8_t>(p[1])));
    }
    return 0;
}

namespace {

// The character after the first single '&' of a UTF-8 text: the first of
// its grapheme in NFC (e + U+0301 is é), in small letters; 0 for none.
char32_t hot_after_mark(std::string_view t) {
    for (size_t at = 0; at < t.size(); ++at) {
        if (t[at] != '&') continue;
        if (at + 1 < t.size() && t[at + 1] == '&') {
            ++at;
            continue;
        }
        if (at + 1 >= t.size()) return 0;
        size_t end = next_grapheme(t, at + 1);
        return unicode_lower(utf8_first(utf8_nfc(t.substr(at + 1, end - at - 1))));
    }
    return 0;
}

// A code page 437 hot-key code as the character it shows; 0 stays none.
char32_t code_char(int8_t code) { return code ? cp437_glyph(static_cast<uint8_t>(code)) : 0; }

bool hot_matches(char32_t hot, char32_t ch) { return ch ? hot && same_letter(hot, ch) : hot == 0; }

}  // namespace

char32_t hotkey_char32(const Window* w) {
    if (!is_window(w) || !w->text) return 0;
    if (w->utext) return hot_after_mark(w->utext);
    return unicode_lower(code_char(hotkey_char(w)));
}

char32_t text_hotkey_char32(const char* text) {
    if (!text) return 0;
    TextReader r(text);
    if (r.utf8) return hot_after_mark(text);
    Window q{};
    q.text = const_cast<char*>(text);
    return unicode_lower(code_char(hotkey_char(&q)));
}

Window* find_hotkey_window32(Window* start, char32_t ch) {
    if (start && !is_window(start)) return nullptr;
    for (Window* w = start ? start : ui.window_list; w; w = w->next)
        if (hot_matches(hotkey_char32(w), ch) && is_visible(w)) return w;
    return nullptr;
}

Window* find_hotkey_window(Window* start, int8_t ch) { return find_hotkey_window32(start, code_char(ch)); }

int16_t is_visible(const Window* w) {
    if (!is_window(w)) return 0;
    for (; w; w = w->parent)
        if (w->state & STATE_HIDDEN) return 0;
    return 1;
}

namespace {

bool inside(const Window* w, const Window* outer) {
    for (; w; w = w->parent)
        if (w == outer) return true;
    return false;
}

Window* outermost(Window* w) {
    while (w->parent) w = w->parent;
    return w;
}

// Where the focus goes when w, which holds it or holds the window that
// does, is hidden: the next control of the focus's dialog that Tab would
// stop at outside w, else that dialog when it lies outside w.
Window* focus_after(Window* focus, const Window* w) {
    Window* dialog = focus->parent;
    if (!dialog) return nullptr;
    for (Window* c = next_focusable(dialog, focus); c && c != focus; c = next_focusable(dialog, c))
        if (!(c->flags & (FLAG_NOTAB | FLAG_INERT)) && is_visible(c) && !inside(c, w)) return c;
    return inside(dialog, w) ? nullptr : dialog;
}

}  // namespace

void show_window(Window* w, int16_t on) {
    if (!is_window(w) || ((w->state & STATE_HIDDEN) == 0) == (on != 0)) return;
    Window* top = outermost(w);
    if (on) {
        w->state &= static_cast<uint16_t>(~STATE_HIDDEN);
        covers_changed();
        if (w == top && w->saveunder) {
            DrawingFor drawing(w);
            save_under(w, w->rectwin);
        }
        paint_windows(w);
        return;
    }
    Window* focus = get_focus();
    if (focus && inside(focus, w)) {
        if (Window* to = focus_after(focus, w))
            set_focus(to);
        else
            send_message(focus, MSG_KILLFOCUS, 0, 0, nullptr);
    }
    w->state |= STATE_HIDDEN;
    covers_changed();
    // No press or drag goes on out of sight.
    if (get_capture() && inside(get_capture(), w)) release_capture()->state &= static_cast<uint16_t>(~STATE_PRESSED);
    if (w != top) {
        paint_windows(top);
    } else if (w->saveunder) {
        {
            DrawingFor drawing(w);
            restore_under(w);
        }
        paint_windows(w->next);
    } else {
        paint_windows(nullptr);
    }
}

}  // namespace velm
