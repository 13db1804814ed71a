// Drawing primitives against the program's page of emulated video memory:
// runs, hot-key texts, frames, text layout, saved areas, inversion, the
// pointer rule and writes that would leave the page.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "screen/draw.h"
#include "screen/mouse.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "tests/support/machine.h"
#include "tests/support/screen_text.h"

using namespace velm;

namespace {

// No case below draws in 0x11, so a cell that still has it had its attribute left alone. The tests
// that start from fill_pattern do not rely on this; they compare with a copy of the page.
constexpr uint8_t BG = 0x11;  // the attribute the page is filled with before a case
// The texts drawn below hold no full stop, so a '.' read back marks a cell whose character was not
// written. A new case should keep to that.
constexpr char BGCH = '.';

// gtest builds a new fixture for each TEST_F, so no test sees cells or pointer state left by
// another through this machine. A test that loops over several cases still has to refill the page
// itself.
struct DrawTest : ::testing::Test {
    TestMachine m;
    // The member m is constructed before this body runs, so the emulated machine exists when
    // use_screen and fill_video are called. Neither may move to an initialiser ahead of it.
    DrawTest() {
        use_screen();
        fill_video(BGCH, BG);
    }
};

// Puts a newline between rows and none after the last, the form in which video_text and
// video_attr_map return a rectangle: {"ab", "cd"} becomes "ab\ncd". An empty list gives an empty
// string.
std::string join(const std::vector<std::string>& rows) {
    std::string s;
    for (size_t i = 0; i < rows.size(); ++i) s += (i ? "\n" : "") + rows[i];
    return s;
}

// ---- runs ------------------------------------------------------------------

TEST_F(DrawTest, RunsWriteCharactersAttributesOrBoth) {
    // One run per row, each three cells from column 3. The rectangle read back starts one column
    // earlier and ends two later, so a run that is shifted or too long shows. Row 2 must change in
    // the text alone, row 3 in the attributes alone, row 4 in both, which is why both pictures are
    // compared.
    put_chars(2, 3, 'c', 3);
    put_attrs(3, 3, 0x4E, 3);
    put_cells(4, 3, 'x', 0x1F, 3);
    EXPECT_EQ(video_text({2, 2, 4, 7}), ".ccc..\n......\n.xxx..");
    EXPECT_EQ(video_attr_map({2, 2, 4, 7}, {{BG, '-'}, {0x4E, 'A'}, {0x1F, 'X'}}), "------\n-AAA--\n-XXX--");
}

// Cells are addressed as one sequence, not clipped per row. Four cells from column 78 fill 78 and
// 79 of row 0 and then 0 and 1 of row 1; two cells from (5, 79) end at (6, 0), so (6, 1) must keep
// its attribute.
TEST_F(DrawTest, RunPastTheRightEdgeGoesOnInTheNextRow) {
    put_cells(0, 78, 'x', 0x1F, 4);
    EXPECT_EQ(video_text(0, 76), "..xx");
    EXPECT_EQ(video_text(1, 0, 4), "xx..");
    invert_cells(5, 79, 2);
    // The cast is needed because ~ works on int: ~0x11 is negative there and would never equal a
    // byte. Cut to eight bits it is 0xEE.
    EXPECT_EQ(video_attr(5, 79), static_cast<uint8_t>(~BG));
    EXPECT_EQ(video_attr(6, 0), static_cast<uint8_t>(~BG));
    EXPECT_EQ(video_attr(6, 1), BG);
}

// Zero is a real count, unlike the -1 that makes put_text run to the end of the string. put_text
// is given a text with characters in it here, so a count of 0 mistaken for "no limit" would show.
TEST_F(DrawTest, CountZeroWritesNothing) {
    put_chars(1, 1, 'x', 0);
    put_attrs(1, 1, 0x70, 0);
    put_cells(1, 1, 'x', 0x70, 0);
    put_text(1, 1, "abc", 0, 0x70, 0);
    invert_cells(1, 1, 0);
    EXPECT_EQ(video_text(1, 0, 3), "...");
    EXPECT_EQ(video_attr(1, 1), BG);
}

// ---- put_text --------------------------------------------------------------

TEST_F(DrawTest, PutTextHotKeys) {
    // A single '&' writes nothing and gives the next character hotattr; a pair writes one '&' in
    // the plain attribute. So "&&&x" takes two cells: the pair gives a plain '&', the third marks
    // x, hence "NH". The count limits cells written, not bytes read: "a&bc" with count 2 reads
    // three bytes and writes a and b.
    struct Case {
        const char* text;
        int16_t count, attr, hotattr;
        const char* chars;  // six cells from (2, 10)
        const char* attrs;  // N = attr, H = hotattr, - = untouched
    } cases[] = {
        {"&Help", -1, 0x70, 0x74, "Help..", "HNNN--"},
        {"&Help", -1, 0x70, 0, "&Help.", "NNNNN-"},   // no hot keys: '&' is a character
        {"&Help", -1, 0, 0x74, "Help..", "------"},   // attr 0: characters only
        {"a&&b", -1, 0x70, 0x74, "a&b...", "NNN---"},
        {"&&&x", -1, 0x70, 0x74, "&x....", "NH----"},
        {"&&&&", -1, 0x70, 0x74, "&&....", "NN----"},
        {"ab&", -1, 0x70, 0x74, "ab....", "NN----"},  // a trailing marker writes nothing
        {"&", -1, 0x70, 0x74, "......", "------"},
        {"a&bc", 2, 0x70, 0x74, "ab....", "NH----"},  // markers do not count
        {"&Help", 3, 0x70, 0x74, "Hel...", "HNN---"},
        {"ab", 5, 0x70, 0, "ab....", "NN----"},       // the text ends first
        {"O&K\nx", -1, 0x70, 0x74, "OK\nx..", "NHNN--"},  // a newline is a character here
    };
    for (const Case& c : cases) {
        // Without the refill a short text would be judged with the tail of a longer one from the
        // case before, and the attr 0 case would find old attributes instead of BG.
        fill_video(BGCH, BG);
        put_text(2, 10, c.text, c.count, c.attr, c.hotattr);
        // Characters and attributes are checked apart because they can go separate ways: with attr
        // 0 the text reads "Help" while its attributes must all still be BG.
        EXPECT_EQ(sketch(video_text(2, 10, 6)), c.chars) << "text \"" << c.text << "\" count " << c.count;
        EXPECT_EQ(video_attr_map(2, 10, 6, {{0x70, 'N'}, {0x74, 'H'}, {BG, '-'}}), c.attrs)
            << "text \"" << c.text << "\" count " << c.count << " attr " << c.attr;
    }
}

// text_width counts exactly the cells put_text with hot keys writes for the first line.
TEST_F(DrawTest, TextWidthMatchesTheCellsWritten) {
    struct Case {
        const char* text;
        int16_t width;
    } cases[] = {
        {"&Ignore", 6}, {"ab\ncd", 2}, {"O&K\n", 2}, {"abc&", 3}, {"&&", 1}, {"a&&&b", 3},
        {"&\nabc", 0},  {"", 0},       {"\nabc", 0}, {"&&&x", 2}, {"plain", 5},
    };
    // The expected width is checked twice, against text_width and against a count of the cells
    // put_text really changed, so the two functions cannot drift apart unnoticed. For "a&&&b" both
    // give 3: a, one '&' for the pair, and the marked b.
    for (const Case& c : cases) {
        EXPECT_EQ(text_width(c.text), c.width) << "text \"" << c.text << "\"";
        fill_video(BGCH, BG);
        // put_text draws a newline as a character, while text_width stops at it, so the text is
        // cut there first. strcspn gives the full length when there is no newline, and 0 for
        // "\nabc", which leaves an empty string to draw.
        std::string first(c.text, strcspn(c.text, "\n"));
        // A hotattr other than 0 is required here, since with 0 each '&' would be drawn and take a
        // cell. Both attributes differ from BG, so the count that follows sees marked and plain
        // cells alike.
        put_text(0, 0, first.c_str(), -1, 0x70, 0x74);
        int written = 0;
        while (written < 80 && video_attr(0, written) != BG) ++written;
        EXPECT_EQ(written, c.width) << "text \"" << c.text << "\"";
    }
    // A null text is accepted and has no width. It is kept out of the table because the loop
    // builds a std::string from the text, which must not be null.
    EXPECT_EQ(text_width(nullptr), 0);
}

// ---- frames ----------------------------------------------------------------

struct FrameCase {
    // Printed when a picture differs, as the rows of characters alone do not tell which case
    // failed.
    const char* name;
    Rect rect;
    // The style picks the character set and shading; the flags may be combined with |, as in the
    // filled and sunken case. A style that is not known draws no border but still honours
    // FRAME_FILL.
    int16_t attr, style, flags;
    std::vector<std::string> chars;  // the area {0, 1, 5, 8}: the frame and a margin
    std::vector<std::string> attrs;
};

// Attribute marks for the frame pictures.
constexpr std::initializer_list<AttrMark> FRAME_LEGEND = {
    {BG, '-'}, {0x1F, 'a'}, {0x30, 'c'}, {0x7F, 'L'}, {0x78, 'D'},
    {0x0F, 'W'}, {0x08, 'k'}, {0x3F, 'T'}, {0x38, 'b'},
};

// In the 3D styles the border ignores the background of attr: it is 0x7F on the lit sides and 0x78
// on the dark ones, and attr appears in the fill alone. Raised, the top and left are lit; the top
// right corner goes with the dark right side and the bottom left one with the lit left side.
// FRAME_SUNKEN swaps the two.
TEST_F(DrawTest, FrameStyles) {
    // The order is top, left, bottom, right, with both ends included: rows 1 to 4 and columns 2 to
    // 7.
    const Rect box{1, 2, 4, 7};  // 4 rows, 6 columns
    // Block shading keeps the background of attr on its horizontal edges: 0x30 gives 0x3F along
    // the top and 0x38 along the bottom. The sides stand on black, 0x0F left and 0x08 right, as do
    // the top left and bottom right corners; the other two corners take 0x7F and 0x78.
    const FrameCase cases[] = {
        {"single", box, 0x1F, FRAME_SINGLE, 0,
         {"........", ".┌────┐.", ".│....│.", ".│....│.", ".└────┘.", "........"},
         {"--------", "-aaaaaa-", "-a----a-", "-a----a-", "-aaaaaa-", "--------"}},
        {"double filled", box, 0x1F, FRAME_DOUBLE, FRAME_FILL,
         {"........", ".╔════╗.", ".║    ║.", ".║    ║.", ".╚════╝.", "........"},
         {"--------", "-aaaaaa-", "-aaaaaa-", "-aaaaaa-", "-aaaaaa-", "--------"}},
        {"blank", box, 0x30, FRAME_BLANK, 0,
         {"........", ".      .", ". .... .", ". .... .", ".      .", "........"},
         {"--------", "-cccccc-", "-c----c-", "-c----c-", "-cccccc-", "--------"}},
        {"block shading", box, 0x30, FRAME_BLOCK, 0,
         {"........", ".█▀▀▀▀▄.", ".█....█.", ".█....█.", ".▀▄▄▄▄█.", "........"},
         {"--------", "-WTTTTD-", "-W----k-", "-W----k-", "-Lbbbbk-", "--------"}},
        {"single 3D raised", box, 0x1F, FRAME_SINGLE_3D, 0,
         {"........", ".┌────┐.", ".│....│.", ".│....│.", ".└────┘.", "........"},
         {"--------", "-LLLLLD-", "-L----D-", "-L----D-", "-LDDDDD-", "--------"}},
        {"single 3D sunken", box, 0x1F, FRAME_SINGLE_3D, FRAME_SUNKEN,
         {"........", ".┌────┐.", ".│....│.", ".│....│.", ".└────┘.", "........"},
         {"--------", "-DDDDDL-", "-D----L-", "-D----L-", "-DLLLLL-", "--------"}},
        {"double 3D raised", box, 0x1F, FRAME_DOUBLE_3D, 0,
         {"........", ".╔════╗.", ".║....║.", ".║....║.", ".╚════╝.", "........"},
         {"--------", "-LLLLLD-", "-L----D-", "-L----D-", "-LDDDDD-", "--------"}},
        {"double 3D sunken filled", box, 0x1F, FRAME_DOUBLE_3D, FRAME_FILL | FRAME_SUNKEN,
         {"........", ".╔════╗.", ".║    ║.", ".║    ║.", ".╚════╝.", "........"},
         {"--------", "-DDDDDL-", "-DaaaaL-", "-DaaaaL-", "-DLLLLL-", "--------"}},
        {"2 x 2: corners only", {1, 2, 2, 3}, 0x1F, FRAME_SINGLE, 0,
         {"........", ".┌┐.....", ".└┘.....", "........", "........", "........"},
         {"--------", "-aa-----", "-aa-----", "--------", "--------", "--------"}},
        {"2 wide: corners and sides", {1, 2, 4, 3}, 0x1F, FRAME_SINGLE, 0,
         {"........", ".┌┐.....", ".││.....", ".││.....", ".└┘.....", "........"},
         {"--------", "-aa-----", "-aa-----", "-aa-----", "-aa-----", "--------"}},
        {"one row: the fill only", {2, 2, 2, 7}, 0x1F, FRAME_DOUBLE, FRAME_FILL,
         {"........", "........", ".      .", "........", "........", "........"},
         {"--------", "--------", "-aaaaaa-", "--------", "--------", "--------"}},
        {"one column, no fill: nothing", {1, 2, 4, 2}, 0x1F, FRAME_DOUBLE, 0,
         {"........", "........", "........", "........", "........", "........"},
         {"--------", "--------", "--------", "--------", "--------", "--------"}},
        {"unknown style: the fill only", {1, 2, 2, 3}, 0x1F, 6, FRAME_FILL,
         {"........", ".  .....", ".  .....", "........", "........", "........"},
         {"--------", "-aa-----", "-aa-----", "--------", "--------", "--------"}},
    };
    // One cell wider than box on each side, so a border drawn one row or column too far out lands
    // in the margin and fails the comparison.
    const Rect area{0, 1, 5, 8};
    for (const FrameCase& c : cases) {
        fill_video(BGCH, BG);
        draw_frame(c.rect, c.attr, c.style, c.flags);
        // sketch makes the code page 437 bytes of the page comparable with the UTF-8 box
        // characters in the table, so the expected frames can be written as they look.
        EXPECT_EQ(sketch(video_text(area)), join(c.chars)) << c.name;
        EXPECT_EQ(video_attr_map(area, FRAME_LEGEND), join(c.attrs)) << c.name;
    }
}

// A plain TEST without the fixture: it reads the character tables and draws nothing, so no machine
// is needed.
TEST(FrameSets, HalfBlocksOfTheBlockSet) {
    // The list box borrows 9 and 11 for its side borders.
    EXPECT_EQ(sketch(std::string(frame_sets[1] + 8, 4)), "▀▐▄▌");
    // Twelve one-byte characters per set keep indexes 8 to 11, read above, inside the string. That
    // read takes four bytes without looking for a terminator, so a shorter set would send it past
    // the end.
    for (const char* set : frame_sets) EXPECT_EQ(std::strlen(set), 12u);
}

// ---- text layout -----------------------------------------------------------

struct LayoutCase {
    // Shared by the centred and the wrapped tests, which differ in the drawing call and in how
    // they use leftalign.
    const char* name;
    const char* text;
    Rect rect;
    // Read by the wrapped cases alone: 1 starts lines at the left column, 0 ends them at the right
    // one. The centred cases leave it 0. A hotattr of 0 makes '&' an ordinary character, which
    // also changes the width of the text.
    int16_t leftalign, hotattr;
    std::vector<std::string> rows;  // rows 0 .. 7, columns 0 .. 19
};

// Compares rows 0 to 7 and columns 0 to 19, whatever rectangle the case uses. A new case has to
// keep its expected output within that corner, or the part outside it goes unchecked.
void expect_rows(const LayoutCase& c) {
    EXPECT_EQ(sketch(video_text({0, 0, 7, 19})), join(c.rows)) << c.name << ": \"" << c.text << "\"";
}

// Spare rows and columns are halved, rounding toward zero. Two lines in rows 1 to 5 leave 3 spare,
// so they start at row 1 + 1 = 2; two cells in columns 3 to 9 leave 5, so they start at column 3 +
// 2 = 5. Negative room works the same way: 8 cells in columns 10 to 13 leave -4 and start at
// column 8.
TEST_F(DrawTest, CenteredText) {
    const LayoutCase cases[] = {
        {"two lines in 5 x 7", "ab\ncd", {1, 3, 5, 9}, 0, 0,
         {"....................", "....................", ".....ab.............", ".....cd.............",
          "....................", "....................", "....................", "...................."}},
        {"hot key", "O&K", {1, 3, 5, 9}, 0, 0x74,
         {"....................", "....................", "....................", ".....OK.............",
          "....................", "....................", "....................", "...................."}},
        {"no hot keys: & counts", "O&K", {1, 3, 5, 9}, 0, 0,
         {"....................", "....................", "....................", ".....O&K............",
          "....................", "....................", "....................", "...................."}},
        {"trailing newline adds an empty line", "abc\n", {1, 3, 5, 8}, 0, 0,
         {"....................", "....................", "....abc.............", "....................",
          "....................", "....................", "....................", "...................."}},
        {"too wide: spills on both sides", "abcdefgh", {2, 10, 2, 13}, 0, 0,
         {"....................", "....................", "........abcdefgh....", "....................",
          "....................", "....................", "....................", "...................."}},
        {"too many lines: spills above", "a\nb\nc", {3, 5, 3, 5}, 0, 0,
         {"....................", "....................", ".....a..............", ".....b..............",
          ".....c..............", "....................", "....................", "...................."}},
    };
    for (const LayoutCase& c : cases) {
        fill_video(BGCH, BG);
        draw_centered_text(c.text, c.rect, 0x70, c.hotattr);
        expect_rows(c);
    }
}

// A line ends at a newline, at the last blank or tab that fits, or, with neither, when the width
// is used up. In ten columns "the quick" takes 9, and right-aligned from column 2 it starts at 2 +
// 10 - 9 = 3. In " abcdefghijk" the one blank comes first, so the break there leaves an empty row
// before the hard breaks of five.
TEST_F(DrawTest, WrappedText) {
    const LayoutCase cases[] = {
        {"left", "the quick brown fox", {1, 2, 6, 11}, 1, 0,
         {"....................", "..the quick.........", "..brown fox.........", "....................",
          "....................", "....................", "....................", "...................."}},
        {"right", "the quick brown fox", {1, 2, 6, 11}, 0, 0,
         {"....................", "...the quick........", "...brown fox........", "....................",
          "....................", "....................", "....................", "...................."}},
        {"hard breaks", "abcdefghijklmnopqrstuvwxy", {0, 0, 7, 9}, 1, 0,
         {"abcdefghij..........", "klmnopqrst..........", "uvwxy...............", "....................",
          "....................", "....................", "....................", "...................."}},
        {"newline", "ab\ncd", {0, 0, 7, 19}, 1, 0,
         {"ab..................", "cd..................", "....................", "....................",
          "....................", "....................", "....................", "...................."}},
        {"empty line from a newline", "a\n\nb", {0, 0, 7, 19}, 1, 0,
         {"a...................", "....................", "b...................", "....................",
          "....................", "....................", "....................", "...................."}},
        {"break at the start, tabs and runs of blanks", " abcdefghijk", {0, 0, 7, 4}, 1, 0,
         {"....................", "abcde...............", "fghij...............", "k...................",
          "....................", "....................", "....................", "...................."}},
        {"tab breaks", "aaaa\tbbbbbbb", {0, 0, 7, 5}, 1, 0,
         {"aaaa................", "bbbbbb..............", "b...................", "....................",
          "....................", "....................", "....................", "...................."}},
        {"blanks after a break are skipped", "ab   cd", {0, 0, 7, 2}, 1, 0,
         {"ab .................", "cd..................", "....................", "....................",
          "....................", "....................", "....................", "...................."}},
        {"a line exactly as wide as the rectangle", "abc\ndef", {0, 0, 7, 2}, 0, 0,
         {"abc.................", "def.................", "....................", "....................",
          "....................", "....................", "....................", "...................."}},
        {"rows below the bottom are not drawn", "abcdefghijklmnopqrstuvwxy", {0, 0, 1, 9}, 1, 0,
         {"abcdefghij..........", "klmnopqrst..........", "....................", "....................",
          "....................", "....................", "....................", "...................."}},
        {"no width: nothing, and no endless loop", "abc def", {0, 5, 7, 4}, 1, 0,
         {"....................", "....................", "....................", "....................",
          "....................", "....................", "....................", "...................."}},
        {"top above the screen: unsigned rows draw nothing", "abc", {-1, 0, 3, 9}, 1, 0,
         {"....................", "....................", "....................", "....................",
          "....................", "....................", "....................", "...................."}},
        // The line "&Yes" is 4 bytes but 3 cells: the fourth cell takes the next byte.
        {"a marker counts as a byte of the line", "&Yes no", {0, 0, 7, 3}, 1, 0x74,
         {"Yes ................", "no..................", "....................", "....................",
          "....................", "....................", "....................", "...................."}},
    };
    for (const LayoutCase& c : cases) {
        fill_video(BGCH, BG);
        // hotattr is the last argument here as in draw_centered_text, but leftalign comes before
        // it. Both are int16_t, so swapping them would compile without complaint.
        draw_wrapped_text(c.text, c.rect, 0x70, c.leftalign, c.hotattr);
        expect_rows(c);
    }
}

// ---- saved areas and inversion -------------------------------------------

void fill_pattern() {
    // The character repeats every 26 cells and the attribute every 251. These share no factor, so
    // a pair comes back only after 26 * 251 = 6526 cells, more than the 2000 of an 80 x 25 page. A
    // cell copied to the wrong place therefore cannot look right by chance.
    for (int32_t i = 0; i < video_cells(); ++i) {
        video_buffer[2 * i] = static_cast<uint8_t>('A' + i % 26);
        video_buffer[2 * i + 1] = static_cast<uint8_t>(i % 251);
    }
}

TEST_F(DrawTest, SaveAndRestoreRoundTrip) {
    fill_pattern();
    // 4000 bytes are 25 rows of 80 cells at two bytes each. The copy is needed because the page is
    // overwritten before the saved area is put back.
    std::vector<uint8_t> before(video_buffer, video_buffer + 4000);
    const Rect r{3, 5, 6, 12};  // 4 rows x 8 columns
    // The 4 x 8 cells need 64 bytes; the two extra ones stay 0xEE unless save_rect writes past its
    // end, which the check of saved[64] detects.
    std::vector<uint8_t> saved(2 * 4 * 8 + 2, 0xEE);
    save_rect(r, saved.data());
    // Row-major pairs of (character, attribute), no gaps, nothing past the end.
    EXPECT_EQ(saved[0], video_char(3, 5));
    EXPECT_EQ(saved[1], video_attr(3, 5));
    EXPECT_EQ(saved[2], video_char(3, 6));
    // One row of eight cells is 16 bytes, so byte 16 starts the second row. Byte 63 is the
    // attribute of the last cell, (6, 12).
    EXPECT_EQ(saved[16], video_char(4, 5));
    EXPECT_EQ(saved[63], video_attr(6, 12));
    EXPECT_EQ(saved[64], 0xEE);

    // Everything is changed to a blank in 0x07 first, so cells inside the rectangle can only match
    // through restore_rect, and a cell written outside it no longer reads as a blank in 0x07.
    fill_video(' ', 0x07);
    restore_rect(r, saved.data());
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            bool inside = row >= 3 && row <= 6 && col >= 5 && col <= 12;
            size_t i = 2 * (row * 80 + col);
            uint8_t want_ch = inside ? before[i] : ' ', want_attr = inside ? before[i + 1] : 0x07;
            // ASSERT rather than EXPECT, so that a shifted restore reports its first wrong cell
            // and stops instead of printing thousands.
            ASSERT_EQ(video_char(row, col), want_ch) << row << ", " << col;
            ASSERT_EQ(video_attr(row, col), want_attr) << row << ", " << col;
        }
    }
}

