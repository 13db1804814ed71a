// Code page 437 and Unicode, both ways.
//
// Display: every one of the 256 codes has a printable glyph (0x00 shows as a
// blank, 0x01-0x1F and 0x7F as the classic symbols), so no cell byte ever
// reaches the terminal as a control character. Input: a typed Unicode
// character maps back to its code, also through the usual alternate glyphs.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace velm {

// The display glyph of each code, rows by high nibble, columns by low nibble.
extern const std::array<char32_t, 256> CP437_GLYPHS;

inline char32_t cp437_glyph(uint8_t code) { return CP437_GLYPHS[code]; }

// Writes the UTF-8 form of code's glyph to out (room for 3 bytes); returns its length.
size_t cp437_utf8(uint8_t code, char* out);

// The code for a typed character, or -1 when code page 437 has none.
// ASCII maps to itself; controls (below 0x20 and 0x7F) have no code here.
int cp437_from_unicode(char32_t ch);

}  // namespace velm
