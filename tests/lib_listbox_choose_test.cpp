// Choosing from a list box on the kit: quick clicks on an item choose it
// once a pair, however many come; Enter chooses only when there is an item
// and goes on to the default button either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int16_t ID_LIST = 40;
// On the screen: the dialog at (2, 10), the list's rows 4-11 at columns 12-27.
constexpr int16_t TOP_ROW = 4, ITEM_COL = 16;

struct Note {
    int32_t code;
    int32_t current;
    bool operator==(const Note&) const = default;
};
std::vector<Note> notes;

std::ostream& operator<<(std::ostream& os, const Note& n) {
    return os << (n.code == LN_CHOOSE ? "choose " : n.code == LN_CHANGE ? "change " : "? ") << n.current;
}

int16_t dialog(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_COMMAND && wparam == ID_LIST) {
        notes.push_back({lparam, get_list_state(w).current});  // w is the list box
        return 1;
    }
    return window_handler(w, msg, wparam, lparam, other);
}

const WindowTemplate form[] = {
    {2, 10, 16, 30, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, dialog},
    {2, 2, 8, 16, "", -1, CLASS_LISTBOX, ID_LIST, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {11, 4, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {},
};

struct ChooseTest : ::testing::Test {
    TestMachine m;
    Window* top = nullptr;
    Window* list = nullptr;
    std::vector<std::string> texts;

    void SetUp() override {
        notes.clear();
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        top = create_from_template(form);
        ASSERT_NE(top, nullptr);
        list = find_window_by_id(top, ID_LIST);
        listbox_init(list, 10);
        ASSERT_EQ(get_focus(), list);
    }
    void TearDown() override {
        if (top) close_window(top);
    }
    void fill(int n) {
        texts.clear();
        for (int i = 0; i < n; ++i) texts.push_back("Item " + std::to_string(i));
        for (const std::string& t : texts) {
            ListItem it{0, 0, 0, t.c_str()};
            listbox_set_item(list, &it, -1);
        }
        send_message(list, MSG_PAINT, 0, 0, nullptr);
    }
};

constexpr int32_t C = LN_CHANGE, X = LN_CHOOSE;

// Quick clicks on one item, each run on an item of its own so none pairs
// with the run before: the second of each pair chooses, an odd one left
// over only makes the item current.
TEST_F(ChooseTest, QuickClicksChooseOnceAPair) {
    fill(6);
    const struct {
        int clicks;
        int16_t item;
        std::vector<Note> heard;
    } cases[] = {
        {1, 1, {{C, 1}}},
        {2, 2, {{C, 2}, {X, 2}}},
        {3, 3, {{C, 3}, {X, 3}}},
        {4, 4, {{C, 4}, {X, 4}, {X, 4}}},
        {5, 5, {{C, 5}, {X, 5}, {X, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.clicks) + " clicks");
        for (int i = 0; i < c.clicks; ++i) click_at(m, static_cast<int16_t>(TOP_ROW + c.item), ITEM_COL);
        run_until_quiet(m);
        EXPECT_EQ(notes, c.heard);
        EXPECT_EQ(get_list_state(list).current, c.item);
        notes.clear();
    }
}

// Enter on the list: with no item nothing is chosen, with one it is; the
// dialog ends on its default button either way.
TEST_F(ChooseTest, EnterChoosesOnlyAnItem) {
    for (int count : {0, 1}) {
        SCOPED_TRACE(std::to_string(count) + " items");
        notes.clear();
        if (!top) {
            top = create_from_template(form);
            ASSERT_NE(top, nullptr);
            list = find_window_by_id(top, ID_LIST);
            listbox_init(list, 10);
        }
        fill(count);
        when_quiet(m, [&] {
            ASSERT_EQ(get_focus(), list);
            EXPECT_EQ(shown_text(m, TOP_ROW, 12, 6), count ? "Item 0" : "      ");
            press_key(m, KEY_ENTER);
        });
        EXPECT_EQ(run_modal(0), ID_OK);
        EXPECT_EQ(notes, count ? std::vector<Note>({{X, 0}}) : std::vector<Note>());
        close_window(top);
        top = nullptr;
    }
}

}  // namespace
