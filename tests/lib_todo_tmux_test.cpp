// The guide's to-do list in a real terminal of 80 x 24, one row short of
// the PC's screen: it names no rectangle of its own, and what its windows
// cover (rows 3-20) is what must be seen, so the dialog shows whole, its
// frame, buttons and shadow, and works.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/tmux.h"

namespace {

TEST(TodoTmux, WholeAt80x24) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t(QZ_BINARY_DIR "/todo; echo \"status=$?\"", 24, 80);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("To do")) << t.capture();
    ASSERT_TRUE(t.wait_for("Done")) << t.capture();
    std::string screen = t.capture();
    EXPECT_EQ(screen.find("needs"), std::string::npos) << "no notice: " << screen;
    // The frame's four corners, on their rows 18 apart less the shadow.
    TmuxCells cells = t.cells();
    int top = -1;
    for (int r = 0; r < 24 && top < 0; ++r)
        if (cell_at(cells, r, 15).ch == U'\u2554') top = r;
    ASSERT_GE(top, 0) << screen;
    EXPECT_EQ(cell_at(cells, top, 64 - 2).ch, U'\u2557') << screen;
    EXPECT_EQ(cell_at(cells, top + 16, 15).ch, U'\u255A') << screen;
    EXPECT_EQ(cell_at(cells, top + 16, 64 - 2).ch, U'\u255D') << screen;
    EXPECT_LE(top + 17, 23) << "the shadow's row is on the terminal too";
    t.send_literal("milk");
    t.send("Enter");
    ASSERT_TRUE(t.wait_for("milk")) << t.capture();
    t.send("M-d");
    ASSERT_TRUE(t.wait_for("status=0")) << t.capture();
    EXPECT_NE(t.capture().find("milk\nstatus=0"), std::string::npos) << t.capture();
}

}  // namespace
