// What a program writes reaches the terminal: each page shown goes through
// the terminal's encoder as the terminal device sends it, which looks only
// at the rows the page names as written (and at every row from 64 on). A
// write on any row of a tall screen, and the blank of a text mode set again
// at the size it already has, show on the terminal.
#include <gtest/gtest.h>

#include <string>

#include "screen/draw.h"
#include "screen/pc.h"
#include "screen/term_output.h"
#include "screen/video.h"
#include "tests/support/machine.h"

using namespace velm;

namespace {

// The terminal's side: every image the device is shown, encoded.
struct Terminal {
    TestMachine& m;
    TermOutput out;
    std::string bytes;

    explicit Terminal(TestMachine& machine) : m(machine) {
        m.dev.on_show = [this](MemoryDevice& d) {
            ScreenImage im{};
            im.cells = d.cells.data();
            im.rows = d.rows;
            im.cols = d.cols;
            im.currow = d.rows;  // hidden
            im.written = d.written;
            term_output_encode(out, im, bytes);
        };
    }
    ~Terminal() { m.dev.on_show = nullptr; }
    uint8_t char_at(int row, int col) const { return out.shown[2 * static_cast<size_t>(row * out.cols + col)]; }
};

// The drawing layer on the active page at the mode's size.
void draw_on_mode() {
    VideoState vs;
    get_video_state(&vs);
    set_screen(&vs, 0);
}

struct ShownRows : ::testing::Test {
    TestMachine m;
    ~ShownRows() override { video_reset(); }
};

TEST_F(ShownRows, AWriteOnAnyRowOfATallScreenReachesTheTerminal) {
    struct Case {
        int row, col, count;  // a run of cells from (row, col)
        const char* what;
    };
    const Case cases[] = {
        {0, 0, 1, "the first cell"},
        {62, 79, 1, "the last cell of row 62"},
        {63, 0, 1, "a cell of row 63"},
        {63, 79, 1, "the last cell of row 63"},
        {60, 0, 4 * 80, "rows 60 to 63 whole"},
        {62, 40, 80, "from row 62 into row 63"},
        {63, 40, 80, "from row 63 into row 64"},
        {64, 0, 1, "the first cell of row 64"},
        {99, 79, 1, "the last cell"},
    };
    set_video_page(1);
    ASSERT_TRUE(bios_set_text_size(100, 80));
    draw_on_mode();
    Terminal t(m);
    pc_show();
    ASSERT_EQ(t.out.rows, 100);
    char mark = 'A';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_cells(static_cast<int16_t>(c.row), static_cast<int16_t>(c.col), mark, 0x1F, static_cast<int16_t>(c.count));
        pc_show();
        int last = c.row * 80 + c.col + c.count - 1;
        EXPECT_EQ(t.char_at(c.row, c.col), mark) << "its first cell";
        EXPECT_EQ(t.char_at(last / 80, last % 80), mark) << "its last cell";
        ++mark;
    }
}

TEST_F(ShownRows, ATextModeSetAgainAtItsSizeShowsBlank) {
    struct Case {
        int rows, cols;
        const char* what;
    };
    const Case cases[] = {
        {25, 80, "80 x 25, in the adapter's own memory"},
        {100, 80, "80 x 100, in the large memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_video_page(1);
        ASSERT_TRUE(bios_set_text_size(c.rows, c.cols));
        draw_on_mode();
        Terminal t(m);
        put_cells(0, 0, 'X', 0x1F, 1);
        put_cells(static_cast<int16_t>(c.rows - 1), static_cast<int16_t>(c.cols - 1), 'Y', 0x1F, 1);
        pc_show();
        ASSERT_EQ(t.char_at(0, 0), 'X');
        ASSERT_EQ(t.char_at(c.rows - 1, c.cols - 1), 'Y');
        ASSERT_TRUE(bios_set_text_size(c.rows, c.cols));
        pc_show();
        EXPECT_EQ(t.char_at(0, 0), ' ') << "the first cell";
        EXPECT_EQ(t.char_at(c.rows - 1, c.cols - 1), ' ') << "the last cell";
    }
}

}  // namespace
