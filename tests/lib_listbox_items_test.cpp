// Inserting, removing and clearing list box items: the current item, the
// scroll position and the selection mark stay consistent, and the list on
// the screen shows it at once, at both ends of the list and of a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/draw.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int16_t LIST_ID = 40;
constexpr int16_t ROWS = 10, WIDTH = 12;

struct ItemsTest : ::testing::Test {
    TestMachine m;
    Window* top = nullptr;
    Window* list = nullptr;
    Rect area{};  // the list on the screen
    std::vector<std::string> texts;
    const std::string fresh = "new";

    // A dialog at (5, 10) with a focused list at (2, 5), ROWS x WIDTH, of
    // n items "item 0" ... with room for capacity.
    void open(int n, int16_t capacity, uint16_t style = 0) {
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        const WindowTemplate t[] = {
            {5, 10, 16, 50, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
            {2, 5, ROWS, WIDTH, "", -1, CLASS_LISTBOX, LIST_ID, -1, style, FLAG_CHILD, 0, 0, nullptr},
            {},
        };
        top = create_from_template(t);
        ASSERT_NE(top, nullptr);
        list = find_window_by_id(top, LIST_ID);
        area = get_screen_rect(list);
        texts.clear();
        for (int i = 0; i < n; ++i) texts.push_back("item " + std::to_string(i));
        listbox_init(list, capacity);
        for (const std::string& s : texts) {
            ListItem it{0, 0, 0, s.c_str()};
            ASSERT_NE(listbox_set_item(list, &it, -1), nullptr);
        }
        if (n > 0) listbox_select(list, 0, 1);  // the mark on the current item, as the keys keep it
        send_message(list, MSG_PAINT, 0, 0, nullptr);
    }
    void TearDown() override {
        if (top) close_window(top);
    }
    ListState state() const { return get_list_state(list); }
    // The list as shown: one row of text, padded to the list's width.
    std::string row(int r) {
        run_until_quiet(m);
        return shown_text(m, area.top + r, area.left, WIDTH);
    }
    static std::string padded(const std::string& s) { return s + std::string(WIDTH - s.size(), ' '); }
    // Which items carry the mark, as indexes.
    std::vector<int> marks() const {
        std::vector<int> v;
        for (int16_t i = 0; i < state().count; ++i)
            if (state().items[i].flags & ITEM_SELECTED) v.push_back(i);
        return v;
    }
    // Item colour marks of the list's rows: 'm' marked, '.' item colour.
    std::string row_colours() {
        run_until_quiet(m);
        uint8_t item = static_cast<uint8_t>(window_attr(list, 1));
        uint8_t marked = static_cast<uint8_t>(list->altattr[ATTR_PRESSED]);
        std::string s;
        for (int r = 0; r < ROWS; ++r) s += shown_attr_map(m, area.top + r, area.left, 1, {{marked, 'm'}, {item, '.'}});
        return s;
    }
    // Moves the current item with keys, as a user would.
    void keys(std::initializer_list<uint16_t> k) {
        press_keys(m, k);
        run_until_quiet(m);
    }
};

struct Case {
    const char* name;
    int items;                 // in the list before
    std::vector<uint16_t> moves;  // keys before the change
    char op;                   // 'i' insert "new", 'r' remove
    int16_t index;
    bool done;                 // the call succeeds
    int16_t count, current, top;
    const char* firstrow;      // shown on the first and the last row of the list
    const char* lastrow;
};

const std::vector<Case> cases = {
    // Insertion.
    {"insert into an empty list", 0, {}, 'i', 0, true, 1, 0, 0, "new", ""},
    {"append to an empty list", 0, {}, 'i', -1, true, 1, 0, 0, "new", ""},
    {"insert first, current moves with its item", 3, {KEY_DOWN}, 'i', 0, true, 4, 2, 0, "new", ""},
    {"insert at the current item", 3, {KEY_DOWN}, 'i', 1, true, 4, 2, 0, "item 0", ""},
    {"insert after the current item", 3, {KEY_DOWN}, 'i', 2, true, 4, 1, 0, "item 0", ""},
    {"insert last", 3, {}, 'i', 3, true, 4, 0, 0, "item 0", ""},
    {"insert past the end", 3, {}, 'i', 4, false, 3, 0, 0, "item 0", ""},
    {"insert at -2", 3, {}, 'i', -2, false, 3, 0, 0, "item 0", ""},
    {"insert filling the last row of a page", 9, {}, 'i', -1, true, 10, 0, 0, "item 0", "new"},
    {"insert above a scrolled page keeps it", 30, {KEY_END}, 'i', 0, true, 31, 30, 21, "item 20", "item 29"},
    {"insert on a scrolled page scrolls to keep the current", 30, {KEY_END}, 'i', 25, true, 31, 30, 21, "item 21",
     "item 29"},
    // Removal.
    {"remove the only item", 1, {}, 'r', 0, true, 0, 0, 0, "", ""},
    {"remove the first and current item", 3, {}, 'r', 0, true, 2, 0, 0, "item 1", ""},
    {"remove before the current item", 3, {KEY_END}, 'r', 0, true, 2, 1, 0, "item 1", ""},
    {"remove the last and current item", 3, {KEY_END}, 'r', 2, true, 2, 1, 0, "item 0", ""},
    {"remove after the current item", 3, {}, 'r', 2, true, 2, 0, 0, "item 0", ""},
    {"remove past the end", 3, {}, 'r', 3, false, 3, 0, 0, "item 0", ""},
    {"remove at -1", 3, {}, 'r', -1, false, 3, 0, 0, "item 0", ""},
    {"remove from an empty list", 0, {}, 'r', 0, false, 0, 0, 0, "", ""},
    {"remove the last item of a full scrolled page", 30, {KEY_END}, 'r', 29, true, 29, 28, 19, "item 19",
     "item 28"},
    {"remove the first item shown", 30, {KEY_END}, 'r', 20, true, 29, 28, 19, "item 19", "item 29"},
    {"remove above a scrolled page keeps it", 30, {KEY_END}, 'r', 0, true, 29, 28, 19, "item 20", "item 29"},
    {"remove on a page that is not the last", 30, {}, 'r', 9, true, 29, 0, 0, "item 0", "item 10"},
    {"remove from a list exactly one page long", 10, {KEY_END}, 'r', 9, true, 9, 8, 0, "item 0", ""},
};

TEST_F(ItemsTest, InsertAndRemoveAtBothEnds) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.items, 32);
        for (uint16_t k : c.moves) keys({k});
        std::string removed = c.index >= 0 && c.index < c.items ? texts[static_cast<size_t>(c.index)] : "";
        ListItem it{0, 7, 8, fresh.c_str()};
        bool done = c.op == 'i' ? listbox_insert_item(list, &it, c.index) != nullptr
                                : listbox_remove_item(list, c.index) == 1;
        EXPECT_EQ(done, c.done);
        ListState s = state();
        EXPECT_EQ(s.count, c.count);
        EXPECT_EQ(s.current, c.current);
        EXPECT_EQ(s.top, c.top);
        EXPECT_EQ(row(0), padded(c.firstrow));
        EXPECT_EQ(row(ROWS - 1), padded(c.lastrow));
        // The mark is on the current item alone, and shows on its row.
        if (s.count > 0) {
            EXPECT_EQ(marks(), std::vector<int>{c.current});
            std::string colours(ROWS, '.');
            colours[static_cast<size_t>(c.current - c.top)] = 'm';
            EXPECT_EQ(row_colours(), colours);
        } else {
            EXPECT_EQ(marks(), std::vector<int>{});
            EXPECT_EQ(state().items[0].flags, ITEM_SELECTED);  // as a fresh list: the first item added is marked
        }
        if (c.done && c.op == 'i') {
            int16_t at = c.index == -1 ? static_cast<int16_t>(c.items) : c.index;
            ListItem* got = listbox_get_item(list, at);
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->text, fresh.c_str());
            EXPECT_EQ(got->data1, 7);
        }
        if (c.done && c.op == 'r') {
            for (int16_t i = 0; i < s.count; ++i) EXPECT_NE(listbox_get_item(list, i)->text, removed);
        }
        close_window(top);
        top = nullptr;
        ui_stop();
    }
}

