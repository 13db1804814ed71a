// A window keeps its text exactly: get_window_text_utf8 gives back what was
// set, in any script, while get_window_text gives the code page 437 codes a
// 1.01 program reads, one a character. The exact copy is kept only where the
// codes lose something, so a code page 437 text costs what it always did.
#include <gtest/gtest.h>

#include <string>

#include "testkit/testkit.h"
#include "ui/alloc.h"
#include "ui/window.h"

using namespace velm;

namespace {

struct TextCase {
    const char* name;
    const char* text;
    int16_t textsize;   // -1: the text's length
    const char* codes;  // what get_window_text gives
    const char* back;   // what get_window_text_utf8 gives
    bool exact;         // an exact copy is kept beside the codes
};

const TextCase CASES[] = {
    {"ASCII", "Apple", -1, "Apple", "Apple", false},
    {"letters the code page has", "Zo\xC3\xAB \xC3\x85", -1, "Zo\x89 \x8F", "Zo\xC3\xAB \xC3\x85", false},
    {"an alternate glyph is its code's own", "\xCE\xA9", -1, "\xEA", "\xCE\xA9", false},
    {"a look-alike keeps the exact text", "\xCE\xB2", -1, "\xE1", "\xCE\xB2", true},
    {"Polish", "\xC5\x81\xC3\xB3" "d\xC5\xBA", -1, "\xFE\xA2" "d\xFE", "\xC5\x81\xC3\xB3" "d\xC5\xBA", true},
    {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8", -1, "\xFE\xFE\xFE", "\xD0\x9F\xD1\x80\xD0\xB8", true},
    {"double-width: one code a character", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", -1, "\xFE\xFE\xFE",
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", true},
    {"an emoji", "\xF0\x9F\x99\x82", -1, "\xFE", "\xF0\x9F\x99\x82", true},
    {"e and a combining acute: one character, its NFC code", "e\xCC\x81", -1, "\x82", "e\xCC\x81", true},
    // (the codes of controls read back as their glyphs, so the exact text is kept)
    {"controls and ASCII stay one code a byte", "\xC3\xBC\nx\r\n", -1, "\x81\nx\r\n", "\xC3\xBC\nx\r\n", true},
    {"code page 437 bytes, not UTF-8", "\xC9\xCD\xBB", -1, "\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", false},
    {"cut after textsize characters", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 3, "\xFE\xFE\xFE",
     "\xD0\x9F\xD1\x80\xD0\xB8", true},
    {"cut never inside a character", "e\xCC\x81x", 1, "\x82", "e\xCC\x81", true},
    {"a cut that leaves only codes the code page has", "ab\xD0\x9F", 2, "ab", "ab", false},
    {"empty", "", -1, "", "", false},
};

TEST(WindowText, KeptExactlyAndAsCodesOneACharacter) {
    for (const TextCase& c : CASES) {
        SCOPED_TRACE(c.name);
        TestMachine m;
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        int32_t live = ui_alloc_live;
        Window* w = create_window(nullptr, 2, 2, 2, 40, c.text, c.textsize, CLASS_STATICTEXT, 7, -1, 0, 0, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(std::string(get_window_text(w)), c.codes);
        EXPECT_EQ(get_window_text_utf8(w), c.back);
        EXPECT_EQ(w->utext != nullptr, c.exact);
        EXPECT_EQ(ui_alloc_live - live, c.exact ? 3 : 2) << "the record, its codes and the exact copy when kept";
        // Set again through copy_window_text, over a text of the other kind.
        copy_window_text(w, c.exact ? "plain" : "\xD0\x96");
        copy_window_text(w, c.text);
        if (c.textsize < 0) {
            EXPECT_EQ(std::string(get_window_text(w)), c.codes);
            EXPECT_EQ(get_window_text_utf8(w), c.back);
        }
        destroy_window(w);
        EXPECT_EQ(ui_alloc_live, live) << "the exact copy goes with its window";
        ui_stop();
    }
}

TEST(WindowText, TheLengthOfATextIsItsCharacters) {
    EXPECT_EQ(text_characters("Apple"), 5u);
    EXPECT_EQ(text_characters("e\xCC\x81"), 1u);
    EXPECT_EQ(text_characters("\xE6\x97\xA5\xE6\x9C\xAC"), 2u);
    EXPECT_EQ(text_characters("\xC9\xCD\xBB"), 3u) << "code page 437 bytes";
    EXPECT_EQ(text_characters("\r\n"), 2u);
    EXPECT_EQ(text_characters(""), 0u);
    EXPECT_EQ(text_characters(nullptr), 0u);
}

}  // namespace
