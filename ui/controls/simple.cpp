// The classes that only paint themselves: null, background, status bar,
// menu bar, tool bar, static text, group box and line.
//
// Each handler draws its whole window from the record on MSG_PAINT and hands
// every other message to default_handler; none keeps state between messages.
// Nothing is clipped to the window (a long caption or a centred text may run
// past it); the screen layer drops cells that fall off the screen buffer.
#include <algorithm>
#include <cstring>
#include "screen/draw.h"
#include "screen/unicode.h"
#include "ui/controls/controls.h"
#include "ui/controls/window_text.h"

namespace velm {

const char background_pattern[8] = {':', ')', ':', '|', '(', ':', '|', ':'};

namespace {

// Frame characters are stored as plain chars; the cell wants the byte.
int16_t frame_char(int set, int slot) {
    return static_cast<uint8_t>(frame_sets[set][slot]);
}

void blank(const Rect& r, int16_t attr) {
    fill_rect(0, attr, r.top, r.left, r.bottom, r.right);
}

}  // namespace

int16_t null_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    return default_handler(w, msg, wparam, lparam, other);
}

int16_t background_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    if (msg != MSG_PAINT) return default_handler(w, msg, wparam, lparam, other);
    Rect r = get_screen_rect(w);
    int16_t a = static_cast<int16_t>(window_attr(w, 1));
    blank(r, a);
    // The index runs on across rows, and the row's indent follows its
    // absolute number, so the pattern is the same wherever the window sits.
    int i = 0;
    for (int row = r.top; row <= r.bottom; row += 2) {
        for (int col = r.left + 2 * (((row % 4) + 4) % 4); col <= r.right; col += 8) {
            put_cells(static_cast<int16_t>(row), static_cast<int16_t>(col), background_pattern[i], a, 1);
            put_cells(static_cast<int16_t>(row), static_cast<int16_t>(col + 1), background_pattern[i + 1], a, 1);
            i = (i + 2) % 8;
        }
    }
    return 1;
}

int16_t statusbar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    if (msg != MSG_PAINT) return default_handler(w, msg, wparam, lparam, other);
    Rect r = get_screen_rect(w);
    int16_t a = static_cast<int16_t>(window_attr(w, 1));
    int16_t width = static_cast<int16_t>(r.right - r.left + 1);
    if (w->items) {
        paint_status_hints(w);
        return 1;
    }
    put_cells(r.top, r.left, ' ', a, width);
    put_window_text(w, r.top, r.left, width, a, 0);
    return 1;
}

int16_t menubar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    if (msg != MSG_PAINT) return default_handler(w, msg, wparam, lparam, other);
    blank(get_screen_rect(w), static_cast<int16_t>(window_attr(w, 1)));
    paint_menu_titles(w);  // the titles of set_menu_bar, when it has them
    return 1;
}

int16_t toolbar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    if (msg != MSG_PAINT) return default_handler(w, msg, wparam, lparam, other);
    blank(get_screen_rect(w), static_cast<int16_t>(window_attr(w, 1)));
    return 1;
}

int16_t statictext_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    if (msg != MSG_PAINT) return default_handler(w, msg, wparam, lparam, other);
    Rect r = get_screen_rect(w);
    int16_t a = static_cast<int16_t>(window_attr(w, 1));
    blank(r, a);
    // The hot-key colour is slot 2 as stored, whatever the window's state.
    int16_t hot = (w->style & ST_NOHOTKEY) ? 0 : static_cast<int16_t>(w->attr[ATTR_FOCUS] & 0xFF);
    int16_t left = (w->style & ST_RIGHT) ? 0 : 1;
    if (w->style & ST_CENTER)
        draw_window_text_centered(w, r, a, hot);
    else if (w->utext)
        draw_wrapped_text(w->utext, r, a, left, hot);
    else
        draw_wrapped_text_cp437(w->text, r, a, left, hot);
    return 1;
}

int16_t group_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    if (msg != MSG_PAINT) return default_handler(w, msg, wparam, lparam, other);
    Rect r = get_screen_rect(w);
    int16_t a = static_cast<int16_t>(window_attr(w, 1));
    draw_frame(r, a, FRAME_SINGLE, 0);
    if (w->text[0] != '\0') {
        // The caption's cells, each '&' among them: it marks no hot key.
        int16_t n = w->utext ? static_cast<int16_t>(std::min<int32_t>(utf8_width(w->utext), 0x7FFF))
                             : static_cast<int16_t>(std::strlen(w->text));
        put_text(r.top, static_cast<int16_t>(r.left + 1), " ", -1, a, 0);
        put_window_text(w, r.top, static_cast<int16_t>(r.left + 2), -1, a, 0);
        put_text(r.top, static_cast<int16_t>(r.left + 2 + n), " ", -1, a, 0);
    }
    return 1;
}

int16_t line_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    if (msg != MSG_PAINT) return default_handler(w, msg, wparam, lparam, other);
    Rect r = get_screen_rect(w);
    int16_t a = static_cast<int16_t>(window_attr(w, 1));
    int set = (w->flags & FLAG_DOUBLE) ? 3 : 2;
    if (r.top == r.bottom) {
        put_cells(r.top, r.left, frame_char(set, 1), a, static_cast<int16_t>(r.right - r.left + 1));
    } else if (r.left == r.right) {
        for (int row = r.top; row <= r.bottom; ++row)
            put_cells(static_cast<int16_t>(row), r.left, frame_char(set, 3), a, 1);
    }
    return 1;
}

}  // namespace velm
