// Menus through the kit: the bar's keys and clicks, accelerators with a
// menu open and closed, in a second dialog and not in a message box, the
// pop-up's result, status hints clicked, long menus, the save-under at two
// screen sizes and across a resize, and the colours of both schemes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen/video.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"

using namespace velm;

namespace {

// Runs the menu bar, pop-up menus and status hints on the test kit and compares the commands a
// dialog hears, and the cells on the screen, with what was expected. A test starts the interface
// with the shared tables, queues its input and checks as when_quiet steps, and then enters a
// message loop (run_until_quiet, popup_menu or message_box) in which those steps run in order.
// Choices from the bar, the accelerators and the hints arrive at dialog_handler as MSG_COMMAND and
// are collected in heard, while a pop-up's choice is a return value. The record is shared by the
// tests, so it has to be emptied before each new run.
constexpr int16_t NEW = 1, OPEN = 2, SAVE = 3, SAVEAS = 4, ONE = 21, TWO = 22, EXIT = 9;
constexpr int16_t UNDO = 11, COPY = 12, WRAP = 13, ABOUT = 31, ITEM = 100;

// The submenu under Recent. Two has an accelerator of its own, so F2 has to be found one level
// down even while no menu is open.
constexpr MenuItem recent[] = {
    {"&One", ONE, nullptr, 0, 0, nullptr},
    {"&Two", TWO, "F2", KEY_F2, 0, nullptr},
    {},
};
// With the separators and the disabled Save as skipped, the keys stop at New, Open, Save, Recent
// and Exit. Opened from the bar, the entry at index i is drawn on row 2 + i: Open on 3, the first
// separator on 4, Exit on 9. Changing the order here shifts the key paths and rows in the tests
// below.
constexpr MenuItem file_menu[] = {
    {"&New", NEW, "Ctrl+N", ctrl_key('n'), 0, nullptr},
    {"&Open", OPEN, nullptr, 0, 0, nullptr},
    {"", 0, nullptr, 0, MENU_SEPARATOR, nullptr},
    {"&Save", SAVE, "Ctrl+S", ctrl_key('s'), 0, nullptr},
    {"Save &as", SAVEAS, nullptr, 0, MENU_DISABLED, nullptr},
    {"", 0, nullptr, 0, MENU_SEPARATOR, nullptr},
    {"&Recent", 0, nullptr, 0, 0, recent},
    {"E&xit", EXIT, "Alt+X", alt_key('x'), 0, nullptr},
    {},
};
// The first item is disabled, so opening this menu has to land on Copy, and Up from there wraps to
// Wrap.
constexpr MenuItem edit_menu[] = {
    {"&Undo", UNDO, "Ctrl+Z", ctrl_key('z'), MENU_DISABLED, nullptr},
    {"&Copy", COPY, nullptr, 0, 0, nullptr},
    {"&Wrap", WRAP, nullptr, 0, MENU_CHECKED, nullptr},
    {},
};
constexpr MenuItem help_menu[] = {
    {"&About", ABOUT, "F1", KEY_F1, 0, nullptr},
    {},
};
// Forty items: taller than any screen it opens on here.
const std::vector<MenuItem> long_menu = [] {
    // Static because the items keep bare pointers into these strings, which must outlive the
    // lambda.
    static std::vector<std::string> texts;
    std::vector<MenuItem> items;
    // The texts are complete before a pointer is taken: a later push_back could move the strings
    // and leave the earlier pointers dangling.
    for (int i = 1; i <= 40; ++i) texts.push_back("Item " + std::to_string(i));
    // The id is ITEM plus the number in the text: Item 1 is 101, Item 40 is 140.
    for (int i = 0; i < 40; ++i) items.push_back({texts[static_cast<size_t>(i)].c_str(), static_cast<int16_t>(ITEM + i + 1), nullptr, 0, 0, nullptr});
    // The empty entry ends the list, as in the tables above.
    items.push_back({});
    return items;
}();
// Must stay below long_menu: data() is read when this table is initialized, and within one source
// file that happens in order of definition.
const MenuTitle bar_menus[] = {
    {"&File", file_menu},
    {"&Edit", edit_menu},
    {"&Help", help_menu},
    {"&Long", long_menu.data()},
    {nullptr, nullptr},
};
// One hint of each kind: the first stands for a key, the second for a command id, the third is
// plain text that a click must ignore.
constexpr StatusHint hints[] = {
    {"F10 Menu", KEY_F10, 0},
    {"Alt+X Quit", 0, EXIT},
    {"Tab next", 0, 0},
    {nullptr, 0, 0},
};

// The window is kept beside the id so that a test can tell which of two dialogs got the command.
struct Heard {
    Window* window;
    int16_t id;
    int32_t lparam;
};
std::vector<Heard> heard;

// Takes menu commands out of the flow and records them. Other messages, a button's command among
// them, go on to window_handler, so OK can still close the dialog.
int16_t dialog_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_COMMAND && lparam == CN_MENU) {
        heard.push_back({w, wparam, lparam});
        return 1;
    }
    return window_handler(w, msg, wparam, lparam, other);
}

