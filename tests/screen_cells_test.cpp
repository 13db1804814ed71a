// Cells that hold any character: the drawing calls keep each grapheme
// beside the byte a code page 437 reader sees, double-width ones take two
// cells and are never left half, and what saves, scrolls and copies the
// screen keeps them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screen/cells.h"
#include "screen/draw.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "tests/support/machine.h"
#include "tests/support/screen_text.h"

using namespace velm;

namespace {

constexpr uint8_t BG = 0x11;
constexpr uint8_t AT = 0x1F;

struct CellsTest : ::testing::Test {
    TestMachine m;
    CellsTest() {
        use_screen();
        fill_video('.', BG);
    }
};

// The characters of count cells as drawn: a double-width one once.
std::string chars(int row, int col, int count) {
    std::string s;
    for (int c = col; c < col + count; ++c) s += cell_text(static_cast<int16_t>(row), static_cast<int16_t>(c));
    return s;
}

// Each cell's width: 2 for the first half of a double-width character, 0
// for its second, else 1.
std::string widths(int row, int col, int count) {
    std::string s;
    for (int c = col; c < col + count; ++c)
        s += static_cast<char>('0' + cell_width(static_cast<int16_t>(row), static_cast<int16_t>(c)));
    return s;
}

TEST_F(CellsTest, MixedScriptsReadBackAsDrawn) {
    struct Case {
        const char* text;
        int cells;
        const char* bytes;  // what a code page 437 reader of video memory sees
    };
    const Case cases[] = {
        {"Łódź", 4, "\xFE\xA2" "d\xFE"},
        {"Ødegård", 7, "\xE8" "deg\x86rd"},  // Ø over its 1.02 look-alike, Φ
        {"Doğru", 5, "Do\xFEru"},
        {"Ωμέγα", 5, "\xEA\xE6\xFE\xFE\xE0"},
        {"Привет", 6, "\xFE\xFE\xFE\xFE\xFE\xFE"},
        {"日本語", 6, "\xFE \xFE \xFE "},
        {"Zoë ß 🙂", 8, "Zo\x89 \xE1 \xFE "},
        {"a日b", 4, "a\xFE b"},
    };
    int row = 0;
    for (const Case& k : cases) {
        put_text(static_cast<int16_t>(row), 0, k.text, -1, AT, 0);
        EXPECT_EQ(chars(row, 0, k.cells), k.text);
        EXPECT_EQ(video_text(row, 0, k.cells), k.bytes) << k.text;
        EXPECT_EQ(video_char(row, k.cells), '.') << k.text << ": nothing past its cells";
        EXPECT_EQ(text_width(k.text), k.cells) << k.text;
        ++row;
    }
    EXPECT_EQ(widths(5, 0, 7), "2020201");
}

TEST_F(CellsTest, CodePage437TextsNeedNoTable) {
    put_text(0, 0, "K\xE4se", -1, AT, 0);  // code page 437 bytes, not UTF-8
    put_text(1, 0, "Käse ░ é", -1, AT, 0);  // UTF-8 the code page has, glyph for glyph
    put_cells(2, 0, 0xDB, AT, 5);
    EXPECT_FALSE(cell_tables.any);
    EXPECT_EQ(video_text(1, 0, 8), "K\x84se \xB0 \x82");
    EXPECT_EQ(chars(1, 0, 8), "Käse ░ é");
    put_text(3, 0, "Ł", -1, AT, 0);
    EXPECT_TRUE(cell_tables.any);
}

TEST_F(CellsTest, ADecomposedTextTakesOneCellComposed) {
    put_text(0, 0, "Zoe\u0308 e\u0301", -1, AT, 0);
    EXPECT_EQ(chars(0, 0, 5), "Zoë é");
    EXPECT_EQ(video_text(0, 0, 6), "Zo\x89 \x82.");
    EXPECT_FALSE(cell_tables.any) << "ë and é are code page 437 once composed";
    // What cannot compose keeps its mark in the cell of its base.
    put_text(1, 0, "q\u0303!", -1, AT, 0);
    EXPECT_EQ(cell_text(1, 0), "q\u0303");
    EXPECT_EQ(video_text(1, 0, 3), "q!.");
    // A zero-width character joins the cell before it.
    put_text(2, 0, "a\u200Bb", -1, AT, 0);
    EXPECT_EQ(cell_text(2, 0), "a\u200B");
    EXPECT_EQ(video_text(2, 0, 3), "ab.");
}

TEST_F(CellsTest, ADoubleWidthCharacterCutAtTheEdgeIsABlank) {
    // At the right edge of the count: one cell left, a blank in it.
    put_text(0, 0, "ab日c", 3, AT, 0);
    EXPECT_EQ(video_text(0, 0, 4), "ab .");
    EXPECT_EQ(chars(0, 0, 3), "ab ");
    EXPECT_EQ(video_attr(0, 2), AT);
    // Exactly room for it.
    put_text(1, 0, "ab日c", 4, AT, 0);
    EXPECT_EQ(chars(1, 0, 5), "ab日.");
    // At the screen's right edge: its column and the run's next cell blank.
    put_text(2, 78, "x日", -1, AT, 0);
    EXPECT_EQ(video_text(2, 78, 2), "x ");
    EXPECT_EQ(cell_text(2, 79), " ");
    EXPECT_EQ(cell_width(2, 79), 1);
    EXPECT_EQ(video_text(3, 0, 2), " .");
    // One column before it: whole.
    put_text(4, 77, "x日", -1, AT, 0);
    EXPECT_EQ(chars(4, 77, 3), "x日");
    EXPECT_EQ(widths(4, 77, 3), "120");
}

TEST_F(CellsTest, EitherHalfOverwrittenLeavesABlankInTheOther) {
    struct Write {
        const char* name;
        const char* shows;  // in the cell written
        std::function<void(int16_t row, int16_t col)> write;
    };
    const Write writes[] = {
        {"put_cells", "x", [](int16_t r, int16_t c) { put_cells(r, c, 'x', AT, 1); }},
        {"put_chars", "x", [](int16_t r, int16_t c) { put_chars(r, c, 'x', 1); }},
        {"fill_rect", " ", [](int16_t r, int16_t c) { fill_rect(0, AT, r, c, r, c); }},
        {"put_text", "Ł", [](int16_t r, int16_t c) { put_text(r, c, "Ł", 1, AT, 0); }},
        {"write_at_cursor", "x", [](int16_t r, int16_t c) {
             set_cursor_pos(r, c);
             write_at_cursor('x', AT, 1);
         }},
        {"a direct write", "x", [](int16_t r, int16_t c) {
             uint8_t* cell = video_buffer + 2 * (r * video_columns + c);
             cell[0] = 'x';
             pc_written(cell, 1);
         }},
    };
    int16_t row = 0;
    for (const Write& w : writes) {
        for (int half = 0; half < 2; ++half, ++row) {
            put_text(row, 10, "日本", -1, 0x2E, 0);
            w.write(row, static_cast<int16_t>(12 + half));  // over 本's first or second half
            std::string what = std::string(w.name) + (half ? " over the second half" : " over the first half");
            int16_t other = static_cast<int16_t>(half ? 12 : 13);
            EXPECT_EQ(video_char(row, other), ' ') << what;
            EXPECT_EQ(video_attr(row, other), 0x2E) << what << ": the blank keeps the colour";
            EXPECT_EQ(cell_text(row, other), " ") << what;
            EXPECT_EQ(cell_width(row, other), 1) << what;
            EXPECT_EQ(cell_text(row, 12 + half), w.shows) << what;
            EXPECT_EQ(chars(row, 10, 2), "日") << what << ": the character before stays";
            EXPECT_EQ(video_char(row, 14), '.') << what;
        }
    }
    // A double-width character over the second half of one and the first of the next.
    put_text(row, 10, "日本", -1, 0x2E, 0);
    put_text(row, 11, "語", -1, AT, 0);
    EXPECT_EQ(chars(row, 10, 5), " 語 .");
    EXPECT_EQ(widths(row, 10, 5), "12011");
}

TEST_F(CellsTest, AttributesAloneKeepTheCharacter) {
    put_text(0, 0, "日Ł", -1, AT, 0);
    put_attrs(0, 1, 0x4E, 2);
    invert_cells(0, 0, 1);
    EXPECT_EQ(chars(0, 0, 3), "日Ł");
    EXPECT_EQ(video_attr(0, 1), 0x4E);
}

TEST_F(CellsTest, SavedWithTheCellsTheCharactersComeBack) {
    put_text(5, 10, "日本Ł", -1, AT, 0);
    // The second half of 日, 本 and Ł.
    Rect r{5, 11, 5, 14};
    uint8_t bytes[8];
    uint32_t texts[4];
    ASSERT_TRUE(rect_has_characters(r));
    save_rect_cells(r, bytes, texts);
    fill_rect(0, 0x70, r);
    EXPECT_EQ(video_char(5, 10), ' ') << "日 cut by the rectangle";
    restore_rect_cells(r, bytes, texts);
    EXPECT_EQ(chars(5, 10, 5), "日本Ł");
    EXPECT_EQ(widths(5, 10, 5), "20201");
    EXPECT_EQ(video_attr(5, 10), AT);

    // Its outer half written in the meantime: the inner one comes back a blank.
    save_rect_cells(r, bytes, texts);
    fill_rect(0, 0x70, r);
    put_cells(5, 10, 'z', AT, 1);
    restore_rect_cells(r, bytes, texts);
    EXPECT_EQ(chars(5, 10, 5), "z 本Ł");
    EXPECT_EQ(widths(5, 10, 5), "11201");

    // The byte format alone keeps the bytes: the characters become their look-alikes.
    save_rect(r, bytes);
    fill_rect(0, 0x70, r);
    restore_rect(r, bytes);
    EXPECT_EQ(video_text(5, 11, 4), " \xFE \xFE");
    EXPECT_EQ(chars(5, 11, 4), " ■ ■");
}

TEST_F(CellsTest, ScrollingMovesTheCharacters) {
    put_text(3, 0, "Привет 日本", -1, AT, 0);
    fill_rect(1, BG, 2, 0, 3, 79);  // up one line
    EXPECT_EQ(chars(2, 0, 11), "Привет 日本");
    EXPECT_EQ(video_text(3, 0, 3), "   ");
    EXPECT_EQ(cell_text(3, 0), " ");
    scroll_rect_down(2, BG, 1, 0, 4, 79);
    EXPECT_EQ(chars(4, 0, 11), "Привет 日本");
    // A rectangle whose side cuts a double-width character moves neither half.
    put_text(10, 0, "ab日cd", -1, AT, 0);
    fill_rect(1, BG, 9, 3, 10, 79);
    EXPECT_EQ(video_text(10, 0, 3), "ab ");
    EXPECT_EQ(cell_text(10, 2), " ");
    EXPECT_EQ(chars(9, 3, 3), " cd") << "the second half moved as a blank";
}

TEST_F(CellsTest, ANewTextModeForgetsThem) {
    put_text(0, 0, "日", -1, AT, 0);
    ASSERT_TRUE(cell_tables.any);
    ASSERT_TRUE(bios_set_text_size(30, 100));
    EXPECT_FALSE(cell_tables.any);
}

TEST_F(CellsTest, LayoutsCountCells) {
    // Centred: 日本語 takes 6 of 10 cells, 2 before it.
    draw_centered_text("日本語", Rect{0, 0, 0, 9}, AT, 0);
    EXPECT_EQ(video_text(0, 0, 2), "..");
    EXPECT_EQ(chars(0, 2, 7), "日本語.");
    // Wrapped in 5 cells: a double-width character that does not fit goes
    // on the next row, never split.
    draw_wrapped_text("日本語 Łódź", Rect{2, 0, 4, 4}, AT, 1, 0);
    EXPECT_EQ(chars(2, 0, 6), "日本..");
    EXPECT_EQ(chars(3, 0, 6), "語....");
    EXPECT_EQ(chars(4, 0, 6), "Łódź..");
    // Right-aligned, by cells.
    draw_wrapped_text("日本", Rect{6, 0, 6, 4}, AT, 0, 0);
    EXPECT_EQ(chars(6, 0, 5), ".日本");
    // The hot-key mark before any character.
    put_text(8, 0, "&Łódź", -1, AT, 0x4E);
    EXPECT_EQ(chars(8, 0, 5), "Łódź.");
    EXPECT_EQ(video_attr(8, 0), 0x4E);
    EXPECT_EQ(video_attr(8, 1), AT);
    EXPECT_EQ(text_width("&Łódź"), 4);
    EXPECT_EQ(text_width("&日本"), 4);
    EXPECT_EQ(text_width("日本\nx"), 4);
}

TEST_F(CellsTest, OneGraphemeAtATime) {
    EXPECT_EQ(put_grapheme(0, 0, "日本", AT), 2);
    EXPECT_EQ(put_grapheme(0, 2, "e\u0301", AT), 1);
    EXPECT_EQ(put_grapheme(0, 3, "", AT), 0);
    EXPECT_EQ(put_grapheme(0, 3, "\xDB", AT), 1);  // code page 437
    EXPECT_EQ(chars(0, 0, 5), "日é█.");
}

}  // namespace