// The coordinates are signed in Rect but compared as unsigned, so a negative top or left becomes a
// very large number and the rectangle holds nothing. A negative bottom needs its own guard, as it
// would otherwise turn into a huge last row.
TEST_F(DrawTest, EmptyRectanglesCopyNothing) {
    const Rect cases[] = {
        {5, 0, 4, 3},    // bottom above top
        {0, 5, 3, 4},    // right left of left
        {5, 0, -1, 3},   // a negative bottom must not stretch to 65535 rows
        {-1, 0, 3, 3},   // unsigned: a negative top lies below every row
        {0, -2, 3, 3},
    };
    for (const Rect& r : cases) {
        // Much too small for a rectangle that was wrongly taken as large. save_rect would replace
        // the 0xEE bytes, and restore_rect would put them on the page.
        uint8_t guard[8];
        std::memset(guard, 0xEE, sizeof guard);
        save_rect(r, guard);
        restore_rect(r, guard);
        for (uint8_t b : guard) EXPECT_EQ(b, 0xEE) << r.top << " " << r.left << " " << r.bottom << " " << r.right;
        EXPECT_EQ(video_text(0, 0, 8), "........");
    }
}

// Corners belong to both a row and a column of the border, and in a rectangle one row high or one
// column wide opposite sides are the same cells. A cell inverted twice returns to its old
// attribute and would show as '-' in the map, so these shapes prove that no cell is visited twice.
TEST_F(DrawTest, InvertFrameInvertsTheBorderOnce) {
    struct Case {
        Rect rect;
        std::vector<std::string> map;  // area {0, 0, 5, 7}; i = inverted
    } cases[] = {
        {{1, 1, 4, 5}, {"--------", "-iiiii--", "-i---i--", "-i---i--", "-iiiii--", "--------"}},
        {{2, 1, 2, 5}, {"--------", "--------", "-iiiii--", "--------", "--------", "--------"}},
        {{1, 3, 4, 3}, {"--------", "---i----", "---i----", "---i----", "---i----", "--------"}},
        {{1, 1, 2, 2}, {"--------", "-ii-----", "-ii-----", "--------", "--------", "--------"}},
    };
    for (const Case& c : cases) {
        // Varied attributes make the test stronger than a uniform page: the inverse has to be
        // computed from the value in each cell, not written as a constant.
        fill_pattern();
        std::vector<uint8_t> before(video_buffer, video_buffer + 4000);
        invert_frame(c.rect);
        std::string map;
        for (int row = 0; row <= 5; ++row) {
            if (row) map += '\n';
            for (int col = 0; col <= 7; ++col) {
                uint8_t was = before[2 * (row * 80 + col) + 1];
                uint8_t now = video_attr(row, col);
                // '?' stands for an attribute that is neither the old one nor its inverse. No
                // expected map contains it, so a wrong value fails even in a cell that should have
                // been inverted.
                map += now == was ? '-' : (now == static_cast<uint8_t>(~was) ? 'i' : '?');
                EXPECT_EQ(video_char(row, col), before[2 * (row * 80 + col)]);
            }
        }
        EXPECT_EQ(map, join(c.map)) << c.rect.top << " " << c.rect.left << " " << c.rect.bottom << " " << c.rect.right;
        // Inverting again must bring back the whole page, characters included, which is how a
        // frame drawn this way can be removed without saving what was under it.
        invert_frame(c.rect);
        EXPECT_EQ(0, std::memcmp(video_buffer, before.data(), before.size())) << "twice is not the identity";
    }
}

