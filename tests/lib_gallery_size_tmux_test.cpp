// The gallery on a screen of the terminal's size: at 120 x 40 it fills
// every row and column, resized it follows (the dialog centred, the key
// help on the last row, the mouse on every cell), too small it shows the
// notice, and back again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/tmux.h"

namespace {

const std::string command = QZ_BINARY_DIR "/gallery; echo \"status=$?\"";
const std::u32string TITLE = U"Qz library gallery";

struct Place {
    int row = -1, col = -1;
};

Place find_cells(const TmuxCells& cells, const std::u32string& text) {
    for (int r = 0; r < static_cast<int>(cells.size()); ++r) {
        std::u32string row;
        for (const TmuxCell& c : cells[static_cast<size_t>(r)]) row += c.ch;
        size_t at = row.find(text);
        if (at != std::u32string::npos) return {r, static_cast<int>(at)};
    }
    return {};
}

// Trailing blanks kept: the background's colour reaches the last column.
TmuxCells whole_cells(TmuxSession& t) { return parse_cells(t.tmux("capture-pane -t 0 -p -e -N")); }

// The title where a 70 x 22 dialog centred between the menu bar and the
// key help of rows x cols has it: on its second row, centred in the bar
// over its columns 2-65.
Place title_at(int rows, int cols) {
    int top = 1 + (rows - 2 - 22) / 2, left = (cols - 70) / 2;
    return {top + 1, left + 2 + (64 - static_cast<int>(TITLE.size())) / 2};
}

const std::u32string HELP = U" Tab next  Alt+letter jump";

// Whether the whole screen of that size is painted: the title where the
// size puts it, every row, the menu bar on the top row, the background's
// colour in the corners between the bar and the key help, the key help on
// the last row to its last column, and also
// (when given). The title shows before the rows under it are written, so
// it alone says too little.
bool painted(const TmuxCells& cells, int rows, int cols, const std::u32string& also) {
    Place title = find_cells(cells, TITLE), want = title_at(rows, cols);
    if (title.row != want.row || title.col != want.col || static_cast<int>(cells.size()) < rows) return false;
    int desk = cell_at(cells, 1, 0).bg;
    if (desk == -1 || find_cells(cells, U" File  Help ").row != 0) return false;
    for (int r : {1, rows - 2})
        for (int c : {0, cols - 1})
            if (cell_at(cells, r, c).bg != desk) return false;
    if (find_cells(cells, HELP).row != rows - 1) return false;
    int help = cell_at(cells, rows - 1, 0).bg;
    if (help == desk || cell_at(cells, rows - 1, cols - 1).bg != help) return false;
    return also.empty() || find_cells(cells, also).row >= 0;
}

// Waits until the screen of that size is painted; the cells then.
TmuxCells wait_for_layout(TmuxSession& t, int rows, int cols, const std::u32string& also) {
    TmuxCells cells;
    for (int i = 0; i < 250; ++i) {
        cells = whole_cells(t);
        if (painted(cells, rows, cols, also)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return cells;
}

void expect_fills(TmuxSession& t, int rows, int cols, const std::u32string& also = U"") {
    SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
    TmuxCells cells = wait_for_layout(t, rows, cols, also);
    Place title = find_cells(cells, TITLE), want = title_at(rows, cols);
    ASSERT_EQ(title.row, want.row) << t.capture();
    ASSERT_EQ(title.col, want.col) << t.capture();
    // The menu bar on the top row; the background to every corner between
    // it and the key help, in its colour (not the terminal's default).
    EXPECT_EQ(find_cells(cells, U" File  Help ").row, 0) << t.capture();
    EXPECT_EQ(cell_at(cells, 0, cols - 1).bg, cell_at(cells, 0, 0).bg);
    TmuxCell desk = cell_at(cells, 1, 0);
    EXPECT_NE(desk.bg, -1);
    EXPECT_NE(desk.bg, cell_at(cells, 0, 0).bg);
    for (int r : {1, rows - 2})
        for (int c : {0, cols - 1}) {
            TmuxCell x = cell_at(cells, r, c);
            EXPECT_EQ(x.bg, desk.bg) << r << ", " << c;
        }
    // The key help on the last row, to its last column.
    EXPECT_EQ(find_cells(cells, HELP).row, rows - 1) << t.capture();
    TmuxCell help = cell_at(cells, rows - 1, 0);
    EXPECT_NE(help.bg, desk.bg);
    EXPECT_EQ(cell_at(cells, rows - 1, cols - 1).bg, help.bg);
}

TEST(GallerySizeTmux, FillsTheTerminalAndFollowsItsResizes) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t(command, 40, 120);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("Qz library gallery")) << t.capture();
    expect_fills(t, 40, 120);
    t.send_literal("Ada");
    for (auto [cols, rows] : {std::pair{100, 30}, std::pair{200, 60}, std::pair{80, 24}}) {
        t.tmux("resize-window -t 0 -x " + std::to_string(cols) + " -y " + std::to_string(rows));
        expect_fills(t, rows, cols, U"Ada");
        EXPECT_NE(t.capture().find("Ada"), std::string::npos) << "the name typed stays";
    }
    // The mouse reaches past column 80 and row 25: the fourth fruit of the
    // list, on the dialog's row 5 + 3, column 44, at 200 x 60.
    t.tmux("resize-window -t 0 -x 200 -y 60");
    expect_fills(t, 60, 200);
    int top = 1 + (60 - 2 - 22) / 2, left = (200 - 70) / 2;
    std::string at = std::to_string(left + 44 + 1) + ";" + std::to_string(top + 5 + 3 + 1);
    t.send_bytes("\x1b[<0;" + at + "M");
    t.send_bytes("\x1b[<0;" + at + "m");
    t.tmux("resize-window -t 0 -x 70 -y 20");
    // The notice's last line, so that the one before it is there too.
    ASSERT_TRUE(t.wait_for("this one is 70 x 20.")) << t.capture();
    EXPECT_NE(t.capture().find("gallery needs 80 x 24;"), std::string::npos) << t.capture();
    t.tmux("resize-window -t 0 -x 120 -y 40");
    expect_fills(t, 40, 120);
    t.send("Escape");
    ASSERT_TRUE(t.wait_for("status=0")) << t.capture();
    std::string out = t.capture();
    EXPECT_NE(out.find("result: Cancel"), std::string::npos) << out;
    EXPECT_NE(out.find("name: Ada"), std::string::npos) << out;
    EXPECT_NE(out.find("fruit: Banana"), std::string::npos) << out;
}

}  // namespace
