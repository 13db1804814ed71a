// A lost terminal, as the window system hears of it: every modal loop ends
// with ID_GONE, the box open at the time too, and ui_gone says why.
#include <gtest/gtest.h>

#include <cstring>

#include "screen/pc.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

struct Gone : ::testing::Test {
    TestMachine m;
    void SetUp() override {
        pc_set_gone_handler(ui_terminal_gone);
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    }
    void TearDown() override {
        ui_stop();
        pc_set_gone_handler(nullptr);
    }
};

TEST_F(Gone, TheOpenBoxAndEveryLoopAfterItEndWithTheirOwnResult) {
    EXPECT_EQ(ui_gone(), nullptr);
    when_quiet(m, [&] { m.dev.isgone = true; });
    EXPECT_EQ(message_box("Save", "Save the changes?", button_def(ID_YES), button_def(ID_NO), nullptr, 0, 0),
              ID_GONE);
    ASSERT_NE(ui_gone(), nullptr);
    EXPECT_STREQ(ui_gone(), "the terminal went away");
    pc_show();
    EXPECT_EQ(find_text(m, "Save the changes?").row, -1) << "the box was closed";
    EXPECT_EQ(message_box("Again", "A box after it", button_def(ID_OK), nullptr, nullptr, 0, 2000), ID_GONE)
        << "at once, before its time-out";
    EXPECT_EQ(run_modal(0), ID_GONE);
    EXPECT_EQ(bios_read_key(), 0) << "a key read waits for nothing that will come";
}

}  // namespace
