// Hidden windows on the kit: not painted, passed by Tab, deaf to clicks and
// hot keys, the focus moved off them; shown again, all comes back. The
// program's user field from the template. What must be seen by default:
// the cells the windows cover, shadows included, until the program names
// its own.
#include <gtest/gtest.h>

#include <string>

#include "screen/pc.h"
#include "screen/video.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int16_t ID_A = 31, ID_B = 32, ID_C = 33;
int16_t last_command = 0;
int marker = 0;

int16_t dialog(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_COMMAND) {
        last_command = wparam;
        return 1;
    }
    return window_handler(w, msg, wparam, lparam, other);
}

// On the screen: the dialog at rows 3-13, columns 10-49 with its shadow;
// the buttons on rows 5-7 at columns 12, 24 and 36.
const WindowTemplate form[] = {
    {3, 10, 11, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE | WS_SHADOW, 0, 0, 0, dialog, &marker},
    {2, 2, 3, 10, "&Apple", -1, CLASS_BUTTON, ID_A, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {2, 14, 3, 10, "&Berry", -1, CLASS_BUTTON, ID_B, -1, 0, FLAG_CHILD, 0, 0, nullptr, &marker},
    {2, 26, 3, 10, "&Cherry", -1, CLASS_BUTTON, ID_C, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {},
};

struct ShowTest : ::testing::Test {
    TestMachine m;
    Window* top = nullptr;
    void SetUp() override {
        last_command = 0;
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        top = create_from_template(form);
        ASSERT_NE(top, nullptr);
    }
    Window* by(int16_t id) { return find_window_by_id(top, id); }
    std::string berry() { return shown_text(m, Rect{5, 24, 7, 33}); }
};

TEST_F(ShowTest, HiddenIsNotThere) {
    Window* a = by(ID_A);
    Window* b = by(ID_B);
    Window* c = by(ID_C);
    std::string shown, blank;
    when_quiet(m, [&] {
        shown = berry();
        EXPECT_NE(shown.find("Berry"), std::string::npos);
        show_window(b, 0);
    });
    when_quiet(m, [&] {
        blank = berry();
        EXPECT_EQ(blank, std::string(10, ' ') + "\n" + std::string(10, ' ') + "\n" + std::string(10, ' '));
        EXPECT_EQ(is_visible(b), 0);
        EXPECT_EQ(get_focus(), a);
        press_key(m, KEY_TAB);
    });
    when_quiet(m, [&] {
        EXPECT_EQ(get_focus(), c) << "Tab passes it";
        press_keys(m, {KEY_TAB, key_alt('b')});
        click_at(m, 6, 28);
    });
    when_quiet(m, [&] {
        EXPECT_EQ(get_focus(), a) << "nor hot key nor click reaches it";
        EXPECT_EQ(last_command, 0);
        send_message(b, MSG_PAINT, 0, 0, nullptr);
        paint_windows(top);
        EXPECT_EQ(berry(), blank) << "nor a paint";
        show_window(b, 1);
        click_at(m, 6, 28);
    });
    when_quiet(m, [&] {
        EXPECT_EQ(berry().substr(12, 8), shown.substr(12, 8)) << "drawn again (in the default's frame now)";
        EXPECT_EQ(last_command, ID_B);
        EXPECT_EQ(get_focus(), b);
        show_window(b, 0);  // hiding the focus moves it on as Tab would
        EXPECT_EQ(get_focus(), c);
        EXPECT_EQ(b->state & STATE_FOCUS, 0);
        show_window(c, 0);
        EXPECT_EQ(get_focus(), a) << "round to the first";
        post_event(top, MSG_CLOSE, 0, 0, nullptr);
    });
    run_modal(0);
}

// The background's pattern repeats every four rows: rows 4 and 6 under the
// dialog read as rows 0 and 2 once it is hidden.
TEST_F(ShowTest, HidingTheDialogPutsBackWhatWasUnder) {
    run_until_quiet(m);
    EXPECT_NE(shown_text(m, 4), shown_text(m, 0));
    show_window(top, 0);
    run_until_quiet(m);
    EXPECT_EQ(shown_text(m, 4), shown_text(m, 0));
    EXPECT_EQ(shown_text(m, 6), shown_text(m, 2));
    show_window(top, 1);
    run_until_quiet(m);
    EXPECT_NE(shown_text(m, 6, 24, 10).find("Berry"), std::string::npos);
    EXPECT_NE(shown_text(m, 4), shown_text(m, 0));
}

// A press held on a window that goes out of sight ends with it.
TEST_F(ShowTest, HidingEndsAPressOnIt) {
    Window* a = by(ID_A);
    set_capture(a);
    a->state |= STATE_PRESSED;
    show_window(top, 0);
    EXPECT_EQ(get_capture(), nullptr);
    EXPECT_EQ(a->state & STATE_PRESSED, 0);
    EXPECT_TRUE(is_quiet(m)) << "the kit's steps run again";
}

TEST_F(ShowTest, UserFieldFromTheTemplate) {
    EXPECT_EQ(top->user, &marker);
    EXPECT_EQ(by(ID_B)->user, &marker);
    EXPECT_EQ(by(ID_A)->user, nullptr);
    Window* w = create_window(nullptr, 0, 0, 0, 0, "", -1, CLASS_USER, -1, -1, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(w->user, nullptr);
}

// The dialog and its shadow, then a box that reaches further; the program's
// own rectangle wins over both, also over a window made later.
TEST_F(ShowTest, WhatMustBeSeenByDefault) {
    run_until_quiet(m);
    EXPECT_TRUE(equal_rect(m.dev.need, Rect{3, 10, 13, 49})) << m.dev.need.top << " " << m.dev.need.bottom;
    const WindowTemplate box[] = {
        {15, 30, 5, 20, "", -1, CLASS_WINDOW, 101, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
        {},
    };
    Window* more = create_from_template(box);
    run_until_quiet(m);
    EXPECT_TRUE(equal_rect(m.dev.need, Rect{3, 10, 19, 49}));
    close_window(more);
    run_until_quiet(m);
    EXPECT_TRUE(equal_rect(m.dev.need, Rect{3, 10, 19, 49})) << "closing does not move the screen";
    set_needed_rect(Rect{1, 0, 23, 79});
    more = create_from_template(box);
    run_until_quiet(m);
    EXPECT_TRUE(equal_rect(m.dev.need, Rect{1, 0, 23, 79}));
    close_window(more);
    // A new start forgets both.
    close_window(top);
    top = nullptr;
    ui_stop();
    ASSERT_EQ(ui_start(UI_BACKGROUND | UI_STATUSBAR), 0);
    pc_show();
    EXPECT_TRUE(equal_rect(m.dev.need, Rect{24, 0, 24, 79})) << "the status bar is a window of the program";
}

}  // namespace
