// Scroll bar and progress bar. The progress bar only draws its percentage.
// The scroll bar draws its position and, as a control in a dialog, takes
// the mouse: an arrow moves one step, the track a page, the thumb follows a
// drag, the wheel moves a step a notch; held on an arrow or the track it
// repeats on the capture timer. Each move tells the parent (MSG_COMMAND,
// lparam SN_CHANGE); a release on the bar of a press it took posts the bar
// MSG_CLICK, which goes on to the parent. It never takes the focus. A bar that holds a list box
// (the list's parent) scrolls the list, whose paint sets the bar's words
// back. The list box draws and
// reads its own bar with the same geometry (scrollbar_part, scroll_thumb).
//
// Scroll bar data: data[0] minimum, data[1] maximum, data[2] position,
// data[3] bit 0 = nothing to scroll (drawn blank); more[0] the part held by
// the mouse, more[1] the timer ticks since the press, more[2], more[3] and
// more[4] where the thumb was pressed (its ThumbGrab: the row or column, the
// position's low and high halves). Progress bar data: data[0] the
// percentage, 0 to 100.
//
// A bar that holds a list box moves in the list's own range, in items,
// whatever its length (list_scroll_state), and get_scroll_state reads that
// range; it draws its words, which the list's paint sets: that range, scaled
// into 16 bits for a list longer than 32 767 rows (the thumb lands on the
// same cell).
//
// The thumb lies on the track whatever the data say: a position outside
// the range is drawn at the nearer end, and a bar with no track (two
// cells) shows no thumb. Nothing is drawn outside the bar's rectangle.
#include <cstdint>
#include <cstdio>

#include "screen/draw.h"
#include "screen/mouse.h"
#include "ui/controls/controls.h"
#include "ui/controls/list_bar.h"

