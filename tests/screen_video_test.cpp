// The video state read from the BIOS data area, the screen globals, the
// cursor services and the blink control.
#include <gtest/gtest.h>

#include "screen/draw.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "tests/support/machine.h"
#include "tests/support/screen_text.h"

using namespace velm;

namespace {

struct VideoTest : ::testing::Test {
    TestMachine m;
};

struct VideoMono : ::testing::Test {
    TestMachine m{true};
};

VideoState state_now() {
    VideoState s{};
    get_video_state(&s);
    return s;
}

TEST_F(VideoTest, ColourAdapterPageZero) {
    set_bda_byte(0x49, 7);  // the BIOS's mode byte says mode 7: the state still says 3
    VideoState s = state_now();
    EXPECT_EQ(s.segment, SEG_COLOUR);
    EXPECT_EQ(s.pagestart, 0);
    EXPECT_EQ(s.pagesize, 4096);
    EXPECT_EQ(s.mode, 3);
    EXPECT_EQ(s.mono, 0);
    EXPECT_EQ(s.columns, 80);
    EXPECT_EQ(s.rows, 25);
    EXPECT_EQ(s.page, 0);
}

TEST_F(VideoTest, PageSwitchMovesPageStartAndCursorPage) {
    set_video_page(1);
    VideoState s = state_now();
    EXPECT_EQ(s.page, 1);
    EXPECT_EQ(s.pagestart, 4096);
    EXPECT_EQ(video_page, 1);

    // The cursor services now act on page 1 and leave page 0's cursor alone.
    set_cursor_pos(5, 7);
    uint8_t row0 = 99, col0 = 99, row1 = 0, col1 = 0;
    bios_get_cursor(0, &row0, &col0);
    bios_get_cursor(1, &row1, &col1);
    EXPECT_EQ(row0, 0);
    EXPECT_EQ(col0, 0);
    EXPECT_EQ(row1, 5);
    EXPECT_EQ(col1, 7);
    int16_t row = -1, col = -1;
    get_cursor(&row, &col);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 7);
}

TEST_F(VideoTest, GetCursorGivesByteValuesAndSkipsAbsentDestinations) {
    bios_set_cursor_pos(0, 200, 250);
    int16_t row = -1, col = -1;
    get_cursor(&row, &col);
    EXPECT_EQ(row, 200);
    EXPECT_EQ(col, 250);
    get_cursor(nullptr, &col);
    get_cursor(&row, nullptr);
    EXPECT_EQ(row, 200);
}

TEST_F(VideoMono, MonochromeAdapter) {
    VideoState s = state_now();
    EXPECT_EQ(s.segment, SEG_MONO);
    EXPECT_EQ(s.mono, 1);
    // The single page cannot be left; the system notices by reading the state again.
    set_video_page(1);
    EXPECT_EQ(state_now().page, 0);
}

TEST_F(VideoTest, SetScreenPointsAtThePageAndTakesSizesFromTheBios) {
    set_video_page(2);
    VideoState s = state_now();
    s.columns = 40;  // the globals come from the BIOS data, not from the record
    s.rows = 10;
    set_screen(&s, 1);
    EXPECT_EQ(video_buffer, pc.colourmem.data() + 2 * 4096);
    EXPECT_EQ(video_columns, 80);
    EXPECT_EQ(video_rows, 25);
    EXPECT_EQ(mouse_active, 1);
    EXPECT_EQ(video_cells(), 2000);
}

TEST_F(VideoMono, SetScreenOnMonochromeMemory) {
    use_screen();
    EXPECT_EQ(video_buffer, pc.monomem.data());
    EXPECT_EQ(video_cells(), 2000);
}

TEST_F(VideoMono, PageRunningPastVideoMemoryIsCut) {
    // 50 rows of 80 would need 8000 bytes; the adapter has 4096.
    set_bda_byte(BDA_ROWS, 49);
    use_screen();
    EXPECT_EQ(video_rows, 50);
    EXPECT_EQ(video_cells(), 2048);

    // A page start beyond the segment leaves nothing to draw on.
    VideoState s = state_now();
    s.pagestart = 4096;
    set_screen(&s, 0);
    EXPECT_EQ(video_buffer, nullptr);
    EXPECT_EQ(video_cells(), 0);
    put_cells(0, 0, 'x', 0x1F, 10);  // dropped, not written anywhere
}

TEST_F(VideoTest, NoScreenBeforeSetScreen) { EXPECT_EQ(video_cells(), 0); }

TEST_F(VideoTest, CursorStyleFollowsInsertBit) {
    struct Case {
        uint16_t height;
        int16_t mode;
        uint8_t start, end;
    } cases[] = {
        {16, 0x00, 14, 15}, {16, 0x80, 8, 15}, {16, 0x20, 14, 15}, {16, 0xA0, 8, 15},
        {16, 0x7F, 14, 15}, {8, 0x00, 6, 7},   {8, 0x80, 4, 7},    {14, 0x80, 7, 13},
    };
    for (const Case& c : cases) {
        set_bda_word(BDA_CHARHEIGHT, c.height);
        set_cursor_style(c.mode);
        uint16_t shape = bda_word(BDA_CURSHAPE);
        EXPECT_EQ(shape >> 8, c.start) << "height " << c.height << " mode " << c.mode;
        EXPECT_EQ(shape & 0xFF, c.end) << "height " << c.height << " mode " << c.mode;
    }
}

TEST_F(VideoTest, ParkCursorGoesBelowTheScreen) {
    ui.screen_rows = 25;
    set_video_page(1);
    set_cursor_pos(3, 4);
    park_cursor();
    int16_t row = -1, col = -1;
    get_cursor(&row, &col);
    EXPECT_EQ(row, 25);
    EXPECT_EQ(col, 0);
    // The device is told that no cursor shows.
    pc_show();
    EXPECT_GE(m.dev.currow, m.dev.rows);
}

TEST_F(VideoTest, BlinkingOrBrightBackgrounds) {
    struct Case {
        int16_t bright;
        bool blink;
    } cases[] = {{1, false}, {0, true}, {0xFF, false}, {0x100, true}, {0x101, false}};
    for (const Case& c : cases) {
        set_blinking(c.bright);
        EXPECT_EQ(pc.blink, c.blink) << "bright " << c.bright;
        EXPECT_EQ((bda_byte(BDA_MODECTL) & MODECTL_BLINK) != 0, c.blink) << "bright " << c.bright;
    }
}

TEST_F(VideoTest, CursorShapeReachesTheDevice) {
    set_video_page(1);
    set_cursor_shape(3, 9);
    set_cursor_pos(2, 6);
    pc_show();
    EXPECT_EQ(m.dev.curstart, 3);
    EXPECT_EQ(m.dev.curend, 9);
    EXPECT_EQ(m.dev.currow, 2);
    EXPECT_EQ(m.dev.curcol, 6);
}

}  // namespace