TEST_F(ItemsTest, AFullListRefusesAnInsert) {
    open(3, 3);
    ListItem it{0, 0, 0, fresh.c_str()};
    EXPECT_EQ(listbox_insert_item(list, &it, 0), nullptr);
    EXPECT_EQ(state().count, 3);
    EXPECT_EQ(row(0), padded("item 0"));
}

TEST_F(ItemsTest, WithoutAnArrayNothingIsAddedOrRemoved) {
    open(0, 0);
    ListItem it{0, 0, 0, fresh.c_str()};
    EXPECT_EQ(listbox_insert_item(list, &it, -1), nullptr);
    EXPECT_EQ(listbox_remove_item(list, 0), 0);
    listbox_clear(list);
    EXPECT_EQ(state().count, 0);
    EXPECT_EQ(row(0), padded(""));
}

TEST_F(ItemsTest, ClearEmptiesAScrolledListAndItFillsAgain) {
    open(30, 32);
    keys({KEY_END});
    listbox_clear(list);
    ListState s = state();
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.current, 0);
    EXPECT_EQ(s.top, 0);
    for (int r = 0; r < ROWS; ++r) EXPECT_EQ(row(r), padded("")) << "row " << r;
    ListItem it{0, 0, 0, fresh.c_str()};
    ASSERT_NE(listbox_insert_item(list, &it, -1), nullptr);
    EXPECT_EQ(row(0), padded("new"));
    EXPECT_EQ(marks(), std::vector<int>{0});
    keys({KEY_DOWN, KEY_END});  // one item: the keys stay on it
    EXPECT_EQ(state().current, 0);
}

