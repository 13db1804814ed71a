// The program played for real in a terminal: tmux, 80 x 25. The start-up
// window, then the game; keys of both players move their pieces; Esc then y
// ends it with status 0 and the terminal as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

// The top row of a well's piece (rows 2 to 21), or -1 when it shows none.
int piece_top(const Grid& g, int wellleft) {
    for (int r = 2; r <= 21; ++r)
        for (int c = wellleft; c < wellleft + 20; ++c)
            if (g.at(r, c)) return r;
    return -1;
}

// A time field (row 21, the left player's at column 29, the right's at 41)
// in seconds, or -1 when it shows no time.
int shown_seconds(TmuxSession& t, int col) {
    std::string hms = text_at(t.cells(), 21, col, 8);
    int h = 0, m = 0, s = 0;
    if (std::sscanf(hms.c_str(), "%d:%d:%d", &h, &m, &s) != 3) return -1;
    return h * 3600 + m * 60 + s;
}

void wait_seconds(TmuxSession& t, int col, int want) {
    for (int i = 0; i < 300 && shown_seconds(t, col) < want; ++i) pause(20);
    ASSERT_GE(shown_seconds(t, col), want) << t.capture();
}

std::string qz_command(const char* args = "") { return std::string(QZ_BINARY_DIR) + "/qz" + args; }

// Nothing runs unseen: behind the too-small notice the game stands still,
// its clock too, and keys typed meanwhile are dropped.
TEST(GameInTmux, HeldWhileTheTerminalIsTooSmall) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t(qz_command());
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("ESC     quit", 5000)) << t.capture();
    wait_seconds(t, 29, 1);
    Grid before = screen_grid(t);
    int left = shown_seconds(t, 29), right = shown_seconds(t, 41);
    t.tmux("resize-window -t 0 -x 60 -y 20");
    ASSERT_TRUE(t.wait_for("too small", 3000)) << t.capture();
    t.send_literal("aaaa");
    t.send("Escape");
    pause(5000);
    EXPECT_NE(t.capture().find("too small"), std::string::npos) << "no box behind the notice: " << t.capture();
    t.tmux("resize-window -t 0 -x 80 -y 25");
    ASSERT_TRUE(t.wait_for("ESC     quit", 3000)) << t.capture();
    Grid after = screen_grid(t);
    EXPECT_LE(shown_seconds(t, 29) - left, 1) << t.capture();
    EXPECT_LE(shown_seconds(t, 41) - right, 1);
    for (int well : {8, 50}) {
        EXPECT_EQ(piece_left(after, well), piece_left(before, well)) << "the keys were dropped, well " << well;
        // At most a second of play more: three rows at level 1.
        EXPECT_LE(piece_top(after, well) - piece_top(before, well), 3) << "well " << well << "\n" << t.capture(true);
        EXPECT_EQ(lower_half_cells(after, well), lower_half_cells(before, well)) << "nothing landed, well " << well;
    }
    EXPECT_EQ(t.capture().find("Are you sure"), std::string::npos) << "the Esc typed meanwhile was dropped";
    quit(t);
}

TEST(GameInTmux, RestartShowsTheNewGameAtOnce) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t(qz_command());
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("ESC     quit", 5000)) << t.capture();
    wait_seconds(t, 29, 2);
    t.send("r");
    ASSERT_TRUE(t.wait_for("want to restart?", 3000)) << t.capture();
    t.send("y");
    for (int i = 0; i < 100 && t.capture().find("restart?") != std::string::npos; ++i) pause(10);
    ASSERT_EQ(t.capture().find("restart?"), std::string::npos) << t.capture();
    EXPECT_EQ(text_at(t.cells(), 21, 29, 8), "00:00:00") << t.capture();
    EXPECT_EQ(text_at(t.cells(), 21, 41, 8), "00:00:00");
    quit(t);
}

// A paste is no command: bracketed, its letters move no piece and open no
// box, and a large one is dropped quickly, leaving the game playable.
TEST(GameInTmux, APasteIsNoCommand) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t(qz_command());
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("ESC     quit", 5000)) << t.capture();
    EXPECT_EQ(wait_piece_left(t, 8, 14), 14) << t.capture(true);
    t.tmux("set-buffer -- 'bhp r\nxd jkl , x\n'");
    t.tmux("paste-buffer -p -t 0");
    pause(300);
    std::string shown = t.capture();
    for (const char* box : {"About Qz", "Player", "paused", "restart?", "quit?"})
        EXPECT_EQ(shown.find(box), std::string::npos) << box << "\n" << shown;
    Grid g = screen_grid(t);
    EXPECT_EQ(piece_left(g, 8), 14) << "the left piece did not move";
    EXPECT_EQ(piece_left(g, 50), 56) << "nor the right one";
    EXPECT_EQ(lower_half_cells(g, 8) + lower_half_cells(g, 50), 0) << "nothing dropped";

    std::string file = "/tmp/qz-paste-" + std::to_string(getpid());
    {
        std::ofstream out(file);
        for (int i = 0; i < 100 * 1024 / 32; ++i) out << "ddddddddddddddd rrrrrrrr bhp xx\n";
    }
    t.tmux("load-buffer " + file);
    std::remove(file.c_str());
    auto start = std::chrono::steady_clock::now();
    t.tmux("paste-buffer -p -t 0");
    t.send("a");
    EXPECT_EQ(wait_piece_left(t, 8, 12), 12) << "the key after the paste moves the piece\n" << t.capture(true);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(ms, 1000) << "100 KB pasted";
    EXPECT_EQ(t.capture().find("restart?"), std::string::npos) << t.capture();
    quit(t);
}

}  // namespace
