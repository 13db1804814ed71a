// The to-do list of docs/library.md driven through the test kit, as its
// author would test it: typed items, Add by Enter and by a click, Remove,
// the bell for an empty item, Done by its hot key, and the result.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "testkit/testkit.h"
#include "todo.h"
#include "ui/window.h"

using namespace velm;

namespace {

// The dialog's places on the screen.
constexpr int16_t FIELD_ROW = 6, FIELD_LEFT = 25, FIELD_WIDTH = 24;
constexpr int16_t LIST_TOP = 9, LIST_LEFT = 18, LIST_ROWS = 9, LIST_WIDTH = 31;

struct Todo : ::testing::Test {
    TestMachine m;
    void SetUp() override { ASSERT_EQ(ui_start(UI_BACKGROUND), 0); }
    std::string list_row(int r) {
        std::string s = shown_text(m, LIST_TOP + r, LIST_LEFT, LIST_WIDTH);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    std::string field() { return shown_text(m, FIELD_ROW, FIELD_LEFT, FIELD_WIDTH); }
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

TEST_F(Todo, RemoveOnAnEmptyListRingsAndDoneGivesNothing) {
    when_quiet(m, [&] { click_at(m, find_text(m, "Remove")); });
    when_quiet(m, [&] { press_key(m, key_alt('d')); });
    EXPECT_TRUE(todo_dialog().empty());
    EXPECT_EQ(bells(m), 1);
}

}  // namespace