// The mark goes with the current item only when that item carried it: a
// current item without the mark, removed, leaves the marks as they were.
TEST_F(ItemsTest, RemovingAnUnmarkedCurrentItemMarksNothing) {
    struct Unmarked {
        const char* name;
        std::vector<uint16_t> moves;
        int16_t index;
        std::vector<int> marks;  // after the removal
    };
    const Unmarked unmarked[] = {
        {"the first item, another marked", {}, 0, {1}},
        {"the last item, another marked", {KEY_END}, 4, {2}},
        {"a middle item, none marked", {KEY_DOWN, KEY_DOWN}, 2, {}},
    };
    for (const Unmarked& c : unmarked) {
        SCOPED_TRACE(c.name);
        open(5, 8);
        for (uint16_t k : c.moves) keys({k});
        listbox_select(list, state().current, 0);
        if (!c.marks.empty()) listbox_select(list, 2, 1);
        ASSERT_EQ(listbox_remove_item(list, c.index), 1);
        EXPECT_EQ(marks(), c.marks);
        close_window(top);
        top = nullptr;
        ui_stop();
    }
}

// A list without the selection mark gets none from the changes either.
TEST_F(ItemsTest, NoSelectListsStayUnmarked) {
    open(3, 8, LS_NOSELECT);
    ListItem it{0, 0, 0, fresh.c_str()};
    listbox_remove_item(list, 0);
    listbox_remove_item(list, 0);
    listbox_remove_item(list, 0);
    EXPECT_EQ(state().items[0].flags, 0);
    listbox_insert_item(list, &it, 0);
    EXPECT_EQ(marks(), std::vector<int>{});
}

// The changes keep a parent scroll bar in step.
TEST(ItemsInAScrollBar, TheScrollBarFollowsTheCount) {
    TestMachine m;
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    const WindowTemplate t[] = {
        {3, 10, 10, 20, "", -1, CLASS_SCROLLBAR, 60, -1, 0, 0, 0, 0, nullptr},
        {0, 0, 10, 18, "", -1, CLASS_LISTBOX, LIST_ID, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {},
    };
    Window* bar = create_from_template(t);
    ASSERT_NE(bar, nullptr);
    Window* list = find_window_by_id(bar, LIST_ID);
    listbox_init(list, 16);
    ListItem it{0, 0, 0, "x"};
    for (int i = 0; i < 10; ++i) listbox_insert_item(list, &it, 0);
    EXPECT_EQ(bar->data[3], 1);  // nothing to scroll
    listbox_insert_item(list, &it, 0);
    EXPECT_EQ(bar->data[3], 0);
    EXPECT_EQ(bar->data[1], 1);  // the maximum
    listbox_remove_item(list, 10);
    EXPECT_EQ(bar->data[3], 1);
    close_window(bar);
}

}  // namespace