constexpr int16_t ID_NAME = 10;
// The children's positions count from the dialog's corner, so a copy can be moved by changing its
// first entry alone. The label's hot letter N is not the letter of a menu title; Alt+N must
// therefore stay with the dialog.
const WindowTemplate dialog[] = {
    {4, 10, 14, 50, "", -1, CLASS_WINDOW, 100, -1, FRAME_DOUBLE, 0, 0, 0, dialog_handler, nullptr},
    {2, 3, 1, 8, "&Name:", -1, CLASS_STATICTEXT, -1, -1, 0, FLAG_CHILD | FLAG_NOTAB | FLAG_INERT, 0, 0, nullptr, nullptr},
    {2, 12, 1, 20, "", 30, CLASS_EDITBOX, ID_NAME, -1, 0, FLAG_CHILD, 0, 0, nullptr, nullptr},
    {9, 18, 3, 12, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr, nullptr},
    {},
};

// The menus' program: the bar, the hints and the dialog.
Window* start(uint16_t extra = 0) {
    heard.clear();
    // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void and
    // this one returns the dialog.
    EXPECT_EQ(ui_start(UI_BACKGROUND | UI_MENUBAR | UI_STATUSBAR | extra), 0);
    EXPECT_EQ(set_menu_bar(bar_menus), 1);
    set_status_hints(nullptr, hints);
    return create_from_template(dialog);
}

// The recorded ids in the order they were heard, for comparison with a case's list.
std::vector<int16_t> ids() {
    std::vector<int16_t> out;
    for (const Heard& h : heard) out.push_back(h.id);
    return out;
}

// The keys are pressed in one burst; want lists the commands in order, and is empty where nothing
// may be chosen.
struct KeyCase {
    const char* name;
    std::vector<uint16_t> keys;
    std::vector<int16_t> want;
};