// ---- fill and the BIOS-backed primitives --------------------------------

TEST_F(DrawTest, FillRectBlanksInTheAttribute) {
    // The first argument is the number of rows to scroll up, and 0 blanks the whole rectangle
    // instead. The map is read one cell beyond each side to catch an end taken as exclusive or a
    // row too many.
    fill_rect(0, 0x4F, {1, 2, 2, 4});
    EXPECT_EQ(video_text({0, 1, 3, 5}), ".....\n.   .\n.   .\n.....");
    EXPECT_EQ(video_attr_map({0, 1, 3, 5}, {{BG, '-'}, {0x4F, 'f'}}), "-----\n-fff-\n-fff-\n-----");
}

TEST_F(DrawTest, ScrollDownMovesRowsAndBlanksTheTop) {
    put_text(1, 0, "one", -1, 0x70, 0);
    put_text(2, 0, "two", -1, 0x70, 0);
    // Rows 1 to 3 move down by one within columns 0 to 2. What stood in row 3 is lost, "two" takes
    // its place, and the freed row 1 is blanked.
    scroll_rect_down(1, 0x07, 1, 0, 3, 2);
    EXPECT_EQ(video_text({1, 0, 3, 2}), "   \none\ntwo");
}

TEST_F(DrawTest, WriteAtCursorUsesTheCursorOfTheCursorPage) {
    // write_at_cursor takes no position, so the cursor has to be set first. From column 78 its
    // four cells go two to the end of row 3 and two to the start of row 4.
    bios_set_cursor_pos(0, 3, 78);
    write_at_cursor('z', 0x2A, 4);
    EXPECT_EQ(video_text(3, 76), "..zz");
    EXPECT_EQ(video_text(4, 0, 3), "zz.");
    EXPECT_EQ(video_attr(4, 1), 0x2A);
}

