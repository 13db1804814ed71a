// Text modes of other sizes: the BIOS data of each, pages in the memory
// behind the segment up to the last cell, the modes set_video_mode knows,
// and the mouse's virtual screen that goes with the mode.
#include <gtest/gtest.h>

#include "screen/draw.h"
#include "screen/mouse.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "tests/support/machine.h"

using namespace velm;

namespace {

// Checks how a text size, set directly or through a video mode, spreads through the machine. A
// size is set first, then the tests read back the BIOS data words, the segment memory behind the
// pages, the picture on the test device and the mouse position. The fixture builds a new machine
// for each test, and the screen calls are free functions that work on shared state, so the order
// of calls within a test matters.
struct TextMode : ::testing::Test {
    TestMachine m;
};

// A page is two bytes a cell, rounded up to a multiple of 256: 25 x 80 needs 4000 and gets 4096,
// while 24 x 80 needs exactly 3840. The size must fit a 16-bit word, so 128 x 255 passes at 65280
// and 128 x 256 fails at 65536.
TEST_F(TextMode, EverySizeGetsItsPageSizeAndTwoPagesThatHoldEveryCell) {
    struct Case {
        int rows, cols;
        bool ok;
        int pagesize;
    };
    const Case cases[] = {
        {25, 80, true, 4096},   {24, 80, true, 3840},     {43, 132, true, 11520}, {60, 200, true, 24064},
        {100, 255, true, 51200}, {128, 255, true, 65280}, {1, 1, true, 256},      {129, 255, false, 0},
        {128, 256, false, 0},   {0, 80, false, 0},        {25, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        // Without the reset, a refused size would show the previous case's values instead of 80 x
        // 25.
        pc_reset();
        EXPECT_EQ(bios_set_text_size(c.rows, c.cols), c.ok);
        if (!c.ok) {
            EXPECT_EQ(bda_word(BDA_COLUMNS), 80);
            EXPECT_EQ(bda_byte(BDA_ROWS), 24);
            continue;
        }
        EXPECT_EQ(bda_word(BDA_COLUMNS), c.cols);
        EXPECT_EQ(bda_byte(BDA_ROWS), c.rows - 1);
        EXPECT_EQ(bda_word(BDA_PAGESIZE), c.pagesize);
        EXPECT_GE(pc_pages(), 2);
        set_video_page(1);
        VideoState vs{};
        get_video_state(&vs);
        EXPECT_EQ(vs.page, 1);
        EXPECT_EQ(vs.pagestart, c.pagesize);
        EXPECT_EQ(vs.columns, c.cols);
        EXPECT_EQ(vs.rows, c.rows);
        // Page 1 must be active before the state is read, since the drawing layer takes its page
        // from vs.
        set_screen(&vs, 0);
        EXPECT_EQ(video_cells(), c.rows * c.cols);
        // The last cell of the program's page, through the drawing layer.
        put_cells(static_cast<int16_t>(c.rows - 1), static_cast<int16_t>(c.cols - 1), 'Z', 0x1E, 1);
        // For 128 x 255 this offset is 65280 + 65278 = 130558, well past 64K, so it must not be
        // held in 16 bits.
        const uint8_t* last = pc_segment(SEG_COLOUR) + c.pagesize + 2 * (c.rows * c.cols - 1);
        EXPECT_EQ(last[0], 'Z');
        EXPECT_EQ(last[1], 0x1E);
        pc_show();
        EXPECT_EQ(m.dev.rows, c.rows);
        EXPECT_EQ(m.dev.cols, c.cols);
        EXPECT_EQ(m.dev.char_at(c.rows - 1, c.cols - 1), 'Z');
        set_video_page(0);
    }
}

// Two pages of 43 x 132 take 23040 bytes and fit; two of 60 x 200 take 48128 and get a separate
// block of just that size.
TEST_F(TextMode, TheAdaptersOwnMemoryServesWhileTwoPagesFitInIt) {
    ASSERT_TRUE(bios_set_text_size(43, 132));
    EXPECT_EQ(pc_segment(SEG_COLOUR), pc.colourmem.data());
    EXPECT_EQ(pc_pages(), 2);
    ASSERT_TRUE(bios_set_text_size(60, 200));
    EXPECT_NE(pc_segment(SEG_COLOUR), pc.colourmem.data());
    EXPECT_EQ(pc_segment_size(SEG_COLOUR), 2u * 24064);
    ASSERT_TRUE(bios_set_text_size(25, 80));
    EXPECT_EQ(pc_segment(SEG_COLOUR), pc.colourmem.data());
    EXPECT_EQ(pc_pages(), PC_PAGES);
}

TEST_F(TextMode, ANewSizeKeepsTheActivePageAndBlanksEveryPage) {
    set_video_page(1);
    // Marks the old page 1, so the blanking check below has something that must disappear.
    pc_segment(SEG_COLOUR)[PC_PAGESIZE] = 'Q';
    ASSERT_TRUE(bios_set_text_size(30, 100));
    EXPECT_EQ(bda_byte(BDA_PAGE), 1);
    EXPECT_EQ(bda_word(BDA_PAGESTART), 6144);
    EXPECT_TRUE(m.dev.entered) << "still the program's screen";
    const uint8_t* mem = pc_segment(SEG_COLOUR);
    for (size_t i = 0; i < pc_segment_size(SEG_COLOUR); i += 2) {
        ASSERT_EQ(mem[i], ' ') << i;
        ASSERT_EQ(mem[i + 1], 0x07) << i;
    }
}

// The limit depends on the active page as well as the size: 7 * 24064 = 168448 does not fit the
// page start word, 7 * 6144 = 43008 does.
TEST_F(TextMode, APageThatWouldNotExistRefusesTheSize) {
    set_video_page(7);
    EXPECT_FALSE(bios_set_text_size(60, 200)) << "page 7 of 24064 bytes starts past a word";
    EXPECT_TRUE(bios_set_text_size(30, 100));
    EXPECT_EQ(bda_word(BDA_PAGESTART), 7 * 6144);
}

TEST(TextModeMono, TheMonochromeAdapterHasOnly80x25) {
    TestMachine m(true);
    EXPECT_FALSE(bios_set_text_size(43, 132));
    EXPECT_EQ(bda_word(BDA_COLUMNS), 80);
    set_video_mode(3);  // a colour mode: not on this adapter
    set_video_mode(7);
    EXPECT_EQ(bda_word(BDA_COLUMNS), 80);
    EXPECT_EQ(bda_byte(BDA_ROWS), 24);
}

TEST_F(TextMode, SetVideoModeTakesItsArgument) {
    struct Case {
        int mode, cols;
    };
    // 0x13 is a graphics mode and 7 the monochrome one: the colour adapter keeps what it had.
    const Case cases[] = {{0, 40}, {3, 80}, {1, 40}, {2, 80}, {0x13, 80}, {7, 80}};
    // The order of the cases counts: 0x13 and 7 expect 80 columns only because mode 2 ran just
    // before them.
    for (const Case& c : cases) {
        set_video_mode(static_cast<int16_t>(c.mode));
        EXPECT_EQ(bda_word(BDA_COLUMNS), c.cols) << "mode " << c.mode;
        EXPECT_EQ(bda_byte(BDA_ROWS), 24);
        EXPECT_EQ(bda_byte(BDA_PAGE), 0);
    }
    set_video_page(1);
    set_video_mode(3);
    EXPECT_EQ(bda_byte(BDA_PAGE), 0) << "a mode set shows page 0";
}

TEST_F(TextMode, TheMousesVirtualScreenIsEightPixelsACellOfTheMode) {
    struct Case {
        int rows, cols;
    };
    for (Case c : {Case{25, 80}, Case{43, 132}, Case{128, 255}}) {
        SCOPED_TRACE(c.cols);
        ASSERT_TRUE(bios_set_text_size(c.rows, c.cols));
        int33_reset();
        // The last cell is reached, a pixel past it is not.
        m.dev.mouse(MOUSE_COND_MOVE, 0, static_cast<int16_t>(c.rows - 1), static_cast<int16_t>(c.cols - 1));
        // The result is ignored; the call polls the input so that the queued mouse event is taken
        // in before the position is read.
        bios_key_waiting();
        uint16_t b, x, y;
        int33_state(&b, &x, &y);
        // A cell reports its top left pixel: column 254 gives x = 2032.
        EXPECT_EQ(x, (c.cols - 1) * 8);
        EXPECT_EQ(y, (c.rows - 1) * 8);
        m.dev.mouse(MOUSE_COND_MOVE, 0, static_cast<int16_t>(c.rows + 3), static_cast<int16_t>(c.cols + 3));
        bios_key_waiting();
        int33_state(&b, &x, &y);
        // Past the edge the pointer stops at the last pixel, 2039 for 255 columns, not at the last
        // cell's first pixel, 2032.
        EXPECT_EQ(x, c.cols * 8 - 1);
        EXPECT_EQ(y, c.rows * 8 - 1);
        // 60000 would be negative as a signed 16-bit number and end at 0; it must count as
        // unsigned and stop at the far edge.
        int33_move(60000, 60000);
        int33_state(&b, &x, &y);
        EXPECT_EQ(x, c.cols * 8 - 1);
        EXPECT_EQ(y, c.rows * 8 - 1);
    }
    // A smaller mode pulls the pointer in.
    ASSERT_TRUE(bios_set_text_size(25, 80));
    uint16_t b, x, y;
    // The pointer was left at 2039, 1023 by the 128 x 255 case, and no reset, move or poll comes
    // between the size change and this read.
    int33_state(&b, &x, &y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 199);
}

}  // namespace
