// The thumb of a list box's own scroll bar dragged on the kit, with fewer
// positions than track cells (13 items in 10 rows: tops 0 to 3 on a track
// of 8): the list follows the pointer, the thumb stays within a cell of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int16_t ID_LIST = 40;
// On the screen: the dialog at (2, 10); the list at rows 4-13, columns
// 12-32, its bar in column 32 (arrows on rows 4 and 13, the track 5-12).
constexpr int16_t TOP_ROW = 4, BAR_COL = 32;

const WindowTemplate form[] = {
    {2, 10, 16, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
    {2, 2, 10, 21, "", -1, CLASS_LISTBOX, ID_LIST, -1, LS_SCROLLBAR, FLAG_CHILD, 0, 0, nullptr},
    {},
};

TEST(ListThumb, FollowsThePointerOverAShortRange) {
    TestMachine m;
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    Window* top = create_from_template(form);
    ASSERT_NE(top, nullptr);
    Window* list = find_window_by_id(top, ID_LIST);
    listbox_init(list, 13);
    std::vector<std::string> texts;
    for (int i = 0; i < 13; ++i) texts.push_back("Item " + std::to_string(i));
    for (const std::string& t : texts) {
        ListItem it{0, 0, 0, t.c_str()};
        listbox_set_item(list, &it, -1);
    }
    send_message(list, MSG_PAINT, 0, 0, nullptr);
    auto thumb = [&] {
        for (int16_t r = TOP_ROW + 1; r < TOP_ROW + 9; ++r)
            if (shown_char(m, r, BAR_COL) == 0xF0) return static_cast<int>(r - TOP_ROW - 1);
        return -1;
    };
    // From the top, dragged down by cells cells: the nearest top.
    const struct {
        int cells;
        int16_t top;
    } drags[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}};
    for (const auto& d : drags) {
        SCOPED_TRACE(std::to_string(d.cells) + " cells down");
        listbox_scroll_to(list, 0);
        run_until_quiet(m);
        ASSERT_EQ(thumb(), 0);
        auto to = static_cast<int16_t>(TOP_ROW + 1 + d.cells);
        mouse_down(m, TOP_ROW + 1, BAR_COL);
        mouse_move(m, to, BAR_COL);
        mouse_up(m, to, BAR_COL);
        run_until_quiet(m);
        EXPECT_EQ(get_list_state(list).top, d.top);
        EXPECT_EQ(shown_text(m, TOP_ROW, 12, 7), (texts[static_cast<size_t>(d.top)] + "  ").substr(0, 7));
        EXPECT_LE(std::abs(thumb() - d.cells), 1) << "the thumb at cell " << thumb();
    }
    close_window(top);
}

}  // namespace
