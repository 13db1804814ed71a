// The system's view of the video adapter: the state read from the BIOS data
// area, the screen globals every drawing primitive addresses, and thin
// wrappers over the video BIOS.
//
// Invariant: video_buffer is null or points at video_cells() whole cells of
// emulated video memory; drawing never reaches past them.
#include "screen/video.h"

#include <algorithm>
#include <functional>

#include "screen/pc.h"

namespace velm {

uint8_t* video_buffer = nullptr;
int16_t video_columns = 0;
int16_t video_rows = 0;
int16_t mouse_active = 0;
int16_t video_page = 0;
ScreenClip screen_clip = {nullptr, 0, nullptr};

namespace {

constexpr uint16_t CRTC_MONO = 0x3B4;
constexpr uint16_t VIDEO_TEXT_MODE = 3;

// Bytes of emulated video memory from p to the end of its segment; 0 when p
// lies in neither segment.
int32_t bytes_left(const uint8_t* p) {
    auto inside = [p](const uint8_t* first, size_t size) {
        std::less_equal<const uint8_t*> le;
        std::less<const uint8_t*> lt;
        return le(first, p) && lt(p, first + size);
    };
    for (uint16_t segment : {SEG_COLOUR, SEG_MONO}) {
        const uint8_t* first = pc_segment(segment);
        size_t size = pc_segment_size(segment);
        if (inside(first, size)) return static_cast<int32_t>(first + size - p);
    }
    return 0;
}

}  // namespace

int32_t video_cells() {
    // Asked by every drawing call: worked out again only when the screen changed.
    static const uint8_t* buffer = nullptr;
    static int16_t rows = 0, columns = 0;
    static int32_t cells = 0;
    if (video_buffer != buffer || video_rows != rows || video_columns != columns) {
        buffer = video_buffer;
        rows = video_rows;
        columns = video_columns;
        cells = !buffer || rows <= 0 || columns <= 0
                    ? 0
                    : std::min(static_cast<int32_t>(rows) * columns, bytes_left(buffer) / 2);
    }
    return cells;
}

void get_video_state(VideoState* state) {
    if (!state) return;
    state->segment = bda_word(BDA_CRTC) == CRTC_MONO ? SEG_MONO : SEG_COLOUR;
    state->pagestart = bda_word(BDA_PAGESTART);
    state->pagesize = bda_word(BDA_PAGESIZE);
    state->mode = VIDEO_TEXT_MODE;
    state->mono = state->segment == SEG_MONO ? 1 : 0;
    state->columns = bda_word(BDA_COLUMNS);
    state->rows = static_cast<uint16_t>(bda_byte(BDA_ROWS) + 1);
    state->page = bda_byte(BDA_PAGE);
}

void set_screen(const VideoState* state, int16_t mouse) {
    video_buffer = nullptr;
    if (state) {
        uint8_t* segment = pc_segment(state->segment);
        // A page start beyond the segment leaves no screen to draw on.
        if (segment && bytes_left(segment) > state->pagestart) video_buffer = segment + state->pagestart;
    }
    video_columns = static_cast<int16_t>(bda_word(BDA_COLUMNS));
    video_rows = static_cast<int16_t>(bda_byte(BDA_ROWS) + 1);
    mouse_active = mouse;
}

void set_video_mode(int16_t mode) { bios_set_mode(static_cast<uint8_t>(mode)); }

void set_cursor_shape(int16_t start, int16_t end) {
    bios_set_cursor_shape(static_cast<uint8_t>(start), static_cast<uint8_t>(end));
}

void set_cursor_pos(int16_t row, int16_t col) {
    bios_set_cursor_pos(static_cast<uint8_t>(video_page), static_cast<uint8_t>(row), static_cast<uint8_t>(col));
}

void get_cursor(int16_t* row, int16_t* col) {
    uint8_t r = 0, c = 0;
    bios_get_cursor(static_cast<uint8_t>(video_page), &r, &c);
    if (row) *row = r;
    if (col) *col = c;
}

void set_video_page(int16_t page) {
    bios_set_page(static_cast<uint8_t>(page));
    video_page = page;
}

void set_blinking(int16_t bright) { bios_set_blinking(static_cast<uint8_t>(bright)); }

// The row below the last one: no cursor shows.
void park_cursor() {
    VideoState vs{};
    get_video_state(&vs);
    set_cursor_pos(static_cast<int16_t>(vs.rows), 0);
}

void set_cursor_style(int16_t mode) {
    int16_t height = static_cast<int16_t>(bda_word(BDA_CHARHEIGHT));
    // Insert on: lower half block; otherwise the two bottom lines (underline).
    int16_t start = (mode & 0x80) ? height / 2 : height - 2;
    set_cursor_shape(start, height - 1);
}

void set_needed_rect(const Rect& rect) {
    pc.need = rect;
    pc.needgiven = true;
}

void set_default_needed_rect(const Rect& rect) {
    if (!pc.needgiven) pc.need = rect;
}

void reset_needed_rect() {
    pc.need = ScreenImage{}.need;
    pc.needgiven = false;
}

void video_reset() {
    video_buffer = nullptr;
    video_columns = 0;
    video_rows = 0;
    mouse_active = 0;
    video_page = 0;
    screen_clip = {nullptr, 0, nullptr};
}

}  // namespace velm
