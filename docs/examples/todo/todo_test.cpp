// The to-do list of docs/library.md driven through the test kit, as its
// author would test it: typed items, Add by Enter and by a click, Remove,
// the bell for an empty item, Done by its hot key, and the result.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include <velm/testkit/testkit.h>
#include "todo.h"
#include <velm/ui/controls/controls.h>
#include <velm/ui/window.h>

using namespace velm;

namespace {

// The dialog's places on the screen.
constexpr int16_t FIELD_ROW = 6, FIELD_LEFT = 25, FIELD_WIDTH = 24;
constexpr int16_t COUNT_ROW = FIELD_ROW + 1;  // under the field, as wide
constexpr int16_t LIST_TOP = 9, LIST_LEFT = 18, LIST_ROWS = 9, LIST_WIDTH = 30;  // and its scroll bar
constexpr int16_t BAR_COL = LIST_LEFT + LIST_WIDTH;

struct Todo : ::testing::Test {
    TestMachine m;
    void SetUp() override { ASSERT_EQ(ui_start(UI_BACKGROUND), 0); }
    std::string list_row(int r) {
        std::string s = shown_text(m, LIST_TOP + r, LIST_LEFT, LIST_WIDTH);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    std::string field() { return shown_text(m, FIELD_ROW, FIELD_LEFT, FIELD_WIDTH); }
    // The count under the field, as it shows at the right.
    std::string count() {
        std::string s = shown_text(m, COUNT_ROW, FIELD_LEFT, FIELD_WIDTH);
        size_t first = s.find_first_not_of(' ');
        return first == std::string::npos ? "" : s.substr(first);
    }
};

TEST_F(Todo, AddRemoveAndDone) {
    const std::string longitem = "an item of thirty characters!";
    when_quiet(m, [&] {
        EXPECT_NE(find_text(m, "To do").row, -1);
        type_text(m, "milk\r");  // Enter: Add is the default button
    });
    when_quiet(m, [&] {
        EXPECT_EQ(list_row(0), "milk");
        EXPECT_EQ(field(), std::string(FIELD_WIDTH, ' '));
        type_text(m, "bread");
        click_at(m, find_text(m, "Add"));
    });
    when_quiet(m, [&] {
        EXPECT_EQ(list_row(1), "bread");
        ASSERT_NE(get_focus(), nullptr);
        EXPECT_EQ(get_focus()->idclass, CLASS_EDITBOX);  // back in the field after the click
        type_text(m, longitem + "\r");
    });
    when_quiet(m, [&] {
        EXPECT_EQ(list_row(2), longitem);
        EXPECT_EQ(bells(m), 0);
        press_key(m, KEY_ENTER);  // nothing typed: the bell, no item
    });
    when_quiet(m, [&] {
        EXPECT_EQ(bells(m), 1);
        EXPECT_EQ(list_row(3), "");
        click_at(m, LIST_TOP, LIST_LEFT + 1);  // milk
        click_at(m, find_text(m, "Remove"));
    });
    when_quiet(m, [&] {
        EXPECT_EQ(list_row(0), "bread");
        EXPECT_EQ(list_row(1), longitem);
        EXPECT_EQ(list_row(2), "");
        press_key(m, key_alt('d'));
    });
    std::list<std::string> items = todo_dialog();
    EXPECT_EQ(steps_left(m), 0u);
    EXPECT_EQ(items, (std::list<std::string>{"bread", longitem}));
    run_until_quiet(m);
    EXPECT_EQ(find_text(m, "To do").row, -1);  // the screen under the dialog is back
}

// The count under the field follows what the user types, and the field the
// program empties after an Add.
TEST_F(Todo, TheCountFollowsTheField) {
    when_quiet(m, [&] {
        EXPECT_EQ(count(), "");
        type_text(m, "milk");
    });
    when_quiet(m, [&] {
        EXPECT_EQ(shown_text(m, COUNT_ROW, FIELD_LEFT + FIELD_WIDTH - 8, 8), " 4 of 40");
        type_text(m, "y\b\b");
    });
    when_quiet(m, [&] {
        EXPECT_EQ(count(), "3 of 40") << "each Backspace counts";
        type_text(m, std::string(40, 'x'));  // the field is full after 37
    });
    when_quiet(m, [&] {
        EXPECT_EQ(count(), "40 of 40");
        press_key(m, KEY_ENTER);
    });
    when_quiet(m, [&] {
        EXPECT_EQ(count(), "") << "the field the Add emptied";
        press_key(m, key_alt('d'));
    });
    EXPECT_EQ(todo_dialog().size(), 1u);
}

// More items than rows: removing the last one while the list shows the end
// pulls the page back, no blank row below the last item.
TEST_F(Todo, ALongListShrinksWithoutABlankRow) {
    std::string typed;
    for (int i = 1; i <= 12; ++i) typed += "item " + std::to_string(i) + "\r";
    when_quiet(m, [&] {
        type_text(m, typed);
        press_keys(m, {KEY_TAB, KEY_TAB, KEY_END});  // from the field past Add to the list
    });
    when_quiet(m, [&] {
        ASSERT_EQ(get_focus()->idclass, CLASS_LISTBOX);
        EXPECT_EQ(list_row(LIST_ROWS - 1), "item 12");
        EXPECT_EQ(shown_char(m, LIST_TOP, BAR_COL), 0x1E) << "twelve items in nine rows: the bar shows";
        EXPECT_EQ(shown_char(m, LIST_TOP + LIST_ROWS - 2, BAR_COL), 0xF0) << "its thumb at the end";
        click_at(m, find_text(m, "Remove"));
    });
    when_quiet(m, [&] {
        EXPECT_EQ(list_row(0), "item 3");
        EXPECT_EQ(list_row(LIST_ROWS - 1), "item 11");
        click_at(m, find_text(m, "Done"));
    });
    std::list<std::string> items = todo_dialog();
    EXPECT_EQ(items.size(), 11u);
    EXPECT_EQ(items.back(), "item 11");
}

TEST_F(Todo, ItemsInUtf8) {
    when_quiet(m, [&] { type_text(m, "Käse\r"); });
    when_quiet(m, [&] {
        EXPECT_EQ(shown_text_utf8(m, LIST_TOP, LIST_LEFT, 4), "Käse");
        EXPECT_EQ(shown_text(m, LIST_TOP, LIST_LEFT, 4), "K\x84se");  // the cells: code page 437
        press_key(m, key_alt('d'));
    });
    EXPECT_EQ(todo_dialog(), (std::list<std::string>{"Käse"}));
}

TEST_F(Todo, ItemsOfEveryScript) {
    const std::string item = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                             "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // Łódź Привет 日本語: 15 characters, 18 cells
    when_quiet(m, [&] { type_text(m, item); });
    when_quiet(m, [&] {
        EXPECT_EQ(count(), "15 of 40");
        press_key(m, KEY_ENTER);
    });
    when_quiet(m, [&] {
        EXPECT_EQ(shown_text_utf8(m, LIST_TOP, LIST_LEFT, LIST_WIDTH), item + std::string(LIST_WIDTH - 18, ' '));
        EXPECT_EQ(find_text(m, item).row, LIST_TOP);
        press_key(m, key_alt('d'));
    });
    EXPECT_EQ(todo_dialog(), (std::list<std::string>{item}));
}

TEST_F(Todo, RemoveOnAnEmptyListRingsAndDoneGivesNothing) {
    when_quiet(m, [&] { click_at(m, find_text(m, "Remove")); });
    when_quiet(m, [&] { press_key(m, key_alt('d')); });
    EXPECT_TRUE(todo_dialog().empty());
    EXPECT_EQ(bells(m), 1);
}

}  // namespace

// On a screen of the terminal's size the dialog is centred and its list
// grows with the terminal; resized, it follows, and the items stay.
TEST(TodoTermSize, TheListGrowsWithTheTerminal) {
    struct Case {
        int16_t rows, cols;
        Rect list;  // on the screen
    };
    const Case cases[] = {
        {43, 132, {9, 44, 35, 74}},  // 36 rows tall
        {30, 100, {9, 28, 22, 58}},  // 23 rows
        {60, 200, {16, 78, 46, 108}},  // at most 40 rows
        {25, 80, {9, 18, 17, 48}},   // as on the 80 x 25 screen
    };
    TestMachine m;
    resize_terminal(m, cases[0].rows, cases[0].cols);
    ASSERT_EQ(ui_start(UI_BACKGROUND | UI_TERMSIZE), 0);
    std::string typed;
    for (int i = 1; i <= 20; ++i) typed += "item " + std::to_string(i) + "\r";
    auto check = [&m](const Case& c) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        Window q{};
        q.idclass = CLASS_LISTBOX;
        Window* list = find_window(nullptr, &q, MATCH_CLASS);
        ASSERT_NE(list, nullptr);
        Rect r = get_screen_rect(list);
        ASSERT_TRUE(equal_rect(r, c.list)) << r.top << " " << r.left << " " << r.bottom << " " << r.right;
        int16_t top = get_list_state(list).top;
        for (int row = 0; row <= r.bottom - r.top; ++row) {
            std::string s = shown_text(m, r.top + row, r.left, r.right - r.left);  // its scroll bar apart
            s = s.substr(0, s.find_last_not_of(' ') + 1);
            int item = top + row + 1;
            EXPECT_EQ(s, item <= 20 ? "item " + std::to_string(item) : "") << "row " << row;
        }
    };
    when_quiet(m, [&] { type_text(m, typed); });
    when_quiet(m, [&] { check(cases[0]); });
    for (size_t i = 1; i < std::size(cases); ++i) {
        when_quiet(m, [&, i] { resize_terminal(m, cases[i].rows, cases[i].cols); });
        when_quiet(m, [&, i] { check(cases[i]); });
    }
    when_quiet(m, [&] { press_key(m, key_alt('d')); });
    std::list<std::string> items = todo_dialog();
    EXPECT_EQ(steps_left(m), 0u);
    EXPECT_EQ(items.size(), 20u);
}

// With the menu bar: File's Save (its key, or a click) ends as Done does,
// Quit (Alt+X) ends without the list.
TEST(TodoMenus, SaveKeepsTheListAndQuitDropsIt) {
    struct Case {
        const char* name;
        void (*end)(TestMachine& m);
        std::list<std::string> want;
    };
    const Case cases[] = {
        {"Ctrl+S", [](TestMachine& m) { press_key(m, ctrl_key('s')); }, {"milk"}},
        {"File, Save", [](TestMachine& m) { choose_menu(m, "File", "Save"); }, {"milk"}},
        {"Alt+X", [](TestMachine& m) { press_key(m, alt_key('x')); }, {}},
        {"F10, Quit", [](TestMachine& m) { press_keys(m, {KEY_F10, key_char('q')}); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine m;
        ASSERT_EQ(ui_start(UI_BACKGROUND | UI_MENUBAR), 0);
        when_quiet(m, [&] {
            EXPECT_EQ(find_text(m, "File").row, 0);
            type_text(m, "milk\r");
        });
        when_quiet(m, [&] { c.end(m); });
        EXPECT_EQ(todo_dialog(), c.want);
    }
}

