// Moving the focus from the program: the messages of a dialog's own focus
// change, in its order, and what the controls show after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/draw.h"
#include "tests/ui_fixture.h"
#include "ui/controls/controls.h"

using namespace velm;

namespace {

struct SetFocus : UiTest {
    Window* top = nullptr;
    Window* first = nullptr;
    Window* second = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        top = make(nullptr, {5, 10, 15, 50}, 0, taking_handler, "Top");
        first = make(top, {1, 2, 1, 30}, FLAG_CHILD, recording_handler, "First");
        second = make(top, {3, 2, 3, 30}, FLAG_CHILD, recording_handler, "Second");
        received.clear();
    }
    std::string log() const {
        std::string s;
        for (const Received& r : received) {
            s += r.window == first ? "first " : r.window == second ? "second " : "? ";
            s += msg_name(r.msg);
            if (r.msg == MSG_KILLFOCUS || r.msg == MSG_SETFOCUS)
                s += r.other == first ? "(first)" : r.other == second ? "(second)" : "(none)";
            s += "; ";
        }
        return s;
    }
};

TEST_F(SetFocus, MovesWithTheMessagesAndRepaintsOfATab) {
    send_message(first, MSG_SETFOCUS, 0, 0, nullptr);
    received.clear();
    EXPECT_EQ(set_focus(second), first);
    EXPECT_EQ(log(), std::string("first ") + msg_name(MSG_KILLFOCUS) + "(second); second " + msg_name(MSG_SETFOCUS) +
                         "(first); first " + msg_name(MSG_PAINT) + "; second " + msg_name(MSG_PAINT) + "; ");
    EXPECT_EQ(get_focus(), second);
    EXPECT_FALSE(first->state & STATE_FOCUS);
}

TEST_F(SetFocus, WithoutAFocusOnlyTheNewWindowHears) {
    EXPECT_EQ(set_focus(first), nullptr);
    EXPECT_EQ(log(), std::string("first ") + msg_name(MSG_SETFOCUS) + "(none); first " + msg_name(MSG_PAINT) + "; ");
    EXPECT_EQ(get_focus(), first);
}

TEST_F(SetFocus, TheFocusedWindowOrNoWindowChangesNothing) {
    send_message(first, MSG_SETFOCUS, 0, 0, nullptr);
    received.clear();
    EXPECT_EQ(set_focus(first), first);
    EXPECT_EQ(set_focus(nullptr), first);
    EXPECT_TRUE(received.empty()) << log();
    EXPECT_EQ(get_focus(), first);
}

// Real controls: the edit box that gets the focus selects its text and
// shows it in its focus colour, the default look comes back to the button
// made the default, and the keys go to the new focus.
TEST(SetFocusControls, TheControlsShowTheChange) {
    TestMachine m;
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    const WindowTemplate t[] = {
        {5, 10, 10, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
        {2, 3, 1, 20, "abc", 20, CLASS_EDITBOX, 10, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {5, 3, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
        {5, 15, 3, 10, "Other", -1, CLASS_BUTTON, 11, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {},
    };
    Window* top = create_from_template(t);
    ASSERT_NE(top, nullptr);
    Window* field = find_window_by_id(top, 10);
    Window* ok = find_window_by_id(top, ID_OK);
    Window* other = find_window_by_id(top, 11);
    run_until_quiet(m);
    uint8_t focused = shown_attr(m, 7, 13);

    set_focus(other);
    EXPECT_TRUE(other->state & STATE_DEFAULT);
    EXPECT_FALSE(ok->state & STATE_DEFAULT);
    run_until_quiet(m);
    EXPECT_NE(shown_attr(m, 7, 13), focused);  // the field shows it lost the focus

    set_focus(field);
    EXPECT_TRUE(ok->state & STATE_DEFAULT);  // back on the default button
    EXPECT_FALSE(other->state & STATE_DEFAULT);
    run_until_quiet(m);
    EXPECT_EQ(shown_attr(m, 7, 13), focused);
    EXPECT_EQ(get_edit_state(field).selstart, 0);  // a field taking the focus selects all of it
    type_text(m, "x");
    run_until_quiet(m);
    EXPECT_STREQ(field->text, "x");
    close_window(top);
}

}  // namespace
