// A lost terminal, as the window system hears of it: every modal loop ends
// with ID_GONE, the box open at the time too, and ui_gone says why.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

// The terminal goes during a button's pressed look: the look ends there,
// without another wait (each would return at once, and count).
TEST_F(Gone, AButtonPressedAsTheTerminalGoesLetsGoAtOnce) {
    const WindowTemplate dialog[] = {
        {4, 10, 7, 30, "", -1, CLASS_WINDOW, 1, -1, FRAME_DOUBLE, 0, 0, 0, nullptr},
        {2, 8, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
        {},
    };
    Window* top = create_from_template(dialog);
    ASSERT_NE(top, nullptr);
    int64_t start = m.dev.clock;
    m.dev.on_idle = [](MemoryDevice& d) {  // in the look's first wait (no step runs while it is pressed)
        d.isgone = true;
        d.alarm = d.clock + 10;  // that wait ends soon after
    };
    press_button(find_window_by_id(top, ID_OK));
    m.dev.on_idle = nullptr;
    EXPECT_NE(ui_gone(), nullptr);
    EXPECT_LT(m.dev.clock - start, 125) << "the look ended when the terminal went";
    EXPECT_EQ(pc.gonewaits, 0) << "no wait after it";
    close_window(top);
}

void say_ended() { std::fprintf(stderr, "; ended"); }

// A loop that never looks at the result: the wait it was in when the
// terminal went away answers, then three more, and the next ends the
// process with 129.
TEST_F(Gone, ALoopThatIgnoresItIsEndedAfterThreeMoreAnswers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        bool (*wait)();  // one turn of the program's loop: did it hear of the end?
    } cases[] = {
        {"message boxes",
         [] { return message_box("Again", "Once more?", button_def(ID_OK), nullptr, nullptr, 0, 0) == ID_GONE; }},
        {"a modal loop", [] { return run_modal(0) == ID_GONE; }},
        {"its own poll", [] {
             poll_input();
             return ui_gone() != nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                when_quiet(m, [&] { m.dev.isgone = true; });
                std::atexit(say_ended);
                std::fprintf(stderr, "answers");
                for (int answers = 0, turns = 0; turns < 1000; ++turns)
                    if (c.wait()) std::fprintf(stderr, " %d", ++answers);
                std::_Exit(0);  // it would have spun for ever
            },
            ::testing::ExitedWithCode(UI_GONE_STATUS), "answers 1 2 3 4; ended");
    }
}

}  // namespace
