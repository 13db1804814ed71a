// A dialog hidden on the kit: shown again it saves what is under it as it
// is then, so closing it puts back the current cells; hidden whole it gives
// the focus to none of its own controls; repaints queued for it before it
// went out of sight draw nothing.
#include <gtest/gtest.h>

#include <string>

#include "screen/draw.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int16_t ID_GO = 21, ID_NAME = 22;

// On the screen: the dialog at rows 4-11, columns 10-39, its edit box on
// row 10 from column 12.
const WindowTemplate form[] = {
    {4, 10, 8, 30, "", -1, CLASS_WINDOW, 200, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
    {2, 2, 3, 10, "&Go", -1, CLASS_BUTTON, ID_GO, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {6, 2, 1, 20, "", 20, CLASS_EDITBOX, ID_NAME, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {2, 15, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {},
};

struct HideTest : ::testing::Test {
    TestMachine m;
    Window* top = nullptr;
    std::string under;  // the screen before the dialog

    void SetUp() override {
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        run_until_quiet(m);
        under = shown_screen(m);
        top = create_from_template(form);
        ASSERT_NE(top, nullptr);
        ASSERT_EQ(get_focus(), control(ID_GO));
    }
    void TearDown() override {
        if (top) close_window(top);
    }
    Window* control(int16_t id) { return find_window_by_id(top, id); }
    // Whether a window of the dialog, the dialog included, has the focus.
    bool focus_inside() {
        for (Window* w = top; w; w = w->next)
            if (w->state & STATE_FOCUS) return true;
        return false;
    }
};

// The program draws where the hidden dialog was (as the game draws its
// board); shown again and closed, the dialog leaves that drawing.
TEST_F(HideTest, ShownAgainItSavesWhatIsUnderItThen) {
    run_until_quiet(m);
    show_window(top, 0);
    run_until_quiet(m);
    EXPECT_EQ(shown_screen(m), under);
    for (int16_t row = 4; row <= 11; ++row) put_text(row, 10, "drawn while it was hidden ~~~~", 30, 0x4F, 0);
    run_until_quiet(m);
    std::string drawn = shown_screen(m);
    show_window(top, 1);
    run_until_quiet(m);
    EXPECT_EQ(find_text(m, "drawn").row, -1) << "covered again";
    close_window(top);
    top = nullptr;
    run_until_quiet(m);
    EXPECT_EQ(shown_screen(m), drawn) << "the cells as they were when it was shown, not when it opened";
}

TEST_F(HideTest, HiddenWholeItKeepsTheFocusOffItsControls) {
    when_quiet(m, [&] {
        show_window(top, 0);
        EXPECT_FALSE(focus_inside());
        type_text(m, "xyz");
    });
    when_quiet(m, [&] {
        EXPECT_FALSE(focus_inside());
        show_window(top, 1);
    });
    run_until_quiet(m);
    EXPECT_EQ(get_window_text_utf8(control(ID_NAME)), "") << "no key reached a control out of sight";
    EXPECT_EQ(shown_text(m, 10, 12, 3), "   ");
}

// The program's own repaint, and the default button's that the library
// queues when the focus leaves a button for the edit box.
TEST_F(HideTest, RepaintsQueuedBeforeHidingDrawNothing) {
    when_quiet(m, [&] {
        post_event(top, MSG_PAINT, 0, 0, nullptr);
        set_focus(control(ID_NAME));
        show_window(top, 0);
    });
    run_until_quiet(m);
    EXPECT_EQ(shown_screen(m), under);
}

}  // namespace
