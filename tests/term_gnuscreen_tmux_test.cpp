// Inside GNU screen (run in tmux): screen holds a lone Esc back while any
// mouse reporting is on, so there the programs leave the mouse off unless
// asked for it, and Esc answers at once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/tmux.h"

namespace {

bool screen_available() { return std::system("command -v screen >/dev/null 2>&1") == 0; }

// A private screen: its own socket folder, no user settings, and no
// detaching when tmux goes away (a detached session would live on).
struct Screen {
    std::string dir = "/tmp/qz-screen-" + std::to_string(getpid());
    Screen() {
        mkdir(dir.c_str(), 0700);
        std::ofstream(dir + "/rc") << "autodetach off\nstartup_message off\n";
    }
    ~Screen() {
        if (std::system(("rm -rf " + dir).c_str()) != 0) ADD_FAILURE() << "cleanup";
    }
    // command is run by sh inside screen; it must hold no single quote.
    std::string run(const std::string& command) const {
        return "SCREENDIR=" + dir + " screen -c " + dir + "/rc sh -c '" + command + "'";
    }
    std::string slurp(const std::string& name) const {
        std::ifstream f(dir + "/" + name);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
};

TEST(GnuScreen, EscOpensTheQuitBoxAtOnce) {
    if (!tmux_available() || !screen_available()) GTEST_SKIP() << "tmux or screen is not installed";
    Screen s;
    TmuxSession t(s.run(std::string(QZ_BINARY_DIR) + "/qz; echo $? > " + s.dir + "/status"));
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("ESC     quit", 5000)) << t.capture();
    t.send("Escape");
    EXPECT_TRUE(t.wait_for("Are you sure you want to quit?", 1000)) << "Esc alone, within a second\n" << t.capture();
    t.send("y");
    EXPECT_TRUE(t.wait_for("[screen is terminating]", 3000)) << t.capture();
    EXPECT_EQ(s.slurp("status"), "0\n");
}

TEST(GnuScreen, TheGallerysButtonsAnswerTheKeyboard) {
    if (!tmux_available() || !screen_available()) GTEST_SKIP() << "tmux or screen is not installed";
    Screen s;
    struct Case {
        const char* key;
        const char* result;
    };
    for (const Case& c : {Case{"Escape", "result: Cancel"}, Case{"Enter", "result: OK"}}) {
        SCOPED_TRACE(c.key);
        TmuxSession t(s.run(std::string(QZ_BINARY_DIR) + "/gallery > " + s.dir + "/out"));
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t.wait_for("Qz library gallery", 5000)) << t.capture();
        t.send_literal("Kim");
        t.send(c.key);
        EXPECT_TRUE(t.wait_for("[screen is terminating]", 1000)) << "answered within a second\n" << t.capture();
        std::string out = s.slurp("out");
        EXPECT_NE(out.find(c.result), std::string::npos) << out;
        EXPECT_NE(out.find("name: Kim\n"), std::string::npos) << out;
    }
}

// With -m the game is asked for the mouse, and takes it inside screen too.
TEST(GnuScreen, WithMouseModeTheMouseIsOn) {
    if (!tmux_available() || !screen_available()) GTEST_SKIP() << "tmux or screen is not installed";
    Screen s;
    TmuxSession t(s.run(std::string(QZ_BINARY_DIR) + "/qz -m"));
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("ESC     quit", 5000)) << t.capture();
    for (int i = 0; i < 100 && t.tmux("display -p -t 0 '#{mouse_any_flag}'") != "1\n"; ++i) t.wait_exit(20);
    EXPECT_EQ(t.tmux("display -p -t 0 '#{mouse_any_flag}'"), "1\n") << "screen passed the mouse mode on";
    // Screen's fault: each Esc waits for the next key, and goes with it: the
    // first with the second, the second with the first y (as Alt+Y).
    t.send("Escape");
    t.send("Escape");
    EXPECT_TRUE(t.wait_for("Are you sure you want to quit?", 2000)) << t.capture();
    t.send("y");
    t.wait_exit(300);
    t.send("y");
    EXPECT_TRUE(t.wait_for("[screen is terminating]", 3000)) << t.capture();
}

TEST(GnuScreen, WithoutMouseModeTheMouseStaysOff) {
    if (!tmux_available() || !screen_available()) GTEST_SKIP() << "tmux or screen is not installed";
    Screen s;
    TmuxSession t(s.run(std::string(QZ_BINARY_DIR) + "/qz"));
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("ESC     quit", 5000)) << t.capture();
    EXPECT_EQ(t.tmux("display -p -t 0 '#{mouse_any_flag}'"), "0\n");
    t.send("Escape");
    ASSERT_TRUE(t.wait_for("Are you sure you want to quit?", 1000)) << t.capture();
    t.send("y");
    EXPECT_TRUE(t.wait_for("[screen is terminating]", 3000)) << t.capture();
}

}  // namespace