// ---- the pointer rule ------------------------------------------------------

struct Primitive {
    const char* name;
    // Takes no arguments so that the balance test can run any drawing call in the same loop.
    std::function<void()> draw;
};

// The balance test covers what is listed here, so a new drawing call needs an entry. Calls with a
// count appear with 0 as well, because an early return between hiding and showing the pointer
// would leave the count off by one.
std::vector<Primitive> every_primitive() {
    // Static, so the lambdas can use it without capturing it and it still exists when they run,
    // after this function has returned. It has room for a full 80 x 25 page.
    static uint8_t buf[2 * 80 * 25];
    return {
        {"fill_rect", [] { fill_rect(0, 0x07, 0, 0, 3, 3); }},
        {"scroll_rect_down", [] { scroll_rect_down(1, 0x07, 0, 0, 3, 3); }},
        {"write_at_cursor", [] { write_at_cursor('x', 0x07, 3); }},
        {"write_at_cursor 0", [] { write_at_cursor('x', 0x07, 0); }},
        {"put_chars", [] { put_chars(1, 1, 'x', 3); }},
        {"put_chars 0", [] { put_chars(1, 1, 'x', 0); }},
        {"put_attrs", [] { put_attrs(1, 1, 0x70, 3); }},
        {"put_cells", [] { put_cells(1, 1, 'x', 0x70, 3); }},
        {"put_text", [] { put_text(1, 1, "&ab", -1, 0x70, 0x74); }},
        {"put_text 0", [] { put_text(1, 1, "ab", 0, 0x70, 0); }},
        {"save_rect", [] { save_rect({0, 0, 3, 3}, buf); }},
        {"restore_rect", [] { restore_rect({0, 0, 3, 3}, buf); }},
        {"invert_cells", [] { invert_cells(0, 0, 5); }},
        {"invert_frame", [] { invert_frame({0, 0, 3, 3}); }},
        {"draw_frame", [] { draw_frame({0, 0, 3, 3}, 0x1F, FRAME_DOUBLE, FRAME_FILL); }},
        {"draw_centered_text", [] { draw_centered_text("a\nb", {0, 0, 3, 3}, 0x70, 0x74); }},
        {"draw_wrapped_text", [] { draw_wrapped_text("ab cd ef", {0, 0, 3, 3}, 0x70, 1, 0); }},
    };
}

