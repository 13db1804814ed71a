// Drawing into the program's page of text video memory. Cells that would
// fall outside the screen buffer are dropped, never written.
#pragma once
#include <cstdint>
#include "rect.h"

namespace velm {

constexpr int16_t FRAME_BLANK = 0;
constexpr int16_t FRAME_BLOCK = 1;
constexpr int16_t FRAME_SINGLE = 2;
constexpr int16_t FRAME_DOUBLE = 3;
constexpr int16_t FRAME_SINGLE_3D = 4;
constexpr int16_t FRAME_DOUBLE_3D = 5;

constexpr int16_t FRAME_FILL = 0x0001;    // blank the rectangle first
constexpr int16_t FRAME_SUNKEN = 0x0002;  // 3D frames: light and dark swapped

extern const char frame_sets[4][13];

void fill_rect(int16_t lines, int16_t attr, int16_t top, int16_t left, int16_t bottom, int16_t right);
void fill_rect(int16_t lines, int16_t attr, const Rect& rect);
void scroll_rect_down(int16_t lines, int16_t attr, int16_t top, int16_t left, int16_t bottom, int16_t right);
void write_at_cursor(int16_t ch, int16_t attr, int16_t count);
void put_chars(int16_t row, int16_t col, int16_t ch, int16_t count);
void put_attrs(int16_t row, int16_t col, int16_t attr, int16_t count);
void put_cells(int16_t row, int16_t col, int16_t ch, int16_t attr, int16_t count);
// Texts a program gives (put_text, text_width, the centred and wrapped
// layouts) are read as UTF-8 (screen/cp437.h) and measured in cells. The
// _cp437 forms take code page 437 codes as they are: for texts the library
// already holds in that form, such as a window's text.
void put_text(int16_t row, int16_t col, const char* text, int16_t count, int16_t attr, int16_t hotattr);
void put_text_cp437(int16_t row, int16_t col, const char* text, int16_t count, int16_t attr, int16_t hotattr);
void save_rect(const Rect& rect, uint8_t* buffer);
void restore_rect(const Rect& rect, const uint8_t* buffer);
void invert_cells(int16_t row, int16_t col, int16_t count);
void invert_frame(const Rect& rect);
int16_t text_width(const char* text);
int16_t text_width_cp437(const char* text);
void draw_frame(const Rect& rect, int16_t attr, int16_t style, int16_t flags);
void draw_centered_text(const char* text, const Rect& rect, int16_t attr, int16_t hotattr);
void draw_centered_text_cp437(const char* text, const Rect& rect, int16_t attr, int16_t hotattr);
void draw_wrapped_text(const char* text, const Rect& rect, int16_t attr, int16_t leftalign, int16_t hotattr);
void draw_wrapped_text_cp437(const char* text, const Rect& rect, int16_t attr, int16_t leftalign, int16_t hotattr);

}  // namespace velm
