// A list box with a scroll bar of its own, followed through a dialog on the
// kit: keys, clicks on the arrows and the track, a drag of the thumb, the
// wheel, a double click and Enter, with the notifications its parent hears
// in order and the bar drawn in step after each; a held arrow repeating on
// the capture timer; the bar kept in step by insert, remove and clear; the
// wheel elsewhere doing nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int16_t ID_LIST = 40;
constexpr int16_t ID_OTHER = 41;
constexpr int16_t ROWS = 10;
// On the screen: the dialog at (2, 10); the list at rows 4-13, columns
// 12-32, its bar in column 32 (arrows on rows 4 and 13, the track 5-12).
constexpr int16_t TOP_ROW = 4, BOTTOM_ROW = 13, BAR_COL = 32, ITEM_COL = 20;

struct Note {
    int32_t code;
    int32_t current;
    bool operator==(const Note&) const = default;
};
std::vector<Note> notes;

int16_t dialog(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_COMMAND && wparam == ID_LIST) {
        notes.push_back({lparam, get_list_state(w).current});  // w is the list box
        return 1;
    }
    return window_handler(w, msg, wparam, lparam, other);
}

const WindowTemplate form[] = {
    {2, 10, 20, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, dialog},
    {2, 24, 3, 12, "&Other", -1, CLASS_BUTTON, ID_OTHER, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {2, 2, ROWS, 21, "", -1, CLASS_LISTBOX, ID_LIST, -1, LS_SCROLLBAR, FLAG_CHILD, 0, 0, nullptr},
    {16, 4, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {},
};

struct ScrollListTest : ::testing::Test {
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
        listbox_init(list, 40);
        for (int i = 0; i < 30; ++i) texts.push_back("Item " + std::to_string(i));
        for (const std::string& t : texts) {
            ListItem it{0, 0, 0, t.c_str()};
            listbox_set_item(list, &it, -1);
        }
        send_message(list, MSG_PAINT, 0, 0, nullptr);
    }
    void TearDown() override {
        if (top) close_window(top);
    }
    // The bar column as shown, top to bottom.
    std::string bar() {
        std::string s;
        for (int r = TOP_ROW; r <= BOTTOM_ROW; ++r) s += static_cast<char>(shown_char(m, r, BAR_COL));
        return s;
    }
    // What the bar should show with the thumb on track cell t (-1: blank).
    static std::string bar_with(int t) {
        if (t < 0) return std::string(ROWS, ' ');
        std::string s = "\x1E" + std::string(ROWS - 2, '\xB0') + "\x1F";
        s[static_cast<size_t>(1 + t)] = '\xF0';
        return s;
    }
    // The list's top and current item, the first row shown, the thumb, and
    // what the parent heard since the last look.
    void expect(int16_t topitem, int16_t current, int thumb, std::vector<Note> heard) {
        ListState s = get_list_state(list);
        EXPECT_EQ(s.top, topitem);
        EXPECT_EQ(s.current, current);
        EXPECT_EQ(shown_text(m, TOP_ROW, 12, 8), (texts[static_cast<size_t>(topitem)] + "   ").substr(0, 8));
        EXPECT_EQ(bar(), bar_with(thumb));
        EXPECT_EQ(notes, heard);
        EXPECT_EQ(get_focus(), list) << "the focus stays in the list";
        notes.clear();
    }
};

constexpr int32_t C = LN_CHANGE, X = LN_CHOOSE;

TEST_F(ScrollListTest, KeysClicksDragWheelAndChoice) {
    when_quiet(m, [&] {
        EXPECT_EQ(bar(), bar_with(0));
        EXPECT_EQ(get_focus(), find_window_by_id(top, ID_OTHER));
        click_at(m, BOTTOM_ROW, BAR_COL);  // takes the focus to the list
    });
    when_quiet(m, [&] {
        expect(1, 1, 0, {{C, 1}});
        press_keys(m, {KEY_DOWN, KEY_PGDN});
    });
    when_quiet(m, [&] {
        expect(2, 11, 1, {{C, 2}, {C, 11}});
        for (int i = 0; i < 5; ++i) click_at(m, BOTTOM_ROW, BAR_COL);  // five quick clicks, five items
    });
    when_quiet(m, [&] {
        expect(7, 16, 2, {{C, 12}, {C, 13}, {C, 14}, {C, 15}, {C, 16}});
        click_at(m, TOP_ROW, BAR_COL);
    });
    when_quiet(m, [&] {
        expect(6, 15, 2, {{C, 15}});
        click_at(m, 11, BAR_COL);  // the track below the thumb: a page of 9
    });
    when_quiet(m, [&] {
        expect(15, 24, 5, {{C, 24}});
        click_at(m, 5, BAR_COL);  // above it
    });
    when_quiet(m, [&] {
        expect(6, 15, 2, {{C, 15}});
        // The thumb, dragged to the end of the track and back past its top;
        // the parent heard both ends.
        mouse_down(m, 7, BAR_COL);
        mouse_move(m, 12, BAR_COL);
        mouse_move(m, 4, BAR_COL);
        mouse_up(m, 4, BAR_COL);
    });
    when_quiet(m, [&] {
        expect(0, 9, 0, {{C, 29}, {C, 9}});
        wheel_at(m, 8, ITEM_COL, 1);
    });
    when_quiet(m, [&] {
        expect(3, 12, 1, {{C, 12}});
        wheel_at(m, 8, ITEM_COL, -2);  // the second notch finds the top
    });
    when_quiet(m, [&] {
        expect(0, 9, 0, {{C, 9}});
        click_at(m, 6, ITEM_COL);
        click_at(m, 6, ITEM_COL);
    });
    when_quiet(m, [&] {
        expect(0, 2, 0, {{C, 2}, {X, 2}});
        press_key(m, KEY_ENTER);
    });
    EXPECT_EQ(run_modal(0), ID_OK) << "Enter chose the item and went on to the default button";
    EXPECT_EQ(notes, (std::vector<Note>{{X, 2}}));
}

// Held on an arrow, the list moves once at the press and again from the
// third capture tick on, every 110 ms, until the release a second later:
// from the kit's clock at 0, ticks at 110, 220, ... 990 ms, repeats from
// 330 ms: the press and seven.
TEST_F(ScrollListTest, HeldArrowRepeatsOnTheCaptureTimer) {
    when_quiet(m, [&] {
        mouse_down(m, BOTTOM_ROW, BAR_COL);
        m.dev.mouse_at(m.dev.clock + 1000, 0x04, 0, BOTTOM_ROW, BAR_COL);
        m.dev.held = 0;
    });
    when_quiet(m, [&] {
        EXPECT_EQ(get_list_state(list).top, 1 + 7);
        EXPECT_EQ(notes.size(), 8u);
        // Held on the track below the thumb: pages until the thumb is under
        // the pointer, then stops.
        notes.clear();
        mouse_down(m, 12, BAR_COL);
        m.dev.mouse_at(m.dev.clock + 2000, 0x04, 0, 12, BAR_COL);
        m.dev.held = 0;
    });
    when_quiet(m, [&] {
        EXPECT_EQ(get_list_state(list).top, 20);
        EXPECT_EQ(bar(), bar_with(7));
        EXPECT_EQ(notes.size(), 2u) << "9 + 2 pages, the second cut at the end";
        press_key(m, KEY_ENTER);
    });
    run_modal(0);
}

// The bar follows the count: blank while everything fits, the thumb where
// top is after each insert, remove and clear.
TEST_F(ScrollListTest, BarKeptInStepByInsertRemoveAndClear) {
    auto look = [&] {
        run_until_quiet(m);
        return bar();
    };
    listbox_clear(list);
    EXPECT_EQ(look(), bar_with(-1));
    ListItem it{0, 0, 0, "new"};
    for (int i = 0; i < ROWS; ++i) listbox_insert_item(list, &it, -1);
    EXPECT_EQ(look(), bar_with(-1)) << "ten items fit ten rows";
    listbox_insert_item(list, &it, -1);
    EXPECT_EQ(look(), bar_with(0));
    listbox_set_current(list, 10);
    EXPECT_EQ(get_list_state(list).top, 1);
    EXPECT_EQ(look(), bar_with(7)) << "top 1 of 1";
    EXPECT_EQ(notes, (std::vector<Note>{{C, 10}}));
    listbox_insert_item(list, &it, 0);
    EXPECT_EQ(get_list_state(list).top, 2);
    EXPECT_EQ(look(), bar_with(7));
    listbox_remove_item(list, 0);
    listbox_remove_item(list, 0);
    EXPECT_EQ(look(), bar_with(-1));
    EXPECT_EQ(listbox_set_current(list, 10), 0) << "no such item";
}

// The wheel acts on a list and a scroll bar under the pointer; elsewhere
// (a button, the frame, the background) it changes nothing.
TEST_F(ScrollListTest, WheelElsewhereDoesNothing) {
    const WindowTemplate side[] = {
        {2, 45, 12, 20, "", -1, CLASS_WINDOW, 200, -1, FRAME_SINGLE, 0, 0, 0, dialog},
        {2, 16, 8, 1, "", -1, CLASS_SCROLLBAR, 60, -1, 0, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
        {2, 2, 3, 10, "&Go", -1, CLASS_BUTTON, 61, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {},
    };
    std::string before;
    when_quiet(m, [&] {
        before = shown_screen(m);
        wheel_at(m, 5, 38, 1);   // the Other button
        wheel_at(m, 2, 20, 1);   // the frame
        wheel_at(m, 22, 70, 1);  // the background
    });
    when_quiet(m, [&] {
        EXPECT_EQ(shown_screen(m), before);
        EXPECT_TRUE(notes.empty());
        press_key(m, KEY_ENTER);
    });
    run_modal(0);
    close_window(top);
    top = create_from_template(side);
    ASSERT_NE(top, nullptr);
    Window* sb = find_window_by_id(top, 60);
    set_window_data(sb, 0, 4, 0, 0);
    wheel_at(m, 6, 61, 3);
    run_until_quiet(m);
    EXPECT_EQ(sb->data[2], 3) << "one step a notch";
    wheel_at(m, 6, 61, -9);
    run_until_quiet(m);
    EXPECT_EQ(sb->data[2], 0);
    // Its arrows and track by the mouse, the focus left where it was.
    Window* go = find_window_by_id(top, 61);
    const struct {
        int16_t row;
        int16_t position;
    } clicks[] = {{11, 1}, {10, 4}, {4, 3}, {4, 2}, {5, 0}};
    for (const auto& c : clicks) {
        click_at(m, c.row, 61);
        run_until_quiet(m);
        EXPECT_EQ(sb->data[2], c.position) << "click on row " << c.row;
        EXPECT_EQ(get_focus(), go);
    }
}

// A press on the thumb moves nothing, wherever it lies in the cell's share
// of positions; a drag moves it as far as the pointer moved, and back where
// it was pressed it is at the position it had. The list's own bar and a
// stand-alone bar alike, at every position.
TEST_F(ScrollListTest, APressOnTheThumbMovesNothingADragMovesItByThePointer) {
    struct Bar {
        const char* name;
        int16_t col, first, last;  // its column, its track's first and last rows
        std::function<int16_t()> position;
        std::function<void(int16_t)> set;
        int16_t maximum;
    };
    run_until_quiet(m);
    Window* sb = create_window(top, 3, 36, 12, 36, "", -1, CLASS_SCROLLBAR, 60, -1, 0, FLAG_CHILD | FLAG_NOTAB,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(sb, nullptr);
    Rect sr = get_screen_rect(sb);
    ASSERT_EQ(sr.bottom - sr.top, 9) << "ten rows, a track of eight";
    const Bar bars[] = {
        {"the list's own bar", BAR_COL, TOP_ROW + 1, BOTTOM_ROW - 1, [&] { return get_list_state(list).top; },
         [&](int16_t v) { listbox_scroll_to(list, v); }, 20},
        {"a stand-alone bar", sr.left, static_cast<int16_t>(sr.top + 1), static_cast<int16_t>(sr.bottom - 1), [&] { return sb->data[2]; },
         [&](int16_t v) {
             set_window_data(sb, 0, 20, v, 0);
             send_message(sb, MSG_PAINT, 0, 0, nullptr);
         },
         20},
    };
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.name);
        auto thumb = [&] {
            for (int16_t r = b.first; r <= b.last; ++r)
                if (shown_char(m, r, b.col) == 0xF0) return r;
            return int16_t{-1};
        };
        for (int16_t v = 0; v <= b.maximum; ++v) {
            SCOPED_TRACE("position " + std::to_string(v));
            b.set(v);
            run_until_quiet(m);
            int16_t row = thumb();
            ASSERT_GE(row, b.first);
            click_at(m, row, b.col);
            run_until_quiet(m);
            EXPECT_EQ(b.position(), v) << "a press on the thumb";
            mouse_down(m, row, b.col);
            mouse_move(m, static_cast<int16_t>(row + 1), b.col);
            mouse_move(m, row, b.col);
            mouse_up(m, row, b.col);
            run_until_quiet(m);
            EXPECT_EQ(b.position(), v) << "dragged a cell and back";
            int16_t to = row < b.last ? static_cast<int16_t>(row + 1) : static_cast<int16_t>(row - 1);
            mouse_down(m, row, b.col);
            mouse_move(m, to, b.col);
            mouse_up(m, to, b.col);
            run_until_quiet(m);
            EXPECT_EQ(thumb(), to) << "dragged one cell: the thumb one cell";
        }
    }
}

// The older coupling, a list box inside a scroll bar: the bar's arrows,
// track and wheel scroll the list, and the list's paint keeps the bar.
TEST(ListInsideABar, TheBarScrollsTheList) {
    TestMachine m;
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    const WindowTemplate t[] = {
        {2, 10, 16, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
        {2, 24, 12, 1, "", -1, CLASS_SCROLLBAR, 50, -1, 0, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
        {2, 2, 3, 10, "&Go", -1, CLASS_BUTTON, 61, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {},
    };
    Window* top = create_from_template(t);
    ASSERT_NE(top, nullptr);
    Window* bar = find_window_by_id(top, 50);
    Window* list = create_window(bar, 3, 12, 12, 23, "", -1, CLASS_LISTBOX, 51, -1, 0, FLAG_CHILD, nullptr, nullptr,
                                 nullptr);
    listbox_init(list, 30);
    std::vector<std::string> texts;
    for (int i = 0; i < 30; ++i) texts.push_back("Item " + std::to_string(i));
    for (const std::string& x : texts) {
        ListItem it{0, 0, 0, x.c_str()};
        listbox_set_item(list, &it, -1);
    }
    send_message(list, MSG_PAINT, 0, 0, nullptr);
    Rect br = get_screen_rect(bar);
    const struct {
        int16_t row;
        int notches;
        int16_t top;
    } acts[] = {{br.bottom, 0, 1}, {static_cast<int16_t>(br.bottom - 1), 0, 11}, {br.top, 0, 10}, {5, 2, 12}};
    for (const auto& a : acts) {
        if (a.notches)
            wheel_at(m, a.row, br.left, a.notches);
        else
            click_at(m, a.row, br.left);
        run_until_quiet(m);
        EXPECT_EQ(get_list_state(list).top, a.top) << "row " << a.row;
        EXPECT_EQ(bar->data[2], a.top);
        EXPECT_EQ(shown_text(m, 5, 22, 7), (texts[static_cast<size_t>(a.top)] + " ").substr(0, 7));
    }
    close_window(top);
}

// A program of 1.01 linked a bar to a list by handling the bar's MSG_CLICK,
// reading the bar's position and scrolling the list to it itself. The bar
// now moves at the press and tells SN_CHANGE; the click must still follow
// on a release inside it, once, after the move. A list's own bar, in the
// same dialog, moves its list once a click and sends no click.
namespace old_program {

constexpr int16_t ID_BAR = 70, ID_CARDS = 71, ID_OWN = 72;
std::vector<std::string> heard;  // what the dialog handler saw, in order

// A control's click that it leaves reaches the dialog's handler as the
// dialog's own message, the release's point in lparam.
int16_t dialog(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_CLICK) {
        Window* bar = find_window_by_id(w, ID_BAR);
        if (!point_in_rect(lparam, get_screen_rect(bar))) {
            heard.push_back("click elsewhere");
            return 1;
        }
        heard.push_back("click " + std::to_string(bar->data[2]));
        Window* cards = find_window_by_id(w, ID_CARDS);
        // The card at the top is the one shown: the list keeps its
        // current item in view.
        ListState s = get_list_state(cards);
        s.top = s.current = bar->data[2];
        set_list_state(cards, s);
        send_message(cards, MSG_PAINT, 0, 0, nullptr);
        return 1;
    }
    if (msg == MSG_COMMAND && wparam == ID_BAR && lparam == SN_CHANGE)
        heard.push_back("change " + std::to_string(w->data[2]));
    return window_handler(w, msg, wparam, lparam, other);
}

// The dialog at (2, 10): the cards at rows 4-13, columns 12-31, the bar in
// column 32 (arrows on rows 4 and 13); the list with its own bar at rows
// 4-13, columns 36-50, that bar in column 50.
const WindowTemplate form[] = {
    {2, 10, 20, 44, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, dialog},
    {2, 2, 10, 20, "", -1, CLASS_LISTBOX, ID_CARDS, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {2, 22, 10, 1, "", -1, CLASS_SCROLLBAR, ID_BAR, -1, 0, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
    {2, 26, 10, 15, "", -1, CLASS_LISTBOX, ID_OWN, -1, LS_SCROLLBAR, FLAG_CHILD, 0, 0, nullptr},
    {16, 4, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {},
};

TEST(AProgramOf101, ScrollsItsListOnTheBarsClick) {
    heard.clear();
    TestMachine m;
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    Window* top = create_from_template(form);
    ASSERT_NE(top, nullptr);
    Window* cards = find_window_by_id(top, ID_CARDS);
    Window* own = find_window_by_id(top, ID_OWN);
    Window* bar = find_window_by_id(top, ID_BAR);
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) names.push_back("Card " + std::to_string(i));
    for (Window* list : {cards, own}) {
        listbox_init(list, 30);
        for (const std::string& n : names) {
            ListItem it{0, 0, 0, n.c_str()};
            listbox_set_item(list, &it, -1);
        }
        send_message(list, MSG_PAINT, 0, 0, nullptr);
    }
    set_window_data(bar, 0, 20, 0, 0);
    struct Step {
        const char* name;
        std::function<void()> act;
        int16_t top;  // the cards' first item after it
        std::vector<std::string> heard;
    } steps[] = {
        {"the down arrow", [&] { click_at(m, 13, 32); }, 1, {"change 1", "click 1"}},
        {"again", [&] { click_at(m, 13, 32); }, 2, {"change 2", "click 2"}},
        {"the track below the thumb: a page", [&] { click_at(m, 12, 32); }, 10, {"change 10", "click 10"}},
        {"the up arrow", [&] { click_at(m, 4, 32); }, 9, {"change 9", "click 9"}},
        {"the thumb dragged to the end",
         [&] {
             mouse_down(m, 8, 32);
             mouse_move(m, 12, 32);
             mouse_up(m, 12, 32);
         },
         20, {"change 20", "click 20"}},
        {"a press on the thumb moves nothing, yet clicks", [&] { click_at(m, 12, 32); }, 20, {"click 20"}},
        {"released off the bar: no click, as ever",
         [&] {
             mouse_down(m, 4, 32);
             mouse_move(m, 4, 40);
             mouse_up(m, 4, 40);
         },
         20, {"change 19"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        heard.clear();
        when_quiet(m, s.act);
        run_until_quiet(m);
        EXPECT_EQ(get_list_state(cards).top, s.top);
        EXPECT_EQ(shown_text(m, 4, 12, 7), (names[static_cast<size_t>(s.top)] + " ").substr(0, 7));
        EXPECT_EQ(heard, s.heard);
    }
    // The list's own bar: one item a click, and no click for the program.
    for (int16_t want : {1, 2, 3}) {
        heard.clear();
        when_quiet(m, [&] { click_at(m, 13, 50); });
        run_until_quiet(m);
        EXPECT_EQ(get_list_state(own).top, want);
        EXPECT_EQ(heard, std::vector<std::string>{}) << want;
    }
    close_window(top);
}

}  // namespace old_program

}  // namespace