namespace velm {

namespace {

constexpr uint8_t CH_LEFT = 0x11;
constexpr uint8_t CH_RIGHT = 0x10;
constexpr uint8_t CH_UP = 0x1E;
constexpr uint8_t CH_DOWN = 0x1F;
constexpr uint8_t CH_TRACK = 0xB0;
constexpr uint8_t CH_THUMB = 0xF0;

uint8_t swapped(uint8_t a) { return static_cast<uint8_t>(((a & 0x0F) << 4) | ((a & 0xF0) >> 4)); }

// The bar's cells as one line: first and last along it, and whether it
// runs down (a column) or across (a row). A rectangle of more than one cell
// both ways is no bar.
struct Line {
    int32_t first, last;
    bool down;
    bool ok;
};

Line line_of(const Rect& r) {
    if (r.top == r.bottom) return {r.left, r.right, false, true};
    if (r.left == r.right) return {r.top, r.bottom, true, true};
    return {0, -1, false, false};
}

// Index along the bar of a point on it, or -1 off it.
int32_t along(const Rect& r, const Line& l, int32_t point) {
    if (!l.ok || !point_in_rect(point, r)) return -1;
    return l.down ? point_row(point) : point_col(point);
}

int32_t track_length(const Line& l) { return l.last - l.first - 1; }

ScrollState words_of(const Window* w) { return ScrollState{w->data[0], w->data[1], w->data[2], w->data[3]}; }

// The list box the bar holds, if any: the bar then scrolls it, and the
// list's paint sets the bar's words.
Window* held_list(const Window* w) {
    Window q{};
    q.parent = const_cast<Window*>(w);
    q.idclass = CLASS_LISTBOX;
    return find_window(const_cast<Window*>(w), &q, MATCH_PARENT | MATCH_CLASS);
}

ScrollState state_of(const Window* w) {
    const Window* list = held_list(w);
    return list ? list_scroll_state(list) : words_of(w);
}

}  // namespace

ScrollState get_scroll_state(const Window* w) {
    if (!is_window(w) || w->idclass != CLASS_SCROLLBAR) return ScrollState{0, 0, 0, 1};
    return state_of(w);
}

int32_t scroll_thumb(const ScrollState& s, int32_t track) {
    if (track < 1) return -1;
    int64_t range = static_cast<int64_t>(s.maximum) - s.minimum;
    if (range <= 0 || s.position <= s.minimum) return 0;
    if (s.position >= s.maximum) return track - 1;
    // Rounded to the nearest cell, so each end of the range has its end cell.
    return static_cast<int32_t>(((static_cast<int64_t>(s.position) - s.minimum) * (track - 1) * 2 + range) / (2 * range));
}

int32_t scroll_value_at(const ScrollState& s, int32_t track, int32_t cell) {
    int64_t range = static_cast<int64_t>(s.maximum) - s.minimum;
    if (range <= 0 || track < 2) return s.minimum;
    if (cell < 0) cell = 0;
    if (cell > track - 1) cell = track - 1;
    return static_cast<int32_t>(s.minimum + (cell * range * 2 + (track - 1)) / (2 * (track - 1)));
}

void draw_scrollbar(const Rect& r, uint8_t colour, const ScrollState& s) {
    Line l = line_of(r);
    if (!l.ok) return;
    auto put = [&](int32_t i, uint8_t ch, uint8_t a) {
        if (l.down)
            put_cells(static_cast<int16_t>(i), r.left, ch, a, 1);
        else
            put_cells(r.top, static_cast<int16_t>(i), ch, a, 1);
    };
    if (s.inactive & 1) {
        for (int32_t i = l.first; i <= l.last; ++i) put(i, ' ', colour);
        return;
    }
    int32_t track = track_length(l);
    int32_t t = scroll_thumb(s, track);
    put(l.first, l.down ? CH_UP : CH_LEFT, colour);
    for (int32_t i = 0; i < track; ++i)
        put(l.first + 1 + i, i == t ? CH_THUMB : CH_TRACK, i == t ? swapped(colour) : colour);
    if (l.last > l.first) put(l.last, l.down ? CH_DOWN : CH_RIGHT, colour);
}

int16_t scrollbar_part(const Rect& r, const ScrollState& s, int32_t point) {
    Line l = line_of(r);
    int32_t i = along(r, l, point);
    if (i < 0 || (s.inactive & 1)) return SB_NONE;
    if (i == l.first) return SB_LINEUP;
    if (i == l.last) return SB_LINEDOWN;
    int32_t t = scroll_thumb(s, track_length(l));
    int32_t at = i - l.first - 1;
    if (at == t) return SB_THUMB;
    return at < t ? SB_PAGEUP : SB_PAGEDOWN;
}

ThumbGrab thumb_grab(const Rect& r, const ScrollState& s, int32_t point) {
    Line l = line_of(r);
    int16_t at = l.down ? point_row(point) : point_col(point);
    return ThumbGrab{at, s.position};
}

int32_t scrollbar_drag(const Rect& r, const ScrollState& s, ThumbGrab g, int32_t point) {
    Line l = line_of(r);
    if (!l.ok) return s.position;
    int32_t moved = (l.down ? point_row(point) : point_col(point)) - g.at;
    if (moved == 0) return g.position;
    ScrollState then = s;
    then.position = g.position;
    int32_t track = track_length(l);
    return scroll_value_at(s, track, scroll_thumb(then, track) + moved);
}

int16_t scrollbar_page(const Rect& r) {
    Line l = line_of(r);
    int32_t track = l.ok ? track_length(l) : 1;
    return static_cast<int16_t>(track > 1 ? track : 1);
}

int32_t scroll_clamp(const ScrollState& s, int32_t value) {
    if (value > s.maximum) value = s.maximum;
    if (value < s.minimum) value = s.minimum;
    return value;
}

namespace {

// The position becomes v (a list the bar holds scrolls to it); the parent
// hears when it moved.
void move_to(Window* w, const ScrollState& s, int32_t v) {
    if (v == s.position) return;
    if (Window* list = held_list(w)) {
        listbox_scroll_to(list, v);
    } else {
        w->data[2] = static_cast<int16_t>(v);
        send_message(w, MSG_PAINT, 0, 0, nullptr);
    }
    notify_parent(w, SN_CHANGE);
}

// The position at the thumb's press.
int32_t grabbed(const Window* w) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(w->more[4])) << 16 |
                                static_cast<uint16_t>(w->more[3]));
}

// Moves the position by what part means; tells the parent when it moved.
void scroll_by_part(Window* w, int16_t part, int32_t point) {
    ScrollState s = state_of(w);
    Rect r = get_screen_rect(w);
    int64_t to = s.position;
    switch (part) {
    case SB_LINEUP: to = s.position - 1; break;
    case SB_LINEDOWN: to = s.position + 1; break;
    case SB_PAGEUP: to = s.position - scrollbar_page(r); break;
    case SB_PAGEDOWN: to = s.position + scrollbar_page(r); break;
    case SB_THUMB: to = scrollbar_drag(r, s, ThumbGrab{w->more[2], grabbed(w)}, point); break;
    default: return;
    }
    if (to > INT32_MAX) to = INT32_MAX;
    if (to < INT32_MIN) to = INT32_MIN;
    move_to(w, s, scroll_clamp(s, static_cast<int32_t>(to)));
}