TEST_F(DrawTest, PointerHidesAndShowsBalanceAroundEveryPrimitive) {
    // With no mouse driver there would be no hide count to upset and the loop would prove nothing,
    // so the test stops here instead of passing.
    ASSERT_TRUE(pc.mousedriver);
    use_screen(1);
    // 0 is a visible pointer, 2 one already hidden twice by a caller. Starting from 2 shows that a
    // primitive gives back the count it found and does not simply reset it to 0.
    for (int hidden : {0, 2}) {
        for (const Primitive& p : every_primitive()) {
            // Set again before each call, so one unbalanced primitive is reported under its own
            // name and does not make the ones after it fail.
            pc.mousehide = hidden;
            p.draw();
            EXPECT_EQ(pc.mousehide, hidden) << p.name;
        }
    }
}

// The driver's hide count is itself readable memory: used as the text or
// the restored cells, it shows what the count was while the primitive wrote.
// The pointer is hidden only when it stands on the cells drawn.
TEST_F(DrawTest, PointerIsHiddenWhileItsCellIsTouched) {
    ASSERT_TRUE(pc.mousedriver);
    // The first byte is 1 while the pointer is hidden once and 0 while it is not. It is read
    // during the drawing itself, so this pointer must refer to the live count and not to a copy.
    const char* count = reinterpret_cast<const char*>(&pc.mousehide);
    struct Case {
        int16_t row, col;  // of the pointer
        std::function<void()> draw;
        int16_t seenrow, seencol;
        // Not hidden looks different in the two calls. As text a count of 0 is an empty string, so
        // the cell keeps BGCH; restore_rect copies bytes without regard to their value, so the
        // cell receives character 0.
        uint8_t seen;  // the character written there
        const char* note;
    };
    // The pointer is placed on the cell drawn, then beside, below, left and right of it. Just the
    // first kind may give a 1; the neighbours catch a test for overlap that is one row or column
    // too generous.
    const Case cases[] = {
        {0, 0, [&] { put_text_cp437(0, 0, count, 1, 0x70, 0); }, 0, 0, 1, "text on the pointer"},
        {0, 1, [&] { put_text_cp437(0, 0, count, 1, 0x70, 0); }, 0, 0, BGCH, "text beside it: nothing hidden, nothing read"},
        {1, 0, [&] { restore_rect({1, 0, 1, 0}, reinterpret_cast<const uint8_t*>(count)); }, 1, 0, 1, "one cell"},
        {2, 0, [&] { restore_rect({1, 0, 1, 0}, reinterpret_cast<const uint8_t*>(count)); }, 1, 0, 0, "below it"},
        {5, 4, [&] { restore_rect({5, 4, 5, 4}, reinterpret_cast<const uint8_t*>(count)); }, 5, 4, 1, ""},
        {5, 3, [&] { restore_rect({5, 4, 5, 4}, reinterpret_cast<const uint8_t*>(count)); }, 5, 4, 0, "left of it"},
        {5, 5, [&] { restore_rect({5, 4, 5, 4}, reinterpret_cast<const uint8_t*>(count)); }, 5, 4, 0, "right of it"},
    };
    for (const Case& c : cases) {
        use_screen(1);
        fill_video(BGCH, BG);
        pc.mousehide = 0;
        // The pointer has to be in place, and the count at 0, before the draw, since the decision
        // to hide depends on where it stands at that moment.
        mouse_move_to(c.row, c.col);
        c.draw();
        EXPECT_EQ(video_char(c.seenrow, c.seencol), c.seen) << c.note;
        EXPECT_EQ(pc.mousehide, 0) << c.note;
    }
    // A run that passes the row's end goes on at the next row's start, and
    // hides the pointer there.
    use_screen(1);
    pc.mousehide = 0;
    mouse_move_to(4, 0);
    // The run covers (3, 79) and (4, 0), and the pointer stands on the second. The count must
    // already be 1 when the first character is read, so the whole run is checked against the
    // pointer before any of it is written.
    put_text_cp437(3, 79, count, 2, 0x70, 0);
    EXPECT_EQ(video_char(3, 79), 1);

    // Without a pointer in use nothing is hidden: the count stays 0, the text empty.
    use_screen(0);
    // The pointer is moved onto the very cell drawn, so position alone would call for hiding; what
    // prevents it is use_screen(0).
    mouse_move_to(2, 0);
    put_text_cp437(2, 0, count, 1, 0x70, 0);
    EXPECT_EQ(video_char(2, 0), BGCH);
}

