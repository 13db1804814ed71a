// Drawing into the program's page of text video memory. Cells that would
// fall outside the screen buffer are dropped, never written.
#pragma once
#include <cstdint>
#include <string>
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
// layouts) are read by the text rule (screen/cp437.h) and measured in
// cells. A UTF-8 text keeps every character: each grapheme (a base with its
// marks, an emoji sequence; screen/unicode.h) in NFC takes one cell, or two
// for a double-width one, and a zero-width character joins the cell before
// it. count counts cells; a double-width character cut by it, or standing
// in the screen's last column, is drawn as blanks. The cell's byte is what
// a code page 437 reader of video memory sees: the character's look-alike
// or CP437_MISSING, a space for the second half (screen/cells.h). The
// _cp437 forms take code page 437 codes as they are: for texts the library
// already holds in that form, such as a window's text. attr 0 keeps the
// cells' colours; after a hot-key mark (&) any character is the hot key.
void put_text(int16_t row, int16_t col, const char* text, int16_t count, int16_t attr, int16_t hotattr);
void put_text_cp437(int16_t row, int16_t col, const char* text, int16_t count, int16_t attr, int16_t hotattr);
// Writes the first grapheme of text (by the text rule) at a cell; returns
// the cells it took (0 for an empty text).
int16_t put_grapheme(int16_t row, int16_t col, const char* text, int16_t attr);
// A cell's character as UTF-8: what was drawn there (a code page 437 byte
// as its glyph); "" for the second cell of a double-width character and
// for a cell off the page.
std::string cell_text(int16_t row, int16_t col);
// Cells the character of a cell takes: 2 for the first of a double-width
// one, 0 for its second and off the page, else 1.
int16_t cell_width(int16_t row, int16_t col);

// Every write of a cell (the calls here, the BIOS services, a direct write
// followed by pc_written) forgets the character it held, and a write over
// either half of a double-width character leaves a blank in the other.
// save_rect and restore_rect keep their format, w * h (character,
// attribute) pairs, and so the bytes only: restored, a cell's character is
// its byte. The _cells forms keep the characters too, in texts (w * h
// entries, null for none); rect_has_characters says whether the rectangle
// holds any a save must keep. A double-width character half outside the
// rectangle is whole again when put back, unless its outer half was
// written in the meantime.
void save_rect(const Rect& rect, uint8_t* buffer);
void restore_rect(const Rect& rect, const uint8_t* buffer);
void save_rect_cells(const Rect& rect, uint8_t* buffer, uint32_t* texts);
void restore_rect_cells(const Rect& rect, const uint8_t* buffer, const uint32_t* texts);
bool rect_has_characters(const Rect& rect);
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