// Each case gets a fresh machine. The first step saves the screen and caret and presses the keys;
// the second, once those are dealt with, checks that both are back and types into the field.
TEST(Menus, EveryKeyPathChoosesItsItem) {
    const uint16_t F10 = KEY_F10, UP = KEY_UP, DOWN = KEY_DOWN, LEFT = KEY_LEFT, RIGHT = KEY_RIGHT,
                   ENTER = KEY_ENTER, ESC = KEY_ESC;
    // Two paths traced: from File, Left goes to Long and Left again to Help, so Enter gives ABOUT.
    // Four Rights go Edit, Help, Long and back to File, so Enter gives NEW.
    const std::vector<KeyCase> cases = {
        {"F10 opens File on its first item", {F10, ENTER}, {NEW}},
        {"Up from the first wraps to the last", {F10, UP, ENTER}, {EXIT}},
        {"Down skips the separator", {F10, DOWN, DOWN, ENTER}, {SAVE}},
        {"Down skips a disabled item and a separator", {F10, DOWN, DOWN, DOWN, DOWN, ENTER}, {EXIT}},
        {"Down from the last wraps to the first", {F10, UP, DOWN, ENTER}, {NEW}},
        {"Enter on a submenu opens it", {F10, DOWN, DOWN, DOWN, ENTER, ENTER}, {ONE}},
        {"Right opens a submenu, Down in it", {F10, DOWN, DOWN, DOWN, RIGHT, DOWN, ENTER}, {TWO}},
        {"Up in a submenu wraps", {F10, DOWN, DOWN, DOWN, RIGHT, UP, ENTER}, {TWO}},
        {"Esc closes the submenu only", {F10, DOWN, DOWN, DOWN, RIGHT, ESC, DOWN, ENTER}, {EXIT}},
        {"Left closes the submenu only", {F10, DOWN, DOWN, DOWN, RIGHT, LEFT, UP, ENTER}, {SAVE}},
        {"Right moves to the next menu, on its first enabled item", {F10, RIGHT, ENTER}, {COPY}},
        {"Left from the first menu wraps to the last", {F10, LEFT, LEFT, ENTER}, {ABOUT}},
        {"Right from the last menu wraps to the first", {F10, RIGHT, RIGHT, RIGHT, RIGHT, ENTER}, {NEW}},
        {"Right in a submenu goes to the next menu", {F10, DOWN, DOWN, DOWN, RIGHT, RIGHT, ENTER}, {COPY}},
        {"Up in Edit skips the disabled first item", {F10, RIGHT, UP, ENTER}, {WRAP}},
        {"Home and End", {F10, KEY_END, KEY_HOME, ENTER}, {NEW}},
        {"A letter chooses", {F10, key_char('o')}, {OPEN}},
        {"An upper-case letter too", {F10, key_char('X')}, {EXIT}},
        {"A letter opens a submenu", {F10, key_char('r'), key_char('t')}, {TWO}},
        {"A disabled item's letter is refused", {F10, key_char('a'), ESC, ESC}, {}},
        {"A letter of nothing does nothing", {F10, key_char('q'), ENTER}, {NEW}},
        {"Alt and a title's letter opens it", {key_alt('e'), ENTER}, {COPY}},
        {"Alt and another title's letter with a menu open", {F10, key_alt('h'), ENTER}, {ABOUT}},
        {"Esc twice leaves the bar", {F10, ESC, ESC}, {}},
        {"After one Esc the bar has the keys", {F10, ESC, RIGHT, ENTER, ENTER}, {COPY}},
        {"After one Esc a title's letter opens it", {F10, ESC, key_char('h'), ENTER}, {ABOUT}},
        {"F10 again closes", {F10, F10}, {}},
        {"The dialog's hot letter stays the dialog's", {key_alt('n')}, {}},
        {"Accelerators with no menu open", {ctrl_key('s'), KEY_F1, alt_key('x'), KEY_F2}, {SAVE, ABOUT, EXIT, TWO}},
        {"An accelerator with a menu open closes it", {F10, DOWN, ctrl_key('n')}, {NEW}},
        {"An accelerator from an open submenu", {F10, DOWN, DOWN, DOWN, RIGHT, alt_key('x')}, {EXIT}},
        {"A disabled item's accelerator does nothing", {ctrl_key('z')}, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine m;
        Window* top = start();
        std::string before;
        int16_t row = -1, col = -1;
        when_quiet(m, [&] {
            before = shown_screen(m);
            get_cursor(&row, &col);
            for (uint16_t k : c.keys) press_key(m, k);
        });
        // The menu gone, the screen and the caret as they were, the keys the
        // name field's again.
        when_quiet(m, [&] {
            EXPECT_EQ(shown_screen(m), before);
            int16_t r = -1, cl = -1;
            get_cursor(&r, &cl);
            EXPECT_EQ(r, row);
            EXPECT_EQ(cl, col);
            type_text(m, "ok");
        });
        // The two steps above run in here. They hold references to this iteration's locals, so the
        // loop has to finish before the iteration does.
        run_until_quiet(m);
        EXPECT_EQ(ids(), c.want);
        for (const Heard& h : heard) {
            EXPECT_EQ(h.window, top);
            EXPECT_EQ(h.lparam, CN_MENU);
        }
        EXPECT_EQ(get_focus(), find_window_by_id(top, ID_NAME));
        // Exactly "ok": a letter or accelerator meant for a menu that leaked into the field would
        // show up beside it.
        EXPECT_EQ(get_window_text_utf8(find_window_by_id(top, ID_NAME)), "ok");
    }
}

TEST(Menus, ShowsItsItemsKeysAndMarks) {
    TestMachine m;
    start();
    // The menu tables are constexpr, so a mark set by id is kept apart from them, and it can be
    // set before the menu has been opened.
    check_menu_item(OPEN, 1);
    when_quiet(m, [&] {
        EXPECT_EQ(shown_text(m, 0, 0, 25), "  File  Edit  Help  Long ");
        EXPECT_EQ(shown_text(m, 24, 0, 31), " F10 Menu  Alt+X Quit  Tab next");
        press_key(m, KEY_F10);
    });
    when_quiet(m, [&] {
        // Under the title, from the cell before it: the frame, the marks'
        // column, then the texts; keys end two cells in from the right
        // edge, right-aligned, a submenu's arrow one in.
        EXPECT_EQ(shown_text_utf8(m, 1, 0, 21), "┌───────────────────┐");
        EXPECT_EQ(shown_text_utf8(m, 2, 0, 21), "│  New      Ctrl+N  │");
        EXPECT_EQ(shown_text_utf8(m, 3, 0, 21), "│√ Open             │");
        EXPECT_EQ(shown_text_utf8(m, 4, 0, 21), "├───────────────────┤");
        EXPECT_EQ(shown_text_utf8(m, 8, 0, 21), "│  Recent          ►│");
        EXPECT_EQ(shown_text_utf8(m, 9, 0, 21), "│  Exit      Alt+X  │");
        EXPECT_EQ(shown_text_utf8(m, 10, 0, 21), "└───────────────────┘");
        // Taken off while the menu is open; the result is looked at after the menu has been left
        // and opened again.
        check_menu_item(OPEN, 0);
        press_keys(m, {KEY_RIGHT});
    });
    when_quiet(m, [&] {
        EXPECT_EQ(find_text(m, "New").row, -1) << "File's menu went when Edit's came";
        // Edit's text begins in column 8 and its menu's frame two cells to the left, in 6, just as
        // File's are in 2 and 0. Wrap is the third item, hence row 4.
        EXPECT_EQ(shown_text_utf8(m, 4, 6, 9), "│√ Wrap  ");
        press_keys(m, {KEY_LEFT});
    });
    when_quiet(m, [&] {
        EXPECT_EQ(shown_text_utf8(m, 3, 0, 21), "│  Open             │") << "the mark taken off";
        // The first Esc closes the menu but leaves the keys with the bar; the second gives them
        // back to the dialog.
        press_keys(m, {KEY_ESC, KEY_ESC});
    });
    run_until_quiet(m);
}

TEST(Menus, ProgramMarksEnableAndDisable) {
    TestMachine m;
    start();
    enable_menu_item(SAVEAS, 1);
    enable_menu_item(COPY, 0);
    // menu_item_flags gives the flags now in force, which here differ from those written in the
    // table: Save as has lost its disabled flag, and Copy below has gained one.
    EXPECT_EQ(menu_item_flags(&file_menu[4]) & MENU_DISABLED, 0);
    EXPECT_NE(menu_item_flags(&edit_menu[1]) & MENU_DISABLED, 0);
    // The letter a now chooses Save as. In Edit, Undo and Copy are both disabled, so the menu
    // opens on Wrap and Enter chooses that.
    when_quiet(m, [&] { press_keys(m, {KEY_F10, key_char('a'), key_alt('e'), KEY_ENTER}); });
    run_until_quiet(m);
    EXPECT_EQ(ids(), (std::vector<int16_t>{SAVEAS, WRAP}));
    // Id 0 is what separators and the submenu's entry carry, so it names no command and the call
    // reports failure.
    EXPECT_EQ(check_menu_item(0, 1), 0);
}

TEST(Menus, ClicksOnTitlesItemsAndElsewhere) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> clicks;  // a text and the row to find it from
        std::vector<int16_t> want;
    };
    // The separator case looks for the bytes of the frame's left joint and line, which from row 1
    // down first occur at File's first separator.
    const std::vector<Case> cases = {
        {"a title, then an item", {{"File", 0}, {"Open", 1}}, {OPEN}},
        {"an item's key text chooses it too", {{"File", 0}, {"Ctrl+S", 1}}, {SAVE}},
        {"another title while one is open", {{"File", 0}, {"Edit", 0}, {"Copy", 1}}, {COPY}},
        {"a disabled item is refused, the menu stays", {{"Edit", 0}, {"Undo", 1}, {"Wrap", 1}}, {WRAP}},
        {"a separator does nothing", {{"File", 0}, {"\xC3\xC4", 1}, {"New", 1}}, {NEW}},
        {"a submenu opens on its item", {{"File", 0}, {"Recent", 1}, {"Two", 1}}, {TWO}},
        {"the open title again closes it", {{"File", 0}, {"File", 0}}, {}},
        {"a click elsewhere closes without acting", {{"Help", 0}, {"OK", 1}}, {}},
        {"a hint with a command", {{"Alt+X Quit", 20}}, {EXIT}},
        {"a hint with a key opens the menu", {{"F10 Menu", 20}, {"Save", 1}}, {SAVE}},
        {"a hint that is only text", {{"Tab next", 20}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine m;
        Window* top = start();
        std::string before;
        when_quiet(m, [&] { before = shown_screen(m); });
        for (auto [text, from] : c.clicks) {
            // One quiet step for each click, because a text can be found only after the click
            // before it has drawn its menu. The pair is captured by value: the steps run after
            // this loop has ended, when its variables are gone.
            when_quiet(m, [&m, text, from] {
                Point at{-1, -1};
                for (int r = from; r < 25 && at.row < 0; ++r) {
                    // shown_text has one byte for a cell, so the offset found is the screen
                    // column.
                    size_t col = shown_text(m, r).find(text);
                    if (col != std::string::npos) at = {static_cast<int16_t>(r), static_cast<int16_t>(col)};
                }
                // Leaves the step without clicking if the text is not shown, and prints the
                // screen.
                ASSERT_GE(at.row, 0) << text << "\n" << shown_screen(m);
                click_at(m, at);
            });
        }
        when_quiet(m, [&] { EXPECT_EQ(shown_screen(m), before); });
        // A dialog closed by its button would give the button's id here; -1 means none was closed.
        int16_t closed = run_until_quiet(m);
        EXPECT_EQ(closed, -1) << "no click reached the dialog's OK";
        EXPECT_EQ(ids(), c.want);
        EXPECT_EQ(get_focus(), find_window_by_id(top, ID_NAME));
    }
}

TEST(Menus, TheKitChoosesByTitleAndItem) {
    TestMachine m;
    start();
    when_quiet(m, [&] { choose_menu(m, "Help", "About"); });
    // In a step of its own, so that the second choice starts from a closed menu.
    when_quiet(m, [&] { choose_menu(m, "File", "Exit"); });
    run_until_quiet(m);
    EXPECT_EQ(ids(), (std::vector<int16_t>{ABOUT, EXIT}));
}

TEST(Menus, ALongMenuScrollsByKeysAndTheWheel) {
    TestMachine m;
    start();
    when_quiet(m, [&] { press_key(m, key_alt('l')); });
    when_quiet(m, [&] {
        // Rows 1 to 24: the frame and 22 items, an arrow for the rest.
        EXPECT_EQ(find_text(m, "Item 1 ").row, 2);
        EXPECT_EQ(find_text(m, "Item 22").row, 23);
        EXPECT_EQ(find_text(m, "Item 23").row, -1);
        // Item 22 is seven cells wide, so column + 7 is the cell after its text, here on the
        // bottom frame.
        EXPECT_EQ(shown_char(m, 24, find_text(m, "Item 22").col + 7), 0x1F);
        press_key(m, KEY_UP);  // wraps to the last
    });
    when_quiet(m, [&] {
        // With Item 40 on the last of the 22 rows, the first one shown is 40 - 21 = 19.
        EXPECT_EQ(find_text(m, "Item 40").row, 23);
        EXPECT_EQ(find_text(m, "Item 18").row, -1);
        EXPECT_EQ(find_text(m, "Item 19").row, 2);
        press_key(m, KEY_HOME);
    });
    when_quiet(m, [&] {
        Point first = find_text(m, "Item 1 ");
        EXPECT_EQ(first.row, 2);
        // Twenty-five notches from Item 1 choose Item 26, whatever row the pointer is on.
        wheel_at(m, 10, first.col, 25);
    });
    when_quiet(m, [&] {
        EXPECT_EQ(find_text(m, "Item 26").row, 23) << "the wheel moved the chosen item, the list followed";
        // Two notches back from 26 choose Item 24, which Enter then sends as ITEM + 24.
        wheel_at(m, 10, 20, -2);
        press_key(m, KEY_ENTER);
    });
    run_until_quiet(m);
    EXPECT_EQ(ids(), (std::vector<int16_t>{ITEM + 24}));
}

TEST(Menus, AcceleratorsInASecondDialogButNotInAMessageBox) {
    TestMachine m;
    Window* first = start();
    // A copy that can be changed; it keeps the same handler, so both dialogs write to heard and
    // the window field tells them apart.
    std::vector<WindowTemplate> second(std::begin(dialog), std::end(dialog));
    second[0].top = 8;
    second[0].left = 20;
    Window* top = create_from_template(second.data());
    set_focus(find_window_by_id(top, ID_NAME));  // the first dialog's field lets it go
    when_quiet(m, [&] { press_keys(m, {ctrl_key('s'), KEY_F10, KEY_ENTER}); });
    run_until_quiet(m);
    EXPECT_EQ(ids(), (std::vector<int16_t>{SAVE, NEW}));
    for (const Heard& h : heard) EXPECT_EQ(h.window, top);
    // With the second dialog closed, commands fall to the first again, which the end of the test
    // checks.
    close_window(top);
    heard.clear();
    // A message box keeps its own keys: Alt+X, F10 and a click on the bar
    // do nothing there, Enter is its OK.
    when_quiet(m, [&] {
        press_keys(m, {alt_key('x'), KEY_F10, ctrl_key('s')});
        click_at(m, find_text(m, "File"));
        click_at(m, find_text(m, "Alt+X Quit"));
    });
    when_quiet(m, [&] {
        EXPECT_EQ(find_text(m, "New").row, -1);
        press_key(m, KEY_ENTER);
    });
    // Runs its own message loop, so the steps queued above take place while the box is up.
    EXPECT_EQ(message_box("Box", "Keys of its own", button_def(ID_OK), nullptr, nullptr, 0, 0), ID_OK);
    // Gives a command that was posted but not yet delivered the chance to arrive before heard is
    // checked.
    run_until_quiet(m);
    EXPECT_TRUE(heard.empty());
    when_quiet(m, [&] { press_key(m, alt_key('x')); });
    run_until_quiet(m);
    ASSERT_EQ(ids(), (std::vector<int16_t>{EXIT}));
    EXPECT_EQ(heard[0].window, first);
}

TEST(Menus, WithNoDialogTheProgramsTopWindowHears) {
    TestMachine m;
    heard.clear();
    ASSERT_EQ(ui_start(UI_BACKGROUND | UI_MENUBAR), 0);
    set_menu_bar(bar_menus);
    EXPECT_EQ(command_target(), nullptr);
    // Made by create_window and not from a template: a plain top window that becomes the target
    // for want of a dialog.
    Window* top = create_window(nullptr, 5, 5, 10, 40, "", -1, CLASS_WINDOW, -1, -1, 0, 0, nullptr, nullptr,
                                dialog_handler);
    EXPECT_EQ(command_target(), top);
    when_quiet(m, [&] { press_keys(m, {KEY_F10, KEY_ENTER}); });
    run_until_quiet(m);
    ASSERT_EQ(ids(), (std::vector<int16_t>{NEW}));
    EXPECT_EQ(heard[0].window, top);
}

// Each case queues its input first, since popup_menu does not return until something is chosen or
// the menu is dismissed.
TEST(Menus, APopupGivesItsIdOrZero) {
    struct Case {
        const char* name;
        int16_t row, col;
        std::function<void(TestMachine&)> input;
        int16_t want;
    };
    const std::vector<Case> cases = {
        {"Enter on the first", 10, 20, [](TestMachine& m) { press_key(m, KEY_ENTER); }, NEW},
        {"a letter", 10, 20, [](TestMachine& m) { press_key(m, key_char('x')); }, EXIT},
        {"its own accelerator", 10, 20, [](TestMachine& m) { press_key(m, ctrl_key('s')); }, SAVE},
        {"Esc", 10, 20, [](TestMachine& m) { press_key(m, KEY_ESC); }, 0},
        {"Esc in its submenu, then Esc", 10, 20, [](TestMachine& m) { press_keys(m, {key_char('r'), KEY_ESC, KEY_ESC}); }, 0},
        {"a click on an item", 10, 20, [](TestMachine& m) { click_at(m, find_text(m, "Open")); }, OPEN},
        {"a click outside", 10, 20, [](TestMachine& m) { click_at(m, 22, 70); }, 0},
        {"a right click outside", 10, 20, [](TestMachine& m) { right_click_at(m, 22, 70); }, 0},
        {"at the bottom right corner", 24, 79, [](TestMachine& m) {
             // The menu is 21 cells wide and 10 rows high, so at the corner it is pushed back to
             // columns 59-79 and rows 15-24, with Exit on row 23.
             EXPECT_EQ(shown_text_utf8(m, 24, 59, 21), "└───────────────────┘");
             EXPECT_EQ(find_text(m, "Exit").row, 23);
             press_keys(m, {KEY_UP, KEY_ENTER});
         }, EXIT},
        {"its submenu at the right edge opens to the left", 5, 70, [](TestMachine& m) {
             press_key(m, key_char('r'));
             // Nested, because the submenu has to be drawn before Two can be found and clicked.
             when_quiet(m, [&m] {
                 Point two = find_text(m, "Two");
                 EXPECT_LT(two.col, 60);
                 click_at(m, two);
             });
         }, TWO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine m;
        Window* top = start();
        run_until_quiet(m);  // nothing to run yet: brings the page up to date
        std::string before = shown_screen(m);
        when_quiet(m, [&] { c.input(m); });
        EXPECT_EQ(popup_menu(file_menu, c.row, c.col), c.want);
        run_until_quiet(m);
        EXPECT_EQ(shown_screen(m), before);
        EXPECT_TRUE(heard.empty()) << "a pop-up's choice is returned, not posted";
        EXPECT_EQ(get_focus(), find_window_by_id(top, ID_NAME));
    }
}

TEST(Menus, TheSaveUnderAtALargerScreenAndAcrossAResize) {
    TestMachine m;
    // The size is set before the start, and UI_TERMSIZE makes the interface take it over.
    resize_terminal(m, 40, 120);
    Window* top = start(UI_TERMSIZE);
    std::string before;
    when_quiet(m, [&] {
        EXPECT_EQ(ui.screen_cols, 120);
        before = shown_screen(m);
        press_keys(m, {KEY_F10, KEY_LEFT});  // the long menu: 37 rows of items at 40 rows
    });
    when_quiet(m, [&] {
        // At 40 rows the menu fills rows 1-39; less the frame that leaves rows 2-38, which is 37
        // items.
        EXPECT_EQ(find_text(m, "Item 37").row, 38);
        EXPECT_EQ(find_text(m, "Item 38").row, -1);
        press_keys(m, {KEY_ESC, KEY_ESC});
    });
    when_quiet(m, [&] {
        EXPECT_EQ(shown_screen(m), before);
        press_key(m, KEY_F10);
        // Resized right after F10, so the change of size comes with a menu to deal with and a
        // saved area of the old size.
        resize_terminal(m, 30, 100);
    });
    when_quiet(m, [&] {
        EXPECT_EQ(ui.screen_cols, 100);
        EXPECT_EQ(find_text(m, "Ctrl+N").row, -1) << "the resize closed the menu";
        EXPECT_EQ(find_text(m, "File").row, 0);
        EXPECT_EQ(find_text(m, "F10 Menu").row, 29);
        // Would be lost on an open menu, which has no item for k. In the field it shows that the
        // keys are the dialog's again.
        type_text(m, "k");
        press_keys(m, {KEY_F10, KEY_DOWN, KEY_ENTER});
    });
    run_until_quiet(m);
    EXPECT_EQ(ids(), (std::vector<int16_t>{OPEN}));
    EXPECT_EQ(get_window_text_utf8(find_window_by_id(top, ID_NAME)), "k");
}

TEST(Menus, TimersWaitWhileAMenuIsOpen) {
    TestMachine m;
    Window* top = start();
    int ticks = 0;
    static int* counter;
    // The handler captures nothing and reaches the local count through this static pointer. It is
    // set by assignment, since a static's initializer would run just once and keep the first run's
    // address.
    counter = &ticks;
    top->msghandler = [](Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) -> int16_t {
        if (msg == MSG_TIMER && wparam == 7) {
            ++*counter;
            return 1;
        }
        return dialog_handler(w, msg, wparam, lparam, other);
    };
    set_timer(top, 7, 110);
    when_quiet(m, [&] { press_key(m, KEY_F10); });
    int seen = -1;
    when_quiet(m, [&] {
        // Read with the menu already open, so a tick that came before it does not count against
        // the check.
        seen = ticks;
        m.dev.key_at(m.dev.clock + 2000, KEY_ESC);  // a long look at the menu first
    });
    when_quiet(m, [&] {
        EXPECT_GE(m.dev.clock, 2000);
        EXPECT_EQ(ticks, seen) << "nothing ran behind the menu";
        press_key(m, KEY_ESC);
    });
    when_quiet(m, [&] {
        // Some 18 periods of 110 ms went by in the 2000 ms, yet one message is delivered: missed
        // ticks do not pile up.
        EXPECT_EQ(ticks, seen + 1) << "the timer's waiting message came once";
        kill_timer(top, 7);
    });
    run_until_quiet(m);
}

// Both schemes: the chosen item, a hot letter, a disabled item and the
// plain text each in a colour of its own, none drawn in its background.
TEST(Menus, ColoursReadableInBothSchemes) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        TestMachine m(mono);
        start();
        // Edit shows all the kinds at once: Undo disabled, Copy chosen, Wrap plain.
        when_quiet(m, [&] { press_keys(m, {key_alt('e')}); });
        when_quiet(m, [&] {
            Point undo = find_text(m, "Undo"), copy = find_text(m, "Copy"), wrap = find_text(m, "Wrap");
            // One cell past the start, because the first letter of these texts is the hot letter
            // and has its own colour.
            uint8_t disabled = shown_attr(m, undo.row, undo.col + 1);
            uint8_t chosen = shown_attr(m, copy.row, copy.col + 1);
            uint8_t chosenhot = shown_attr(m, copy.row, copy.col);
            uint8_t plain = shown_attr(m, wrap.row, wrap.col + 1);
            uint8_t hot = shown_attr(m, wrap.row, wrap.col);
            uint8_t lit = shown_attr(m, 0, find_text(m, "Edit").col + 1);
            // The open menu's title is drawn in the bar in the same colour as the chosen item.
            EXPECT_EQ(lit, chosen);
            std::vector<uint8_t> all = {disabled, chosen, chosenhot, plain, hot};
            for (size_t i = 0; i < all.size(); ++i) {
                // The low four bits are the text's colour and the high four the background's; an
                // attribute such as 0x77 would be invisible.
                EXPECT_NE(all[i] & 0x0F, (all[i] >> 4) & 0x0F) << i;
                for (size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i], all[j]) << i << " " << j;
            }
            press_keys(m, {KEY_ESC, KEY_ESC});
        });
        run_until_quiet(m);
    }
}

TEST(Menus, AProgramWithoutMenusHearsF10AndAltLetters) {
    TestMachine m;
    heard.clear();
    // The bar is asked for, but set_menu_bar is not called. F10 and Alt+F must then open nothing,
    // or the a that follows would go to a menu instead of the field.
    ASSERT_EQ(ui_start(UI_BACKGROUND | UI_MENUBAR | UI_STATUSBAR), 0);
    Window* top = create_from_template(dialog);
    when_quiet(m, [&] { press_keys(m, {KEY_F10, key_alt('f'), key_char('a')}); });
    run_until_quiet(m);
    EXPECT_EQ(get_window_text_utf8(find_window_by_id(top, ID_NAME)), "a");
    EXPECT_EQ(shown_text(m, 0, 0, 10), std::string(10, ' ')) << "an empty bar";
}

}  // namespace