// ---- writes that would leave the page ------------------------------------

// Everything of the emulated PC except the program's page must stay as it
// was: pages before and after it, the page's unused tail, the BIOS data.
struct GuardedPage {
    // A copy of the whole pc structure, not just of video memory, so a stray write into any other
    // part of it is found too.
    std::vector<uint8_t> pcbytes;
    size_t first, last;  // the page's cells within pc
    GuardedPage() {
        // video_buffer points into pc, so the difference is the page's offset there. The page must
        // be selected before a guard is made, since the offsets are not updated later.
        first = static_cast<size_t>(video_buffer - reinterpret_cast<uint8_t*>(&pc));
        last = first + 2 * static_cast<size_t>(video_cells());
        // The order matters: filling video memory would wipe the page, so fill_video comes after
        // it, and the snapshot comes last so that it includes both.
        std::memset(pc.colourmem.data(), 0xEE, pc.colourmem.size());
        std::memset(pc.monomem.data(), 0xEE, pc.monomem.size());
        fill_video(BGCH, BG);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&pc);
        pcbytes.assign(p, p + sizeof pc);
    }
    // Offset of the first changed byte outside the page, or -1.
    long changed_outside() const {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&pc);
        // Bytes from first up to but not including last are the page itself and may change.
        // Elsewhere even a lasting change to a count or cursor in pc is reported, so a primitive
        // has to leave such state as it found it.
        for (size_t i = 0; i < pcbytes.size(); ++i)
            if ((i < first || i >= last) && p[i] != pcbytes[i]) return static_cast<long>(i);
        return -1;
    }
};

