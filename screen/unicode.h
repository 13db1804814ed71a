// Unicode for the screen: how many cells a character takes, where one
// grapheme (a character as the user sees it: a base with its combining
// marks, an emoji sequence) ends, the composed form (NFC), and letter case.
// All of it comes from one library, built into velm, so that widths the
// drawing calls count and breaks the edit box moves by always agree.
//
// Texts here are UTF-8; a byte that is no part of a valid sequence is taken
// as a character of its own (U+FFFD) and never read past the text's end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velm {

// Cells a character takes on its own: 2 for East Asian Wide and Fullwidth
// and for emoji shown as emoji by default, 0 for combining marks and other
// zero-width characters, -1 for controls (C0, DEL, C1), 1 otherwise.
int16_t char_width(char32_t c);

// The end (a byte offset) of the grapheme that starts at byte at: the
// extended grapheme clusters of Unicode (a base and its marks, a ZWJ
// emoji sequence, a flag's two regional indicators, CR LF). At or past the
// end of the text: the text's size.
size_t next_grapheme(std::string_view utf8, size_t at);

// Cells one grapheme takes: its first character that takes any (a lone
// combining mark takes 1), and 2 for a character followed by U+FE0F, the
// selector that asks for its emoji form. 0 for an empty text or one of
// zero-width characters only; -1 for a control.
int16_t grapheme_width(std::string_view grapheme);

// Cells a text takes, grapheme by grapheme (controls count 1).
int32_t utf8_width(std::string_view utf8);

// The text in its composed form (NFC): e + U+0301 becomes é. A text that is
// not valid UTF-8 comes back as it was.
std::string utf8_nfc(std::string_view utf8);

// The first character of a UTF-8 text and its length in bytes (0 for an
// empty text; U+FFFD of 1 byte for a broken sequence).
char32_t utf8_first(std::string_view utf8, size_t* len = nullptr);
// Appends c in UTF-8 (nothing for a value that is no character).
void utf8_append(std::string& out, char32_t c);

// Simple letter case by Unicode (Ł ł, Ω ω, Ж ж, Ğ ğ); a character without
// a case is its own.
char32_t unicode_lower(char32_t c);
char32_t unicode_upper(char32_t c);
// The same letter but for case: what hot keys and first-letter search
// match by. Σ, σ and ς are one letter.
bool same_letter(char32_t a, char32_t b);

}  // namespace velm
