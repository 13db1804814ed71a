// The window system taking over a real terminal and giving it back: tmux,
// 80 x 25. While it runs, the background pattern shows in its colours on
// the alternate screen with mouse reporting on; after a key the pane is on
// its main screen again, the user's text intact, the cursor visible and
// mouse reporting off.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tmux.h"

namespace {

std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The escape sequences before the first visible character of a line.
std::string leading_sgr(const std::string& line) {
    size_t i = 0;
    while (i + 1 < line.size() && line[i] == '\x1b' && line[i + 1] == '[') {
        size_t end = line.find('m', i);
        if (end == std::string::npos) break;
        i = end + 1;
    }
    return line.substr(0, i);
}

std::string flags(TmuxSession& t) {
    std::string s = t.tmux("display -p -t 0 '#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag}'");
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

TEST(UiTmux, StartShowsTheBackgroundAndStopGivesTheTerminalBack) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t("printf 'user text here\\n'; " QZ_BINARY_DIR "/uistartstop");
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for(":)      :|      (:")) << t.capture();

    // The pattern of the background class: light grey on cyan (37h), rows
    // of pairs eight columns apart, every other row, shifted by two per row.
    std::vector<std::string> plain = lines(t.capture());
    ASSERT_GE(plain.size(), 3u);
    EXPECT_EQ(plain[0].substr(0, 20), ":)      :|      (:  ");
    EXPECT_EQ(plain[1].find_first_not_of(' '), std::string::npos) << plain[1];
    EXPECT_EQ(plain[2].substr(0, 8), "    (:  ");
    EXPECT_EQ(plain[0].find("user text"), std::string::npos);
    std::vector<std::string> coloured = lines(t.capture(true));
    ASSERT_FALSE(coloured.empty());
    // tmux has 256 colours: light grey is index 248, cyan 37.
    std::string sgr = leading_sgr(coloured[0]);
    EXPECT_NE(sgr.find("38;5;248"), std::string::npos) << coloured[0].substr(0, 30);
    EXPECT_NE(sgr.find("48;5;37"), std::string::npos) << coloured[0].substr(0, 30);
    EXPECT_EQ(flags(t), "1 0 1 1") << "alternate screen, cursor hidden, mouse reporting on (SGR)";

    t.send("x");
    ASSERT_EQ(t.wait_exit(5000), 0) << t.capture();
    std::vector<std::string> after = lines(t.capture());
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0], "user text here");
    EXPECT_EQ(after[1], "stopped");
    EXPECT_EQ(flags(t), "0 1 0 0") << "main screen, cursor visible, mouse reporting off";
}

}  // namespace
