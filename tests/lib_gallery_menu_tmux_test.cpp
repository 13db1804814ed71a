// The gallery's menus in a real terminal at 80 x 25 and at 120 x 40: F10
// opens File, Right opens Help, Enter on About shows its box, Esc closes
// the box, F10 and Esc twice leave the bar and the name field takes keys
// again; Alt+X ends with Cancel; clicks on Help and on About do the same.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/tmux.h"

namespace {

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

const std::string command = QZ_BINARY_DIR "/gallery; echo \"status=$?\"";
const std::string ABOUT = "Every control of the velm library in one dialog.";

// The 1-based column and row where text first shows, from a row on; {0, 0}
// when it does not.
std::pair<int, int> place_of(TmuxSession& t, const std::string& text, int fromrow = 1) {
    std::string s = t.capture();
    int row = 1;
    for (size_t at = 0; at < s.size(); ++row) {
        size_t end = s.find('\n', at);
        std::string line = s.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t col = line.find(text);
        if (row >= fromrow && col != std::string::npos) return {static_cast<int>(col) + 1, row};
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return {0, 0};
}

void click(TmuxSession& t, std::pair<int, int> at) {
    std::string cell = std::to_string(at.first) + ";" + std::to_string(at.second);
    t.send_bytes("\x1b[<0;" + cell + "M");
    pause_ms(50);
    t.send_bytes("\x1b[<0;" + cell + "m");
    pause_ms(200);
}

bool gone(TmuxSession& t, const std::string& text) {
    for (int i = 0; i < 100; ++i) {
        if (t.capture().find(text) == std::string::npos) return true;
        pause_ms(20);
    }
    return false;
}

TEST(GalleryMenuTmux, KeysOpenTheMenusAndAltXQuits) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    for (auto [rows, cols] : {std::pair{25, 80}, std::pair{40, 120}}) {
        SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
        TmuxSession t(command, rows, cols);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t.wait_for("Qz library gallery")) << t.capture();
        EXPECT_EQ(place_of(t, " File  Help").second, 1) << t.capture();
        EXPECT_EQ(place_of(t, "F10 Menu  Alt+X Quit").second, rows) << t.capture();
        t.send("F10");
        ASSERT_TRUE(t.wait_for("Alt+X")) << t.capture();
        EXPECT_EQ(place_of(t, "Quit", 2).second, 5) << t.capture();
        EXPECT_EQ(place_of(t, "Reset", 2).second, 3) << t.capture();
        t.send("Right");
        ASSERT_TRUE(t.wait_for("About")) << t.capture();
        EXPECT_TRUE(gone(t, "Reset")) << t.capture();
        t.send("Enter");
        ASSERT_TRUE(t.wait_for(ABOUT)) << t.capture();
        t.send("Escape");
        ASSERT_TRUE(gone(t, ABOUT)) << t.capture();
        pause_ms(300);
        t.send("F10");
        ASSERT_TRUE(t.wait_for("Reset")) << t.capture();
        // Apart, so that the terminal reads each Esc alone, not as Alt.
        t.send("Escape");
        ASSERT_TRUE(gone(t, "Reset")) << t.capture();
        pause_ms(300);
        t.send("Escape");
        pause_ms(300);
        t.send_literal("Zed");
        ASSERT_TRUE(t.wait_for("Zed")) << t.capture();
        t.send("M-x");
        ASSERT_TRUE(t.wait_for("status=0")) << t.capture();
        std::string out = t.capture();
        EXPECT_NE(out.find("result: Cancel"), std::string::npos) << out;
        EXPECT_NE(out.find("name: Zed"), std::string::npos) << out;
    }
}

TEST(GalleryMenuTmux, ClicksOnHelpAndAbout) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    for (auto [rows, cols] : {std::pair{25, 80}, std::pair{40, 120}}) {
        SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
        TmuxSession t(command, rows, cols);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t.wait_for("Qz library gallery")) << t.capture();
        std::pair<int, int> help = place_of(t, "Help");
        ASSERT_EQ(help.second, 1) << t.capture();
        click(t, help);
        ASSERT_TRUE(t.wait_for("About")) << t.capture();
        click(t, place_of(t, "About", 2));
        ASSERT_TRUE(t.wait_for(ABOUT)) << t.capture();
        t.send("Enter");
        ASSERT_TRUE(gone(t, ABOUT)) << t.capture();
        // The status line's hint quits as Alt+X does.
        click(t, place_of(t, "Alt+X Quit", rows));
        ASSERT_TRUE(t.wait_for("status=0")) << t.capture();
        EXPECT_NE(t.capture().find("result: Cancel"), std::string::npos) << t.capture();
    }
}

}  // namespace
