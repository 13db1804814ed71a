// The Unicode functions every width and break of the screen comes from:
// widths at the edges of their ranges, grapheme breaks, NFC and case.
#include <gtest/gtest.h>

#include <string>

#include "screen/unicode.h"

using namespace velm;

namespace {

std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

TEST(Unicode, WidthsAtTheEdgesOfTheirRanges) {
    struct Case {
        char32_t c;
        int16_t width;
    };
    const Case cases[] = {
        {0x0000, -1}, {0x001F, -1}, {0x0020, 1},  {0x007E, 1},  {0x007F, -1}, {0x0080, -1}, {0x009F, -1},
        {0x00A0, 1},  {0x00E9, 1},  {0x0141, 1},  {0x03A9, 1},  {0x0416, 1},
        // combining marks: the first and last of the block
        {0x02FF, 1},  {0x0300, 0},  {0x036F, 0},  {0x0370, 1},
        // Hangul Jamo: the leading consonants are wide; the vowels after them
        // take a cell of their own alone, and join a syllable they follow
        {0x10FF, 1},  {0x1100, 2},  {0x115F, 2},  {0x1160, 1},
        {0x200B, 0},  {0x200D, 0},  {0x2E7F, 1},  {0x2E80, 2},  {0x3000, 2},  {0x4E00, 2},  {0x9FFF, 2},
        {0xABFF, 1},  {0xAC00, 2},  {0xD7A3, 2},  {0xD7A4, 1},
        {0xFE0F, 0},  {0xFF00, 1},  {0xFF01, 2},  {0xFF60, 2},  {0xFF61, 1},
        // emoji shown as emoji by default, and one shown as text unless asked
        {0x1F600, 2}, {0x1F64F, 2}, {0x2764, 1},
    };
    for (const Case& k : cases) EXPECT_EQ(char_width(k.c), k.width) << hex(k.c);
}

TEST(Unicode, GraphemesEndWhereTheLibrarySays) {
    struct Case {
        const char* text;
        size_t at, end;
        int16_t width;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"ab", 0, 1, 1},
        {"ab", 1, 2, 1},
        {"ab", 2, 2, 0},
        {"e\u0301x", 0, 3, 1},            // a base and its mark
        {"e\u0301\u0302", 0, 5, 1},        // and two
        {"\u0301", 0, 2, 1},               // a mark with no base stands alone
        {"\u65e5\u672c", 0, 3, 2},         // 日 then 本
        {"\u65e5\u672c", 3, 6, 2},
        {"\r\n", 0, 2, -1},                // CR LF is one
        {"\u2764\ufe0f", 0, 6, 2},         // a heart asked for as emoji
        {"\u2764", 0, 3, 1},               // and as text
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 0, 18, 2},  // a family: one ZWJ sequence
        {"\U0001F1F5\U0001F1F1\U0001F1E9", 0, 8, 1},  // a flag's two indicators, then one alone
        {"\u1100\u1161\u11A8", 0, 9, 2},  // a Hangul syllable in jamo
        {"\xff" "a", 0, 1, 1},             // a broken byte is a character of its own
        {"a\xe6\x97", 1, 3, 1},            // cut short at the end: never read past it
    };
    for (const Case& k : cases) {
        std::string_view text(k.text);
        size_t end = next_grapheme(text, k.at);
        EXPECT_EQ(end, k.end) << "\"" << k.text << "\" at " << k.at;
        EXPECT_EQ(grapheme_width(text.substr(k.at, end - k.at)), k.width) << "\"" << k.text << "\" at " << k.at;
    }
}

TEST(Unicode, TextWidthsCountCells) {
    EXPECT_EQ(utf8_width("Łódź"), 4);
    EXPECT_EQ(utf8_width("日本語"), 6);
    EXPECT_EQ(utf8_width("Zoë 🙂"), 6);
    EXPECT_EQ(utf8_width("e\u0301"), 1);
    EXPECT_EQ(utf8_width(""), 0);
}

TEST(Unicode, NfcComposesWhatItCan) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"e\u0301", "\u00e9"},
        {"Zoe\u0308", "Zo\u00eb"},
        {"A\u030a", "\u00c5"},
        {"\u1100\u1161", "\uac00"},         // jamo to the syllable
        {"q\u0303", "q\u0303"},              // nothing to compose with
        {"\u00e9", "\u00e9"},
        {"plain", "plain"},
        {"", ""},
        {"\xdb\xb0\xff", "\xdb\xb0\xff"},   // not UTF-8 as a whole: left as it is
    };
    for (const Case& k : cases) EXPECT_EQ(utf8_nfc(k.in), k.out) << k.in;
}

TEST(Unicode, CaseByUnicode) {
    struct Case {
        char32_t upper, lower;
    };
    const Case pairs[] = {
        {U'A', U'a'}, {U'Z', U'z'}, {U'Ł', U'ł'}, {U'Ω', U'ω'}, {U'Ж', U'ж'},
        {U'Ğ', U'ğ'}, {U'Ø', U'ø'}, {U'É', U'é'}, {U'Я', U'я'},
    };
    for (const Case& k : pairs) {
        EXPECT_EQ(unicode_lower(k.upper), k.lower) << hex(k.upper);
        EXPECT_EQ(unicode_upper(k.lower), k.upper) << hex(k.lower);
        EXPECT_TRUE(same_letter(k.upper, k.lower)) << hex(k.upper);
    }
    EXPECT_EQ(unicode_lower(U'日'), U'日');
    EXPECT_EQ(unicode_upper(U'1'), U'1');
    EXPECT_TRUE(same_letter(U'ς', U'Σ'));
    EXPECT_TRUE(same_letter(U'ς', U'σ'));
    EXPECT_FALSE(same_letter(U'Ł', U'L'));
    EXPECT_FALSE(same_letter(U'a', U'b'));
    EXPECT_FALSE(same_letter(U'Ж', U'З'));
}

TEST(Unicode, FirstCharacterAndAppending) {
    size_t len = 9;
    EXPECT_EQ(utf8_first("Łx", &len), U'Ł');
    EXPECT_EQ(len, 2u);
    EXPECT_EQ(utf8_first("", &len), 0u);
    EXPECT_EQ(len, 0u);
    std::string s;
    utf8_append(s, U'日');
    utf8_append(s, 0xD800);  // no character
    utf8_append(s, U'🙂');
    EXPECT_EQ(s, "日🙂");
}

}  // namespace
