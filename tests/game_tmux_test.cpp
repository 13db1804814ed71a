// The program played for real in a terminal: tmux, 80 x 25. The start-up
// window, then the game; keys of both players move their pieces; Esc then y
// ends it with status 0 and the terminal as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/tmux.h"

namespace {

// A pane captured with colours, in the screen's cells, as rows that only
// know whether their background is coloured (anything but black or the
// default).
struct Grid {
    std::vector<std::vector<bool>> coloured;
    bool at(int row, int col) const {
        if (row < 0 || row >= static_cast<int>(coloured.size())) return false;
        const auto& r = coloured[row];
        return col >= 0 && col < static_cast<int>(r.size()) && r[col];
    }
};

// The screen's corner on the terminal: where the game is centred or cropped.
struct Corner {
    int top = 0, left = 0;
};

Grid screen_grid(TmuxSession& t, Corner at = {}) {
    Grid g;
    for (const auto& row : screen_cells(t.cells(), at.top, at.left)) {
        g.coloured.emplace_back();
        for (const TmuxCell& c : row) g.coloured.back().push_back(c.bg != -1 && c.bg != 0 && c.bg != 16);
    }
    return g;
}

// The leftmost screen column of a player's piece inside its well (rows 2 to
// 21), or -1 when the well shows none.
int piece_left(const Grid& g, int wellleft) {
    int best = -1;
    for (int r = 2; r <= 21; ++r)
        for (int c = wellleft; c < wellleft + 20; ++c)
            if (g.at(r, c) && (best < 0 || c < best)) best = c;
    return best;
}

std::string slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Coloured cells in the lower half of a well (rows 12 to 21): a dropped
// piece lands there, a new one starts at the top.
int lower_half_cells(const Grid& g, int wellleft) {
    int n = 0;
    for (int r = 12; r <= 21; ++r)
        for (int c = wellleft; c < wellleft + 20; ++c) n += g.at(r, c);
    return n;
}

int wait_piece_left(TmuxSession& t, int wellleft, int want, Corner at = {}) {
    int got = -1;
    for (int i = 0; i < 100; ++i) {
        got = piece_left(screen_grid(t, at), wellleft);
        if (got == want) return got;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return got;
}

TEST(GameInTmux, PlayedForReal) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    std::string dir = "/tmp/qz-tmux-" + std::to_string(getpid());
    std::string qz = std::string(QZ_BINARY_DIR) + "/qz";
    ASSERT_EQ(access(qz.c_str(), X_OK), 0) << qz << " is not built";
    std::string cmd = "mkdir -p " + dir + "; stty -g > " + dir + "/before; echo USER-SCREEN-MARK; " + qz +
                      "; s=$?; stty -g > " + dir + "/after; (exit $s)";
    TmuxSession t(cmd);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("Version 1.01", 5000)) << t.capture();
    EXPECT_NE(t.capture().find("A 2-player Quarna clone game"), std::string::npos);
    ASSERT_TRUE(t.wait_for("ESC     quit", 5000)) << t.capture();
    std::string screen = t.capture();
    EXPECT_EQ(screen.find("Version 1.01"), std::string::npos) << "the start-up window is gone";
    for (const char* s : {"Level", "Height", "Rows", "RPM", "00:00:0", "P      pause", "B   about Qz"})
        EXPECT_NE(screen.find(s), std::string::npos) << s;

    // Both new pieces start at board column 3.
    EXPECT_EQ(wait_piece_left(t, 8, 14), 14) << t.capture(true);
    EXPECT_EQ(wait_piece_left(t, 50, 56), 56);
    t.send("a");
    t.send("a");
    t.send("l");
    EXPECT_EQ(wait_piece_left(t, 8, 10), 10) << "A moves the left piece";
    EXPECT_EQ(wait_piece_left(t, 50, 58), 58) << "L moves the right piece";
    t.send("Right");
    EXPECT_EQ(wait_piece_left(t, 50, 60), 60) << "the arrow moves the right piece";
    EXPECT_EQ(piece_left(screen_grid(t), 8), 10) << "and not the left one";

