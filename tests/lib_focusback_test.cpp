// The keyboard after a box: when a message box (or any dialog) closes, the
// focus goes back to the window that had it, so the dialog under it answers
// its keys again; with that window gone or hidden since, to the dialog's
// first control.
#include <gtest/gtest.h>

#include "screen/draw.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int16_t ID_NAME = 10;
constexpr int16_t ID_ASK = 20;

int16_t answer = 0;  // the box's answer, as the dialog's handler saw it

int16_t dialog_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_COMMAND && wparam == ID_ASK) {
        answer = message_box("Sure", "Are you sure?", button_def(ID_YES), button_def(ID_NO), nullptr, 0, 0);
        return 1;
    }
    return window_handler(w, msg, wparam, lparam, other);
}

const WindowTemplate dialog_template[] = {
    {4, 10, 12, 50, "", -1, CLASS_WINDOW, 1, -1, FRAME_DOUBLE, 0, 0, 0, dialog_handler},
    {2, 3, 1, 20, "", 20, CLASS_EDITBOX, ID_NAME, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {5, 3, 3, 10, "&Ask", -1, CLASS_BUTTON, ID_ASK, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {5, 15, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {5, 27, 3, 10, "Cancel", -1, CLASS_BUTTON, ID_CANCEL, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {},
};

struct FocusBack : ::testing::Test {
    TestMachine m;
    Window* dialog = nullptr;

    void SetUp() override {
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        answer = 0;
        dialog = create_from_template(dialog_template);
        ASSERT_NE(dialog, nullptr);
        // A lost keyboard shows as a program that waits for keys that go nowhere.
        m.dev.on_stuck = [this] {
            ADD_FAILURE() << "the keys went nowhere:\n" << shown_screen(m);
            post_event(dialog, MSG_CLOSE, -1, 0, nullptr);
            press_key(m, key_char('z'));  // the kit wants input to go on with
        };
    }
    void TearDown() override {
        if (dialog) close_window(dialog);
        ui_stop();
    }
    Window* control(int16_t id) { return find_window_by_id(dialog, id); }
    int16_t run() {
        int16_t id = run_modal(0);
        close_window(dialog);
        dialog = nullptr;
        return id;
    }
};

TEST_F(FocusBack, AfterABoxFromAButtonEscEndsTheDialog) {
    when_quiet(m, [&] { press_key(m, key_alt('a')); });
    when_quiet(m, [&] {
        ASSERT_NE(find_text(m, "Are you sure?").row, -1);
        press_key(m, key_char('y'));
    });
    when_quiet(m, [&] {
        EXPECT_EQ(answer, ID_YES);
        EXPECT_EQ(find_text(m, "Are you sure?").row, -1) << "the box is gone";
        EXPECT_EQ(get_focus(), control(ID_ASK)) << "the button that opened the box";
        press_key(m, KEY_ESC);
    });
    EXPECT_EQ(run(), ID_CANCEL);
}

TEST_F(FocusBack, TheFocusedControlIsToldAndRepainted) {
    Window* ask = control(ID_ASK);
    Window* name = control(ID_NAME);
    when_quiet(m, [&] { press_key(m, key_alt('a')); });
    when_quiet(m, [&] {
        EXPECT_FALSE(ask->state & STATE_FOCUS) << "the box took the focus";
        press_key(m, key_char('n'));
    });
    when_quiet(m, [&] {
        EXPECT_EQ(answer, ID_NO);
        EXPECT_TRUE(ask->state & STATE_FOCUS);
        EXPECT_FALSE(name->state & STATE_FOCUS);
        // Tab goes on from the button, as before the box.
        press_key(m, KEY_TAB);
    });
    when_quiet(m, [&] {
        EXPECT_EQ(get_focus(), control(ID_OK));
        press_key(m, KEY_ENTER);
    });
    EXPECT_EQ(run(), ID_OK);
}

TEST_F(FocusBack, ABoxOpenedFromABoxGivesTheFocusBackTwice) {
    int16_t inner = 0;
    when_quiet(m, [&] { press_key(m, key_alt('a')); });
    when_quiet(m, [&] {
        // The outer box is open and waits; this box opens over it.
        inner = message_box("Again", "Once more?", button_def(ID_OK), button_def(ID_CANCEL), nullptr, 0, 0);
        Window* yes = get_focus();
        ASSERT_NE(yes, nullptr);
        EXPECT_STREQ(yes->text, "&Yes") << "the outer box's button has the focus again";
    });
    when_quiet(m, [&] { press_key(m, KEY_ENTER); });  // the inner box's OK
    when_quiet(m, [&] { press_key(m, KEY_ENTER); });  // the outer box's Yes
    when_quiet(m, [&] {
        EXPECT_EQ(inner, ID_OK);
        EXPECT_EQ(answer, ID_YES);
        EXPECT_EQ(get_focus(), control(ID_ASK));
        press_key(m, KEY_ESC);
    });
    EXPECT_EQ(run(), ID_CANCEL);
}

TEST_F(FocusBack, WithTheFocusWindowGoneTheFirstControlTakesIt) {
    when_quiet(m, [&] { press_key(m, key_alt('a')); });
    when_quiet(m, [&] {
        destroy_window(control(ID_ASK));
        press_key(m, key_char('y'));
    });
    when_quiet(m, [&] {
        EXPECT_EQ(get_focus(), control(ID_NAME)) << "the dialog's first control that takes the focus";
        type_text(m, "Ada");
        press_key(m, KEY_ESC);
    });
    EXPECT_EQ(run(), ID_CANCEL);
}

TEST_F(FocusBack, AWindowHiddenWhileTheBoxWasOpenDoesNotTakeItBack) {
    when_quiet(m, [&] { press_key(m, key_alt('a')); });
    when_quiet(m, [&] {
        ASSERT_NE(find_text(m, "Are you sure?").row, -1);
        show_window(control(ID_ASK), 0);
        press_key(m, key_char('y'));
    });
    when_quiet(m, [&] {
        EXPECT_EQ(answer, ID_YES);
        EXPECT_EQ(get_focus(), control(ID_NAME)) << "the dialog's first control, not the hidden button";
        type_text(m, "Ada");
    });
    when_quiet(m, [&] {
        EXPECT_EQ(get_window_text_utf8(control(ID_NAME)), "Ada");
        EXPECT_EQ(shown_text(m, 6, 13, 3), "Ada");
        press_key(m, KEY_ESC);
    });
    EXPECT_EQ(run(), ID_CANCEL);
}

}  // namespace
