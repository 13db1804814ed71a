// Every character typed reaches the program: the decoder's key item
// carries it beside the BIOS word, which stays the code page 437 key where
// the code page has that very character and KEY_NOCHAR where it has not.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "screen/keys.h"
#include "screen/pc.h"
#include "screen/term_input.h"

using namespace velm;

namespace {

// "WORD=U+XXXX" for a key with a character, "WORD" for one without.
std::string keys(const std::vector<InputItem>& items) {
    // One word per item, parted by spaces, so a single string comparison checks the number of
    // items, their order and their characters.
    std::string s;
    for (const InputItem& it : items) {
        char b[32];
        // An item that is no key still leaves a mark, so one that turns up unasked fails the
        // comparison instead of passing unseen.
        if (it.kind != INPUT_KEY) std::snprintf(b, sizeof b, "item ");
        else if (it.ch) std::snprintf(b, sizeof b, "%04X=U+%04X ", it.key, static_cast<unsigned>(it.ch));
        else std::snprintf(b, sizeof b, "%04X ", it.key);
        s += b;
    }
    // Drops the space after the last word. With no items the string is empty, and pop_back on an
    // empty string is undefined.
    if (!s.empty()) s.pop_back();
    return s;
}

// A new decoder for each call, so a sequence left half read by one case cannot run into the next.
// Num Lock is on throughout, which is why ESC O p is expected as the digit 0 (5230).
std::string typed(const std::string& bytes, bool bytewise) {
    TermInput in;
    std::vector<InputItem> out;
    if (bytewise)
        for (unsigned char c : bytes) term_input_feed(in, &c, 1, SHIFT_NUMLOCK, out);
    else
        term_input_feed(in, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), SHIFT_NUMLOCK, out);
    // Reports the escape wait as passed with no more input, so that bytes still held back are
    // settled before the items are turned into words.
    term_input_quiet(in, TERM_ESC_WAIT_MS, SHIFT_NUMLOCK, out);
    return keys(out);
}

// bytes ends at its first zero byte, so a case cannot hold a NUL. An empty want means that no item
// at all may come out.
struct TypedCase {
    const char* bytes;
    const char* want;
    const char* note;
};

// Both ways of feeding must give the same words: the decoder has to keep an unfinished sequence
// from one call to the next.
void check(const std::vector<TypedCase>& cases) {
    for (const TypedCase& c : cases) {
        EXPECT_EQ(typed(c.bytes, false), c.want) << c.note;
        EXPECT_EQ(typed(c.bytes, true), c.want) << c.note << " (a byte at a time)";
    }
}

TEST(TypedChars, EachUtf8LengthFromItsFirstCharacterToItsLast) {
    check({
        {"\xC2\x80", "FF00", "U+0080, a C1 control: no character, as before"},
        {"\xC2\x9F", "FF00", "U+009F, the last C1 control"},
        {"\xC2\xA0", "00FF=U+00A0", "U+00A0, the first character after them: no-break space, FFh"},
        {"\xDF\xBF", "FF00=U+07FF", "U+07FF, the last two-byte character"},
        {"\xE0\xA0\x80", "FF00=U+0800", "U+0800, the first three-byte character"},
        {"\xEF\xBF\xBF", "FF00=U+FFFF", "U+FFFF, the last three-byte character"},
        {"\xF0\x90\x80\x80", "FF00=U+10000", "U+10000, the first four-byte character"},
        {"\xF4\x8F\xBF\xBF", "FF00=U+10FFFF", "U+10FFFF, the last character"},
    });
}