    // Input that is no key leaves the game alone: a CSI with parameters and
    // rxvt's Shift+Down final (which carries none), and a late colour answer
    // whose letters would ask to restart (r), open the About box (b).
    t.send_bytes("\x1b[12;3b\x1b]11;rgb:bbbb/bbbb/bbbb\x1b\\");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string shown = t.capture();
    EXPECT_EQ(shown.find("About Qz"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("restart?"), std::string::npos) << shown;
    Grid g = screen_grid(t);
    EXPECT_EQ(lower_half_cells(g, 50), 0) << "the right piece did not drop: " << t.capture(true);
    EXPECT_EQ(piece_left(g, 50), 60) << "nor move";

    t.send("Escape");
    ASSERT_TRUE(t.wait_for("Are you sure you want to quit?", 3000)) << t.capture();
    t.send("y");
    EXPECT_EQ(t.wait_exit(5000), 0);
    EXPECT_TRUE(t.wait_for("USER-SCREEN-MARK", 2000)) << "the main screen is back: " << t.capture();
    EXPECT_EQ(t.capture().find("ESC     quit"), std::string::npos);
    std::string before = slurp(dir + "/before"), after = slurp(dir + "/after");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(after, before) << "terminal modes restored";
    if (std::system(("rm -rf " + dir).c_str()) != 0) ADD_FAILURE() << "cleanup";
}

TEST(GameInTmux, MouseSteersTheRightPieceWithMouseMode) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t(std::string(QZ_BINARY_DIR) + "/qz -m");
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("ESC     quit", 5000)) << t.capture();
    EXPECT_EQ(wait_piece_left(t, 50, 56), 56);
    // SGR reports, 1-based: a move with no button at row 12, column 40.
    t.send_bytes("\x1b[<35;41;13M");
    EXPECT_EQ(wait_piece_left(t, 50, 54), 54) << "one column per move report";
    t.send_bytes("\x1b[<35;42;13M");
    EXPECT_EQ(wait_piece_left(t, 50, 52), 52);
    EXPECT_EQ(piece_left(screen_grid(t), 8), 14) << "the left piece stays";
    t.send("Escape");
    ASSERT_TRUE(t.wait_for("Are you sure you want to quit?", 3000)) << t.capture();
    t.send("y");
    EXPECT_EQ(t.wait_exit(5000), 0);
}

// SGR mouse reports at a terminal cell (0-based here, 1-based on the wire).
std::string sgr_at(int code, int row, int col, char final) {
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + final;
}

void click(TmuxSession& t, int row, int col) {
    t.send_bytes(sgr_at(0, row, col, 'M'));
    t.send_bytes(sgr_at(0, row, col, 'm'));
}

// The text of a screen row as ASCII ('?' for anything else).
std::string text_at(const TmuxCells& cells, int row, int col, int n) {
    std::string s;
    for (int c = col; c < col + n; ++c) {
        char32_t ch = cell_at(cells, row, c).ch;
        s += ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return s;
}

// The same picture: a blank's foreground shows nowhere (full blocks go out
// as blanks in whatever foreground is set).
bool same_cells(const TmuxCells& a, const TmuxCells& b) {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            TmuxCell x = cell_at(a, r, c), y = cell_at(b, r, c);
            if (x.ch != y.ch || (x.ch != U' ' && x.fg != y.fg) || x.bg != y.bg) return false;
        }
    return true;
}

// The Quit box answered No by the mouse: its No button, labelled at screen
// row 14, columns 45-46, is clicked on its top edge, row 13, so that a
// report taken one row off misses it. The game goes on.
void quit_box_answered_no(TmuxSession& t, Corner at) {
    t.send("Escape");
    ASSERT_TRUE(t.wait_for("Are you sure you want to quit?", 3000)) << t.capture();
    EXPECT_EQ(text_at(screen_cells(t.cells(), at.top, at.left), 14, 45, 2), "No") << t.capture();
    click(t, at.top + 13, at.left + 45);
    for (int i = 0; i < 100 && t.capture().find("Are you sure") != std::string::npos; ++i) t.wait_exit(20);
    EXPECT_EQ(t.capture().find("Are you sure"), std::string::npos) << "No closes the box\n" << t.capture();
    EXPECT_EQ(t.wait_exit(200), -1) << "and the game goes on";
}

