// The system's view of the video adapter and the video BIOS.
#pragma once
#include <cstddef>
#include <cstdint>
#include "rect.h"

namespace velm {

struct VideoState {
    uint16_t segment;    // B000h monochrome, B800h colour
    uint16_t pagestart;  // byte offset of the active page
    uint16_t pagesize;   // bytes per page
    uint16_t mode;       // always 3
    uint16_t mono;       // 1 when segment is B000h
    uint16_t columns;
    uint16_t rows;
    uint16_t page;       // active display page
};

extern uint8_t* video_buffer;   // first cell of the program's page
extern int16_t video_columns;
extern int16_t video_rows;
extern int16_t mouse_active;    // hide the pointer around every screen access
extern int16_t video_page;      // page for the cursor services

// A window above the one now drawing. Its cells are not the drawer's to
// show: what is drawn there goes into saved (the cells under the window, as
// save_rect lays them out), so that putting saved back shows what a full
// repaint would, and save_rect reads them from there. The window draws only
// solid itself; with shadow set, the cells of solid moved one row down and
// two columns right keep the window's attribute but show the character
// drawn under them, and its other cells outside solid show through. A null
// saved drops what is drawn under the window (closing it repaints). *texts
// holds the characters of saved beyond code page 437 (one entry a cell, as
// save_rect_cells lays them out), made with make when the first such
// character is drawn there; texts is null where none are kept.
struct ScreenCover {
    Rect rect;
    Rect solid;
    uint8_t* saved;
    uint32_t** texts;
    int16_t shadow;
};
// The windows above the drawing, lowest first; none (count 0) outside the
// window system's messages. Every drawing primitive writes through it.
struct ScreenClip {
    const ScreenCover* covers;
    int16_t count;
    void* (*make)(size_t bytes);  // zero-filled memory or null
};
extern ScreenClip screen_clip;

void get_video_state(VideoState* state);
void set_screen(const VideoState* state, int16_t mouse);
void set_video_mode(int16_t mode);
void set_cursor_shape(int16_t start, int16_t end);
void set_cursor_pos(int16_t row, int16_t col);
void get_cursor(int16_t* row, int16_t* col);
void set_video_page(int16_t page);
void set_blinking(int16_t bright);
void park_cursor();
void set_cursor_style(int16_t mode);

// Names the part of the screen that must be seen: a terminal smaller than
// the screen but at least this large shows it, centred, and crops the rest;
// a smaller one asks for this size. Until it is called the window system
// names the cells its windows cover (set_default_needed_rect), and before
// any window the whole screen is needed.
void set_needed_rect(const Rect& rect);
// What is needed while set_needed_rect has not been called.
void set_default_needed_rect(const Rect& rect);
// Forgets both: the whole screen is needed again.
void reset_needed_rect();

// The screen of the display's size (a terminal's). On: the text mode takes
// the display's size (at least 80 x 24, at most TEXT_MAX_COLS x
// TEXT_MAX_ROWS) and follows it through take_resize; off: back to 80 x 25.
void fit_screen(int16_t on);
// Nonzero when the display's size changed and the screen has not taken it.
int16_t resize_waiting();
// The screen takes the display's size: a text mode of that size with the
// active page kept (every page blank), and the screen globals set again as
// set_screen sets them. Nonzero when the screen's size changed.
int16_t take_resize(int16_t mouse);

// Cells of the program's page that drawing may touch: video_rows x
// video_columns, fewer where the page runs past the end of video memory,
// 0 before set_screen.
int32_t video_cells();
// Puts the screen globals back to their power-on values (no screen, page 0,
// no mouse); for a fresh machine between tests.
void video_reset();

}  // namespace velm
