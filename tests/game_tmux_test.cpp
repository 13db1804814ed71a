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

// A pane captured with colours, as rows of cells that only know whether
// their background is coloured (anything but black or the default).
struct Grid {
    std::vector<std::vector<bool>> coloured;
    bool at(int row, int col) const {
        if (row < 0 || row >= static_cast<int>(coloured.size())) return false;
        const auto& r = coloured[row];
        return col >= 0 && col < static_cast<int>(r.size()) && r[col];
    }
};

Grid parse_capture(const std::string& text) {
    Grid g;
    std::vector<bool> row;
    bool bg = false;
    for (size_t i = 0; i < text.size();) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == '\n') {
            g.coloured.push_back(row);
            row.clear();
            ++i;
            continue;
        }
        if (ch == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = text.find_first_of("ABCDEFGHJKSTfmhlsu", i + 2);
            if (end == std::string::npos) break;
            if (text[end] == 'm') {
                std::vector<int> ps;
                std::stringstream ss(text.substr(i + 2, end - i - 2));
                std::string item;
                while (std::getline(ss, item, ';')) ps.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
                if (ps.empty()) ps.push_back(0);
                for (size_t k = 0; k < ps.size(); ++k) {
                    int p = ps[k];
                    if (p == 0 || p == 49) bg = false;
                    else if (p >= 41 && p <= 47) bg = true;
                    else if (p == 40) bg = false;
                    else if (p >= 100 && p <= 107) bg = true;
                    else if ((p == 38 || p == 48) && k + 1 < ps.size()) {
                        bool isbg = p == 48;
                        if (ps[k + 1] == 5 && k + 2 < ps.size()) {
                            if (isbg) bg = ps[k + 2] != 0 && ps[k + 2] != 16;
                            k += 2;
                        } else if (ps[k + 1] == 2 && k + 4 < ps.size()) {
                            if (isbg) bg = ps[k + 2] + ps[k + 3] + ps[k + 4] > 0;
                            k += 4;
                        }
                    }
                }
            }
            i = end + 1;
            continue;
        }
        // One cell per UTF-8 character.
        size_t len = ch < 0x80 ? 1 : ch < 0xE0 ? 2 : ch < 0xF0 ? 3 : 4;
        row.push_back(bg);
        i += len;
    }
    if (!row.empty()) g.coloured.push_back(row);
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

int wait_piece_left(TmuxSession& t, int wellleft, int want) {
    int got = -1;
    for (int i = 0; i < 100; ++i) {
        got = piece_left(parse_capture(t.capture(true)), wellleft);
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
    EXPECT_EQ(piece_left(parse_capture(t.capture(true)), 8), 10) << "and not the left one";

    // Input that is no key leaves the game alone: a CSI with parameters and
    // rxvt's Shift+Down final (which carries none), and a late colour answer
    // whose letters would ask to restart (r), open the About box (b).
    t.send_bytes("\x1b[12;3b\x1b]11;rgb:bbbb/bbbb/bbbb\x1b\\");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string shown = t.capture();
    EXPECT_EQ(shown.find("About Qz"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("restart?"), std::string::npos) << shown;
    Grid g = parse_capture(t.capture(true));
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
    EXPECT_EQ(piece_left(parse_capture(t.capture(true)), 8), 14) << "the left piece stays";
    t.send("Escape");
    ASSERT_TRUE(t.wait_for("Are you sure you want to quit?", 3000)) << t.capture();
    t.send("y");
    EXPECT_EQ(t.wait_exit(5000), 0);
}

}  // namespace
