// Code page 437 and Unicode, both ways.
//
// Display: every one of the 256 codes has a printable glyph (0x00 shows as a
// blank, 0x01-0x1F and 0x7F as the classic symbols), so no cell byte ever
// reaches the terminal as a control character. Input: a typed Unicode
// character maps back to the code whose glyph it is, and to nothing else.
//
// A program's texts: the library reads every text a program hands it for
// the screen as UTF-8 when the text is valid UTF-8 as a whole: each
// character stands for its code (alternate glyphs included), or for
// CP437_MISSING where code page 437 has none. A text with any byte outside
// valid UTF-8 is code page 437 throughout, one byte a code, as before: so
// texts written in code page 437 ("\xDB", "\xB0", "\xC9\xCD\xBB") keep
// working. What a window holds is code page 437; it goes back out as UTF-8.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velm {

// The display glyph of each code, rows by high nibble, columns by low nibble.
extern const std::array<char32_t, 256> CP437_GLYPHS;

inline char32_t cp437_glyph(uint8_t code) { return CP437_GLYPHS[code]; }

// Writes the UTF-8 form of code's glyph to out (room for 3 bytes); returns its length.
size_t cp437_utf8(uint8_t code, char* out);

// The code for a character of a program's text, or -1 when code page 437
// has none. ASCII maps to itself; controls (below 0x20 and 0x7F) have no
// code here. Alternate glyphs give the code they stand for.
int cp437_from_unicode(char32_t ch);

// The code for a character the user typed or pasted: only a code whose glyph
// is that very character, so what is kept reads back as typed; -1 otherwise
// (an alternate glyph included).
int cp437_from_typed(char32_t ch);

// One UTF-8 sequence at the start of n bytes. DONE: a valid character of
// len bytes. MORE: valid so far, but the n bytes end inside it. BAD: no
// character; len bytes (at least 1) belong to the broken sequence.
enum Utf8Status : uint8_t { UTF8_DONE, UTF8_MORE, UTF8_BAD };
struct Utf8Seq {
    Utf8Status status;
    uint8_t len;
    char32_t ch;
};
Utf8Seq utf8_sequence(const uint8_t* p, size_t n);

// The cell a character code page 437 lacks shows: the square the terminal
// decoder also makes of U+FFFD, the replacement character.
constexpr uint8_t CP437_MISSING = 0xFE;

// Whether the library reads a program's texts as UTF-8 (the default). Off,
// every byte is its own code page 437 code, as before 1.02: for a program
// whose texts are code page 437 throughout.
extern bool utf8_texts;

// Reads a program's text by the rule above, one character at a time.
struct TextReader {
    const char* p;
    const char* end;
    bool utf8;  // the text is read as UTF-8 (else byte for byte)
    explicit TextReader(std::string_view text);
    bool done() const { return p >= end; }
    // The next character's code, -1 where code page 437 has none.
    int16_t next() { return take(false); }
    // The same with CP437_MISSING for a character the code page lacks.
    uint8_t next_code();
    // The next character as typed input: -1 also for an alternate glyph.
    int16_t next_typed() { return take(true); }

  private:
    int16_t take(bool typed);
};

// A program's text as code page 437 codes: writes at most size - 1 codes and
// a zero (nothing when size is 0); returns how many codes the whole text gives.
size_t utf8_to_cp437(const char* text, char* out, size_t size);
std::string utf8_to_cp437(std::string_view text);
// Code page 437 codes as UTF-8, each code as its glyph: writes at most size - 1
// bytes and a zero, never part of a character; returns the bytes of the whole.
size_t cp437_to_utf8(const char* text, char* out, size_t size);
std::string cp437_to_utf8(std::string_view text);

// Letter case within code page 437: A-Z and the accented pairs (é É, ü Ü,
// ö Ö, ä Ä, å Å, æ Æ, ç Ç, ñ Ñ). Every other code is its own case.
uint8_t cp437_lower(uint8_t code);
uint8_t cp437_upper(uint8_t code);

}  // namespace velm