// A move of the mouse to screen row 12, columns 40 and 41: the right
// player's piece, at columns 56-57, follows one column per report.
void piece_follows_the_mouse(TmuxSession& t, Corner at) {
    EXPECT_EQ(wait_piece_left(t, 50, 56, at), 56) << t.capture();
    t.send_bytes(sgr_at(35, at.top + 12, at.left + 40, 'M'));
    EXPECT_EQ(wait_piece_left(t, 50, 54, at), 54);
    t.send_bytes(sgr_at(35, at.top + 12, at.left + 41, 'M'));
    EXPECT_EQ(wait_piece_left(t, 50, 52, at), 52);
}

void quit(TmuxSession& t) {
    t.send("Escape");
    ASSERT_TRUE(t.wait_for("Are you sure you want to quit?", 3000)) << t.capture();
    t.send("y");
    EXPECT_EQ(t.wait_exit(5000), 0);
}

TEST(GameInTmux, CentredInALargerTerminal) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t(std::string(QZ_BINARY_DIR) + "/qz -m");
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("ESC     quit", 5000)) << t.capture();
    t.send("p");  // paused, nothing moves while the screen is compared
    ASSERT_TRUE(t.wait_for("Game paused.", 3000)) << t.capture();
    TmuxCells small = t.cells();

    t.tmux("resize-window -t 0 -x 120 -y 40");
    const Corner at{7, 20};
    TmuxCells big;
    for (int i = 0; i < 150; ++i) {
        big = t.cells();
        if (same_cells(screen_cells(big, at.top, at.left), small)) break;
        t.wait_exit(20);
    }
    EXPECT_TRUE(same_cells(screen_cells(big, at.top, at.left), small)) << "cell for cell\n" << t.capture();
    int stray = 0;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 120; ++c) {
            if (r >= at.top && r < at.top + 25 && c >= at.left && c < at.left + 80) continue;
            TmuxCell x = cell_at(big, r, c);
            if (x.ch != U' ' || x.fg != -1 || x.bg != -1) ++stray;
        }
    EXPECT_EQ(stray, 0) << "around the screen: blanks in the default colours";

    t.send("Enter");
    piece_follows_the_mouse(t, at);
    quit_box_answered_no(t, at);
    quit(t);
}

// 80 x 24, the usual size of a new terminal, and 80 x 23, what tmux's
// status line leaves of it: the game's window and shadow, rows 1-23, fit.
void play_cropped(int rows) {
    TmuxSession t(std::string(QZ_BINARY_DIR) + "/qz -m", rows, 80);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("ESC     quit", 5000)) << t.capture();
    const Corner at{-1, 0};  // screen row 1 on the terminal's first
    // The game's window whole: its frame, its texts, its shadow.
    TmuxCells cells = screen_cells(t.cells(), at.top, at.left);
    // The frame's full blocks are blanks on their colour: white, dark grey.
    EXPECT_EQ(cell_at(cells, 1, 5).ch, U' ');
    EXPECT_EQ(cell_at(cells, 1, 5).bg, 231);
    EXPECT_EQ(cell_at(cells, 1, 72).ch, U'▄');
    EXPECT_EQ(cell_at(cells, 22, 5).ch, U'▀');
    EXPECT_EQ(cell_at(cells, 22, 72).ch, U' ');
    EXPECT_EQ(cell_at(cells, 22, 72).bg, 240);
    EXPECT_EQ(text_at(cells, 15, 33, 12), "ESC     quit");
    EXPECT_EQ(text_at(cells, 19, 33, 12), "B   about Qz");
    for (int c : {7, 74})
        EXPECT_EQ(cell_at(cells, 23, c).bg, 16) << "the shadow at column " << c;
    EXPECT_NE(cell_at(cells, 23, 75).bg, 16) << "the background beside it";

    piece_follows_the_mouse(t, at);
    quit_box_answered_no(t, at);
    if (rows == 23) {
        t.tmux("resize-window -t 0 -x 60 -y 20");
        EXPECT_TRUE(t.wait_for("qz needs 70 x 23;", 3000)) << t.capture();
        EXPECT_NE(t.capture().find("this one is 60 x 20."), std::string::npos) << t.capture();
        t.tmux("resize-window -t 0 -x 80 -y 23");
        EXPECT_TRUE(t.wait_for("ESC     quit", 3000)) << t.capture();
    }
    quit(t);
}

TEST(GameInTmux, PlaysAt80x24) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    play_cropped(24);
}

TEST(GameInTmux, PlaysAt80x23AndAsksForThatSizeBelowIt) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    play_cropped(23);
}

}  // namespace