// Split into a draw and a check so that the caller can inspect the rest of memory in between, and
// so that a primitive which simply draws nothing near an edge does not pass.
struct OutsideCase {
    const char* name;
    std::function<void()> draw;
    std::function<void()> check;  // what did land on the page
};

// The cases expect the cursor at (24, 78) of the page in use and a page freshly filled by
// GuardedPage; the caller sees to both.
std::vector<OutsideCase> outside_cases() {
    // Room for 40 x 40 cells; the largest restore below reads 20 rows of 40. A bigger rectangle
    // needs a bigger buffer, because restore_rect reads the cells that fall off the page from
    // wherever the rectangle places them.
    static uint8_t buf[2 * 40 * 40];
    std::memset(buf, 'r', sizeof buf);
    // Positions off the page still count. A run of 4 from (-1, 78) loses its first two cells and
    // puts the other two at (0, 0) and (0, 1). Eight centred lines in a single row start at (1 -
    // 8) / 2 = -3, so the last one, "h", lands in row 4. The 300 cells of centred w start 109
    // before column 0 of row 24 and run beyond the last cell.
    return {
        {"run starting above the page", [] { put_cells(-1, 78, 'x', 0x1F, 4); },
         [] { EXPECT_EQ(video_text(0, 0, 3), "xx."); }},
        {"run past the last cell", [] { put_cells(24, 78, 'x', 0x1F, 5); },
         [] { EXPECT_EQ(video_text(24, 77), ".xx"); }},
        {"chars past the last cell", [] { put_chars(24, 79, 'x', 300); }, [] { EXPECT_EQ(video_char(24, 79), 'x'); }},
        {"attrs past the last cell", [] { put_attrs(24, 79, 0x4E, 300); }, [] { EXPECT_EQ(video_attr(24, 79), 0x4E); }},
        {"invert past the last cell", [] { invert_cells(24, 70, 300); },
         [] { EXPECT_EQ(video_attr(24, 79), static_cast<uint8_t>(~BG)); }},
        {"text below the screen", [] { put_text(25, 0, "hello", -1, 0x70, 0); }, [] {}},
        {"text far away", [] { put_text(-3000, 32000, "hello", -1, 0x70, 0); }, [] {}},
        {"frame over the corner", [] { draw_frame({20, 70, 30, 90}, 0x1F, FRAME_DOUBLE, FRAME_FILL); },
         [] { EXPECT_EQ(sketch(video_text(20, 69, 3)), ".╔═"); }},
        {"frame above and left", [] { draw_frame({-4, -6, 2, 3}, 0x1F, FRAME_BLOCK, FRAME_FILL); },
         [] { EXPECT_EQ(sketch(video_text(2, 0, 5)), "▄▄▄█."); }},
        {"fill larger than the screen", [] { fill_rect(0, 0x07, {-5, -5, 40, 100}); },
         [] { EXPECT_EQ(video_text(24, 75), "     "); }},
        {"scroll larger than the screen", [] { scroll_rect_down(0, 0x07, -5, -5, 300, 300); },
         [] { EXPECT_EQ(video_text(0, 0, 2), "  "); }},
        {"restore over the bottom", [] { restore_rect({20, 60, 39, 99}, buf); },
         [] { EXPECT_EQ(video_text(24, 78), "rr"); }},
        {"restore above the top", [] { restore_rect({-10, 0, -1, 39}, buf); }, [] {}},
        {"centred text in a tiny rectangle", [] { draw_centered_text("a\nb\nc\nd\ne\nf\ng\nh", {0, 0, 0, 0}, 0x70, 0); },
         [] { EXPECT_EQ(video_text(4, 0, 1), "h"); }},
        {"wide centred text", [] { draw_centered_text(std::string(300, 'w').c_str(), {24, 40, 24, 40}, 0x70, 0); },
         [] { EXPECT_EQ(video_text(24, 79), "w"); }},
        {"wrapped text off the bottom", [] { draw_wrapped_text("one two three four", {23, 75, -1, 79}, 0x70, 1, 0); },
         [] { EXPECT_EQ(video_text(24, 75, 3), "two"); }},
        {"write at the cursor past the last cell", [] { write_at_cursor('x', 0x1F, 100); },
         [] { EXPECT_EQ(video_text(24, 77), ".xx"); }},
        {"inverted frame over the corner", [] { invert_frame({23, 78, 26, 81}); },
         [] { EXPECT_EQ(video_attr(23, 78), static_cast<uint8_t>(~BG)); }},
    };
}