int16_t scrollbar_mouse(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    Rect r = get_screen_rect(w);
    switch (msg) {
    case MSG_LBUTTONDOWN: {
        int16_t part = scrollbar_part(r, words_of(w), lparam);
        if (part == SB_NONE) return 1;
        set_capture(w);
        w->more[0] = part;
        w->more[1] = 0;
        if (part == SB_THUMB) {
            // A press on the thumb moves nothing; a drag moves it from here.
            ThumbGrab g = thumb_grab(r, state_of(w), lparam);  // the position in the moving range
            w->more[2] = g.at;
            w->more[3] = static_cast<int16_t>(static_cast<uint32_t>(g.position) & 0xFFFF);
            w->more[4] = static_cast<int16_t>(static_cast<uint32_t>(g.position) >> 16);
            return 1;
        }
        scroll_by_part(w, part, lparam);
        return 1;
    }
    case MSG_LBUTTONUP: {
        bool held = get_capture() == w;
        if (held) release_capture();
        w->more[0] = SB_NONE;
        // The click a press and release on a control always gave, after the
        // bar's own move: a program that scrolled its list on it still does.
        if (held && point_in_rect(lparam, r)) post_event(w, MSG_CLICK, wparam, lparam, other);
        return 1;
    }
    case MSG_MOUSEMOVE:
        if (get_capture() == w && w->more[0] == SB_THUMB) scroll_by_part(w, SB_THUMB, lparam);
        return 1;
    case MSG_MOUSEWHEEL: {
        ScrollState s = state_of(w);
        if (!(s.inactive & 1)) move_to(w, s, scroll_clamp(s, static_cast<int32_t>(s.position) + wparam));
        return 1;
    }
    case MSG_TIMER: {
        if (get_capture() != w || w->more[0] == SB_NONE || w->more[0] == SB_THUMB) return 1;
        if (++w->more[1] < SB_REPEAT_AFTER) return 1;
        int16_t row = 0, col = 0;
        mouse_state(nullptr, &row, &col);
        int32_t p = make_point(row, col);
        // Repeats while the pointer stays on the part pressed: a page stops
        // once the thumb has come under the pointer.
        if (scrollbar_part(r, words_of(w), p) == w->more[0]) scroll_by_part(w, w->more[0], p);
        return 1;
    }
    default:
        return 0;
    }
}

int16_t paint_progress(Window* w) {
    Rect r = get_screen_rect(w);
    int16_t width = static_cast<int16_t>(r.right - r.left + 1);
    if (width < 1) return 1;
    uint8_t c = static_cast<uint8_t>(window_attr(w, 1));
    uint16_t percent = static_cast<uint16_t>(w->data[0]);
    if (percent > 100) percent = 100;
    uint16_t filled = static_cast<uint16_t>(static_cast<uint16_t>(percent * static_cast<uint16_t>(width)) / 100);
    put_chars(r.top, r.left, ' ', width);
    put_attrs(r.top, r.left, swapped(c), static_cast<int16_t>(filled));
    put_attrs(r.top, static_cast<int16_t>(r.left + filled), c, static_cast<int16_t>(width - filled));
    char text[8];
    int n = std::snprintf(text, sizeof text, "%u%%", static_cast<unsigned>(percent));
    // A text wider than the bar starts at its left edge and is cut at its right.
    int16_t col = static_cast<int16_t>(r.left + (n <= width ? (width - n) / 2 : 0));
    for (int i = 0; i < n && col + i <= r.right; ++i) put_chars(r.top, static_cast<int16_t>(col + i), text[i], 1);
    return 1;
}

}  // namespace

int16_t scrollbar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    switch (msg) {
    case MSG_CREATE: {
        Rect r = get_screen_rect(w);
        uint16_t rows = static_cast<uint16_t>(r.bottom - r.top);
        uint16_t cols = static_cast<uint16_t>(r.right - r.left);
        w->data[1] = static_cast<int16_t>(rows > cols ? rows : cols);
        break;
    }
    case MSG_PAINT: {
        if (w->data[3] & 1) return default_handler(w, msg, wparam, lparam, other);
        draw_scrollbar(get_screen_rect(w), static_cast<uint8_t>(window_attr(w, 1)), words_of(w));
        return 1;
    }
    case MSG_LBUTTONDOWN:
    case MSG_LBUTTONUP:
    case MSG_MOUSEMOVE:
    case MSG_MOUSEWHEEL:
    case MSG_TIMER:
        // Only a control of a dialog takes the mouse, as buttons do.
        if ((w->flags & FLAG_CHILD) && scrollbar_mouse(w, msg, wparam, lparam, other)) return 1;
        break;
    default:
        break;
    }
    return default_handler(w, msg, wparam, lparam, other);
}

int16_t progressbar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    if (msg == MSG_PAINT) return paint_progress(w);
    return default_handler(w, msg, wparam, lparam, other);
}

int16_t progress_value(const Window* w) {
    if (!is_window(w) || w->idclass != CLASS_PROGRESSBAR) return -1;
    // As the bar draws it: anything past 100 shows full.
    uint16_t percent = static_cast<uint16_t>(w->data[0]);
    return static_cast<int16_t>(percent > 100 ? 100 : percent);
}

void set_progress(Window* w, int16_t value) {
    if (!is_window(w)) return;
    w->data[0] = value < 0 ? int16_t{0} : (value > 100 ? int16_t{100} : value);
    send_message(w, MSG_PAINT, 0, 0, nullptr);
}

}  // namespace velm