// For a character beyond ASCII that the code page has, the word is the bare code with a zero high
// byte: e acute gives 0082.
TEST(TypedChars, TheCodePageKeyWhereItHasTheVeryCharacter) {
    check({
        {"\xC3\xA9", "0082=U+00E9", "e acute: its code page 437 key and itself"},
        {"\xC3\x98", "FF00=U+00D8", "O slash: an O slash, never its look-alike Phi"},
        {"\xE2\x84\xA6", "FF00=U+2126", "the ohm sign, a look-alike of EAh"},
        {"\xCE\xA9", "00EA=U+03A9", "capital omega, EAh itself"},
        {"\xE2\x98\xBA", "0001=U+263A", "a smiling face, the glyph of 01h"},
        {"\xE2\x8C\x82", "007F=U+2302", "a house, the glyph of 7Fh"},
        {"\xC2\xA1", "00AD=U+00A1", "inverted exclamation mark"},
        {"\xE2\x96\xA0", "00FE=U+25A0", "the black square, FEh"},
        {"\xEF\xBF\xBD", "FF00=U+FFFD", "the replacement character, shown as FEh but typed as itself"},
    });
}

// ASCII letters keep their scan code in the high byte, so d is 2064: key 20h, character 64h.
TEST(TypedChars, EveryScript) {
    check({
        {"Łódź Ødegård",
         "FF00=U+0141 00A2=U+00F3 2064=U+0064 FF00=U+017A 3920=U+0020 FF00=U+00D8 2064=U+0064 1265=U+0065 "
         "2267=U+0067 0086=U+00E5 1372=U+0072 2064=U+0064",
         "Polish and Norwegian"},
        {"Doğru Ωμέγα",
         "2044=U+0044 186F=U+006F FF00=U+011F 1372=U+0072 1675=U+0075 3920=U+0020 00EA=U+03A9 FF00=U+03BC "
         "FF00=U+03AD FF00=U+03B3 00E0=U+03B1",
         "Turkish and Greek (mu a look-alike of E6h)"},
        {"Привет 日本語",
         "FF00=U+041F FF00=U+0440 FF00=U+0438 FF00=U+0432 FF00=U+0435 FF00=U+0442 3920=U+0020 FF00=U+65E5 "
         "FF00=U+672C FF00=U+8A9E",
         "Cyrillic and Japanese"},
        {"Zoë ß 🙂", "2C5A=U+005A 186F=U+006F 0089=U+00EB 3920=U+0020 00E1=U+00DF 3920=U+0020 FF00=U+1F642",
         "diaeresis, sharp s, an emoji"},
        {"e\xCC\x81", "1265=U+0065 FF00=U+0301", "e and a combining acute: two keys"},
    });
}

// A low byte in the word is not yet a character: Enter is 1C0D but carries none. The literal for
// Alt+A is split because \x1Ba would be read as one hex escape.
TEST(TypedChars, KeysWithoutACharacterCarryNone) {
    check({
        {"\r", "1C0D", "Enter"},
        {"\t", "0F09", "Tab"},
        {"\x7F", "0E08", "Backspace"},
        {"\x01", "1E01", "Ctrl+A"},
        {"\x1B[A", "4800", "Up"},
        {"\x1BOP", "3B00", "F1"},
        {"\x1B" "a", "1E00", "Alt+A"},
        {"\x1B\xC3\xA9", "", "Alt+e acute: no word, no character"},
        {"\x1BOp", "5230=U+0030", "keypad 0 with Num Lock: a digit"},
        {"\x1BOk", "4E2B=U+002B", "keypad +"},
        {" ~", "3920=U+0020 297E=U+007E", "the first and last printable ASCII"},
    });
}

// By their bits ED A0 80 would be U+D800 and F4 90 80 80 would be U+110000. Refusing a sequence
// must not swallow what follows: after a lone C3 the letter a still arrives as 1E61.
TEST(TypedChars, WhatIsNoCharacterIsStillRefused) {
    check({
        {"\xC0\x80", "", "an overlong NUL"},
        {"\xED\xA0\x80", "", "a surrogate"},
        {"\xF4\x90\x80\x80", "", "past U+10FFFF"},
        {"\xC3" "a", "1E61=U+0061", "a sequence cut short, then a letter"},
        {"\xE6\x97\xA5\x80" "b", "FF00=U+65E5 3062=U+0062", "a stray continuation byte after a character"},
    });
}

}  // namespace