TEST_F(DrawTest, WritesOutsideThePageAreDropped) {
    // The program on page 1, with page 0 before it and pages 2 to 7 after it.
    for (int page : {1, 0, 7}) {
        // The page is chosen before use_screen and before any guard, which takes its offsets from
        // video_buffer.
        set_video_page(static_cast<int16_t>(page));
        use_screen();
        // Set on the same page as the one drawn to, and before the guard takes its snapshot; done
        // later, the move itself could count as a change outside the page.
        bios_set_cursor_pos(static_cast<uint8_t>(page), 24, 78);
        for (const OutsideCase& c : outside_cases()) {
            // A new guard for each case refills the page and takes a new snapshot, so neither the
            // checks nor the comparison see what the previous case drew.
            GuardedPage guard;
            c.draw();
            EXPECT_EQ(guard.changed_outside(), -1) << c.name << " on page " << page;
            c.check();
        }
    }
}

// Without the fixture, because the machine here has to be a monochrome one and its row count must
// be changed before the screen is taken into use.
TEST(DrawMono, PageCutAtTheEndOfVideoMemory) {
    TestMachine m(true);
    // The BIOS data byte holds the number of rows less one, so 49 means 50. At 160 bytes a row
    // that asks for 8000 bytes, while 25.6 rows are 4096 bytes, or 2048 cells.
    set_bda_byte(BDA_ROWS, 49);  // 50 rows claimed, memory for 25.6
    use_screen();
    bios_set_cursor_pos(0, 24, 78);
    for (const OutsideCase& c : outside_cases()) {
        GuardedPage guard;
        c.draw();
        EXPECT_EQ(guard.changed_outside(), -1) << c.name;
    }
    // Refills the page, so the x found in row 25 comes from the run below and not from a case in
    // the loop.
    GuardedPage guard;
    // Of the 2000 cells asked for, 2048 - 25 * 80 = 48 exist, columns 0 to 47 of row 25. The x in
    // column 47 shows that the run reaches the last cell in memory, and the guard that it stops
    // there.
    put_cells(25, 0, 'x', 0x1F, 80 * 25);
    EXPECT_EQ(guard.changed_outside(), -1);
    EXPECT_EQ(video_text(25, 47, 1), "x");
}

}  // namespace
