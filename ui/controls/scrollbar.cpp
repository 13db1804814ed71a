// Scroll bar and progress bar: display-only controls that draw their class
// data on MSG_PAINT and pass everything else to default_handler.
//
// Scroll bar data: data[0] minimum, data[1] maximum, data[2] position,
// data[3] bit 0 = nothing to scroll (drawn blank). Progress bar data:
// data[0] the percentage, 0 to 100.
//
// Both draw only inside their own rectangle: a thumb or a percentage text
// that the arithmetic would put outside the bar (a one-cell scroll bar, a
// range of zero, a position past the maximum, a bar narrower than its text)
// is cut at the bar's edges.
#include <cstdio>

#include "screen/draw.h"
#include "ui/controls/controls.h"

namespace velm {

namespace {

constexpr uint8_t CH_LEFT = 0x11;
constexpr uint8_t CH_RIGHT = 0x10;
constexpr uint8_t CH_UP = 0x1E;
constexpr uint8_t CH_DOWN = 0x1F;
constexpr uint8_t CH_TRACK = 0xB0;
constexpr uint8_t CH_THUMB = 0xF0;

uint8_t swapped(uint8_t a) { return static_cast<uint8_t>(((a & 0x0F) << 4) | ((a & 0xF0) >> 4)); }

// The thumb's offset from the first track cell, in the 16-bit unsigned
// arithmetic of the bar; a zero range puts it on the first track cell.
int32_t thumb_offset(const Window* w, int16_t track) {
    uint16_t range = static_cast<uint16_t>(w->data[1] - w->data[0] + 1);
    if (range == 0) return 0;
    uint16_t product = static_cast<uint16_t>(static_cast<uint16_t>(w->data[2]) * static_cast<uint16_t>(track));
    return product / range;
}

// One bar along a line of cells: first..last are the cell indexes along the
// bar; put(i, ch, attr) writes cell i.
template <typename Put>
void draw_bar(const Window* w, int32_t first, int32_t last, uint8_t lo_arrow, uint8_t hi_arrow, Put put) {
    uint8_t c = static_cast<uint8_t>(window_attr(w, 1));
    int16_t track = static_cast<int16_t>(last - first - 1);
    put(first, lo_arrow, c);
    int32_t t = first + 1 + thumb_offset(w, track);
    for (int32_t i = first + 1; i <= last - 1; ++i)
        if (i != t) put(i, CH_TRACK, c);
    put(last, hi_arrow, c);
    if (t >= first && t <= last) put(t, CH_THUMB, swapped(c));
}

int16_t paint_scrollbar(Window* w, int16_t wparam, int32_t lparam, Window* other) {
    if (w->data[3] & 1) return default_handler(w, MSG_PAINT, wparam, lparam, other);
    Rect r = get_screen_rect(w);
    if (r.top == r.bottom) {
        draw_bar(w, r.left, r.right, CH_LEFT, CH_RIGHT, [&](int32_t col, uint8_t ch, uint8_t a) {
            put_cells(r.top, static_cast<int16_t>(col), ch, a, 1);
        });
    } else if (r.left == r.right) {
        draw_bar(w, r.top, r.bottom, CH_UP, CH_DOWN, [&](int32_t row, uint8_t ch, uint8_t a) {
            put_cells(static_cast<int16_t>(row), r.left, ch, a, 1);
        });
    }
    return 1;
}

int16_t paint_progress(Window* w) {
    Rect r = get_screen_rect(w);
    int16_t width = static_cast<int16_t>(r.right - r.left + 1);
    if (width < 1) return 1;
    uint8_t c = static_cast<uint8_t>(window_attr(w, 1));
    uint16_t percent = static_cast<uint16_t>(w->data[0]);
    uint16_t filled = static_cast<uint16_t>(static_cast<uint16_t>(percent * static_cast<uint16_t>(width)) / 100);
    if (filled > width) filled = static_cast<uint16_t>(width);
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
    if (msg == MSG_CREATE) {
        Rect r = get_screen_rect(w);
        uint16_t rows = static_cast<uint16_t>(r.bottom - r.top);
        uint16_t cols = static_cast<uint16_t>(r.right - r.left);
        w->data[1] = static_cast<int16_t>(rows > cols ? rows : cols);
    } else if (msg == MSG_PAINT) {
        return paint_scrollbar(w, wparam, lparam, other);
    }
    return default_handler(w, msg, wparam, lparam, other);
}

int16_t progressbar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_PAINT) return paint_progress(w);
    return default_handler(w, msg, wparam, lparam, other);
}

void set_progress(Window* w, int16_t value) {
    uint16_t v = static_cast<uint16_t>(value);
    w->data[0] = static_cast<int16_t>(v > 100 ? 100 : v);
    send_message(w, MSG_PAINT, 0, 0, nullptr);
}

}  // namespace velm
