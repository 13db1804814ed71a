// A scroll bar that cannot move, on the kit: at either end its arrow, its
// track and the wheel leave it where it is and the parent hears nothing; a
// bar with nothing to scroll (drawn blank) does not move for the wheel nor
// the mouse. The first move away from an end is heard once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int16_t ID_BAR = 60;
constexpr int16_t ID_GO = 61;
// On the screen: the dialog at (2, 45); the bar in column 61, rows 4-11
// (arrows on rows 4 and 11, the track 5-10).
constexpr int16_t BAR_COL = 61, UP_ROW = 4, DOWN_ROW = 11;

std::vector<int16_t> heard;  // the bar's position at each SN_CHANGE

int16_t dialog(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_COMMAND && wparam == ID_BAR) {
        if (lparam == SN_CHANGE) heard.push_back(w->data[2]);  // w is the bar
        return 1;
    }
    return window_handler(w, msg, wparam, lparam, other);
}

const WindowTemplate side[] = {
    {2, 45, 12, 20, "", -1, CLASS_WINDOW, 200, -1, FRAME_SINGLE, 0, 0, 0, dialog},
    {2, 16, 8, 1, "", -1, CLASS_SCROLLBAR, ID_BAR, -1, 0, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
    {2, 2, 3, 10, "&Go", -1, CLASS_BUTTON, ID_GO, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {},
};

struct StillBar : ::testing::Test {
    TestMachine m;
    Window* top = nullptr;
    Window* bar = nullptr;

    void SetUp() override {
        heard.clear();
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        top = create_from_template(side);
        ASSERT_NE(top, nullptr);
        bar = find_window_by_id(top, ID_BAR);
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        if (top) close_window(top);
    }
    std::string column() {
        std::string s;
        for (int16_t r = UP_ROW; r <= DOWN_ROW; ++r) s += static_cast<char>(shown_char(m, r, BAR_COL));
        return s;
    }
};

enum Act { CLICK, WHEEL, DRAG };

// Each end, pushed further by everything that moves a bar that way; then
// one step back is heard once.
TEST_F(StillBar, AtAnEndNothingMovesAndNothingIsHeard) {
    const struct {
        const char* name;
        int16_t position;  // an end of 0..4
        Act act;
        int16_t row;
        int notches;  // the wheel's, or the cells a drag goes
    } pushes[] = {
        {"up arrow at the top", 0, CLICK, UP_ROW, 0},
        {"thumb dragged past the top", 0, DRAG, 5, -1},
        {"wheel up at the top", 0, WHEEL, 7, -1},
        {"down arrow at the bottom", 4, CLICK, DOWN_ROW, 0},
        {"thumb dragged past the bottom", 4, DRAG, 10, 1},
        {"wheel down at the bottom", 4, WHEEL, 7, 3},
    };
    for (const auto& p : pushes) {
        SCOPED_TRACE(p.name);
        set_window_data(bar, 0, 4, p.position, 0);
        run_until_quiet(m);
        std::string before = column();
        if (p.act == CLICK) {
            click_at(m, p.row, BAR_COL);
        } else if (p.act == WHEEL) {
            wheel_at(m, p.row, BAR_COL, p.notches);
        } else {
            auto to = static_cast<int16_t>(p.row + p.notches);
            mouse_down(m, p.row, BAR_COL);
            mouse_move(m, to, BAR_COL);
            mouse_up(m, to, BAR_COL);
        }
        run_until_quiet(m);
        EXPECT_EQ(bar->data[2], p.position);
        EXPECT_EQ(column(), before);
        EXPECT_EQ(heard, std::vector<int16_t>{});
        // Back from the end: one step, heard once.
        int16_t back = p.position == 0 ? int16_t{1} : int16_t{3};
        click_at(m, p.position == 0 ? DOWN_ROW : UP_ROW, BAR_COL);
        run_until_quiet(m);
        EXPECT_EQ(bar->data[2], back);
        EXPECT_EQ(heard, std::vector<int16_t>{back});
        heard.clear();
    }
}

// A bar the program set to nothing to scroll keeps its position and its
// blank cells whatever the mouse does on it.
TEST_F(StillBar, NothingToScrollDoesNotMove) {
    set_window_data(bar, 0, 4, 2, 1);
    run_until_quiet(m);
    ASSERT_EQ(column(), std::string(8, ' '));
    const struct {
        const char* name;
        Act act;
        int16_t row;
        int notches;
    } acts[] = {
        {"wheel down", WHEEL, 7, 1},
        {"wheel up", WHEEL, 7, -1},
        {"wheel down on the last cell", WHEEL, DOWN_ROW, 5},
        {"the top cell", CLICK, UP_ROW, 0},
        {"the bottom cell", CLICK, DOWN_ROW, 0},
    };
    for (const auto& a : acts) {
        SCOPED_TRACE(a.name);
        if (a.act == CLICK)
            click_at(m, a.row, BAR_COL);
        else
            wheel_at(m, a.row, BAR_COL, a.notches);
        run_until_quiet(m);
        EXPECT_EQ(bar->data[2], 2);
        EXPECT_EQ(column(), std::string(8, ' '));
        EXPECT_EQ(heard, std::vector<int16_t>{});
    }
}

}  // namespace
