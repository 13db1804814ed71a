// The library's showcase: one dialog built from a template with edit boxes,
// check boxes, a radio group, a list box with its own scroll bar, a
// progress bar that a button sets filling on a timer, and OK and Cancel;
// on the menu bar File (Reset, Quit) and Help (About), status hints that
// act, and a pop-up menu on the list. After the screen is given back it
// prints what was chosen.
#include "gallery/gallery.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string>

#include "ui/controls/controls.h"
#include "ui/terminal_app.h"
#include "ui/window.h"

using namespace velm;

namespace {

// run_gallery copies the dialog template, centres it, builds the windows and fills the list, then
// stays in run_modal while dialog_handler receives the messages. Choices from the menu bar and
// from the list's pop-up both end in menu_command, so a command acts the same wherever it was
// picked. The progress bar is filled in steps: the Advance button raises fill_target and the timer
// moves the bar up to it. The answers are read from the controls after run_modal returns and
// before the window is closed, so that order must stay.
constexpr int16_t ID_DIALOG = 100;
constexpr int16_t ID_NAME = 10;
constexpr int16_t ID_PASSWORD = 11;
constexpr int16_t ID_SOUND = 20;
constexpr int16_t ID_TIPS = 21;
constexpr int16_t ID_AUTOSAVE = 22;
constexpr int16_t ID_EASY = 30;
constexpr int16_t ID_NORMAL = 31;
constexpr int16_t ID_HARD = 32;
constexpr int16_t ID_PROGRESS = 40;
constexpr int16_t ID_ADVANCE = 41;
constexpr int16_t ID_LIST = 51;
constexpr int16_t LEVEL_GROUP = 1;
// Shared by the texts, the group frames and the progress bar, which show something but are not
// stops for Tab.
constexpr uint16_t LABEL = FLAG_CHILD | FLAG_NOTAB | FLAG_INERT;
constexpr int16_t PROGRESS_STEP = 10;  // each Advance, two points a tick
constexpr int16_t FILL_TIMER = 1;
constexpr int32_t FILL_PERIOD = 110;
// Menu commands.
constexpr int16_t CMD_RESET = 201;
constexpr int16_t CMD_QUIT = 202;
constexpr int16_t CMD_ABOUT = 203;
constexpr int16_t CMD_FIRST = 204;
constexpr int16_t CMD_LAST = 205;

const char* const DESCRIPTION = "Every control of the velm library in one dialog.";

// The all-empty entry ends the list, so new items go above it. The shortcut stands twice: "Alt+X"
// is the text shown, alt_key('x') the key that acts.
constexpr MenuItem file_menu[] = {
    {"&Reset", CMD_RESET, nullptr, 0, 0, nullptr},
    {"", 0, nullptr, 0, MENU_SEPARATOR, nullptr},
    {"&Quit", CMD_QUIT, "Alt+X", alt_key('x'), 0, nullptr},
    {},
};
constexpr MenuItem help_menu[] = {
    {"&About", CMD_ABOUT, nullptr, 0, 0, nullptr},
    {},
};
constexpr MenuTitle menus[] = {
    {"&File", file_menu},
    {"&Help", help_menu},
    {nullptr, nullptr},
};
// These commands are numbered apart from those of the menu bar because menu_command serves both.
constexpr MenuItem list_menu[] = {
    {"&First", CMD_FIRST, nullptr, 0, 0, nullptr},
    {"&Last", CMD_LAST, nullptr, 0, 0, nullptr},
    {},
};
// A hint carries a key, a command, or neither; those with two zeros only inform. The null text
// ends the list.
constexpr StatusHint hints[] = {
    {"F10 Menu", KEY_F10, 0}, {"Alt+X Quit", 0, CMD_QUIT}, {"Tab next", 0, 0},
    {"Alt+letter jump", 0, 0}, {"Space tick", 0, 0},       {"Esc cancel", 0, 0},
    {nullptr, 0, 0},
};
// Esc closes the About box as Enter does.
constexpr ButtonDef about_ok = {"OK", ID_CANCEL};

// The list box in dialog coordinates: rows 5-16, columns 39-64, its half
// borders in columns 39 and 63 and its scroll bar in column 64. The dialog
// is 22 rows with its shadow: with the menu bar and the key help it fits
// 80 x 24.
constexpr int16_t LIST_TOP = 5, LIST_LEFT = 39, LIST_ROWS = 12, LIST_WIDTH = 26;

// Declared early to break a circle: the template names the handler, the handler calls dialog_rect,
// and dialog_rect reads the template.
int16_t dialog_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);

// Entry 0 must stay the dialog itself: dialog_rect takes its size from there and run_gallery
// overwrites its position. The three radio buttons belong together through LEVEL_GROUP, which
// run_gallery uses to find the chosen one. The empty entry closes the table.
const WindowTemplate dialog[] = {
    {1, 5, 22, 70, "", -1, CLASS_WINDOW, ID_DIALOG, -1, FRAME_BLOCK | WS_SHADOW, 0, 0, 0, dialog_handler},
    {1, 2, 1, 64, "Qz library gallery", -1, CLASS_TITLEBAR, -1, -1, 1, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
    {3, 3, 1, 10, "&Name:", -1, CLASS_STATICTEXT, -1, -1, 0, LABEL, 0, 0, nullptr},
    {3, 14, 1, 22, "", 30, CLASS_EDITBOX, ID_NAME, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {5, 3, 1, 10, "&Password:", -1, CLASS_STATICTEXT, -1, -1, 0, LABEL, 0, 0, nullptr},
    {5, 14, 1, 22, "", 16, CLASS_EDITBOX, ID_PASSWORD, -1, ES_PASSWORD, FLAG_CHILD, 0, 0, nullptr},
    {7, 3, 5, 16, "Options", -1, CLASS_GROUP, -1, -1, 0, LABEL, 0, 0, nullptr},
    {8, 5, 1, 12, "&Sound", -1, CLASS_CHECKBOX, ID_SOUND, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {9, 5, 1, 12, "&Tips", -1, CLASS_CHECKBOX, ID_TIPS, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {10, 5, 1, 12, "&Autosave", -1, CLASS_CHECKBOX, ID_AUTOSAVE, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {7, 20, 5, 16, "Level", -1, CLASS_GROUP, -1, -1, 0, LABEL, 0, 0, nullptr},
    {8, 22, 1, 12, "&Easy", -1, CLASS_RADIOBUTTON, ID_EASY, LEVEL_GROUP, 0, FLAG_CHILD, 0, 0, nullptr},
    {9, 22, 1, 12, "Nor&mal", -1, CLASS_RADIOBUTTON, ID_NORMAL, LEVEL_GROUP, 0, FLAG_CHILD, 0, 0, nullptr},
    {10, 22, 1, 12, "&Hard", -1, CLASS_RADIOBUTTON, ID_HARD, LEVEL_GROUP, 0, FLAG_CHILD, 0, 0, nullptr},
    {13, 3, 1, 10, "Progress:", -1, CLASS_STATICTEXT, -1, -1, ST_NOHOTKEY, LABEL, 0, 0, nullptr},
    {14, 3, 1, 20, "", -1, CLASS_PROGRESSBAR, ID_PROGRESS, -1, 0, LABEL, 0, 0, nullptr},
    {13, 24, 3, 12, "A&dvance", -1, CLASS_BUTTON, ID_ADVANCE, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {3, LIST_LEFT, 1, 10, "&Fruit:", -1, CLASS_STATICTEXT, -1, -1, 0, LABEL, 0, 0, nullptr},
    {LIST_TOP, LIST_LEFT, LIST_ROWS, LIST_WIDTH, "", -1, CLASS_LISTBOX, ID_LIST, -1, LS_BORDER | LS_SCROLLBAR,
     FLAG_CHILD, 0, 0, nullptr},
    {17, 18, 3, 12, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {17, 36, 3, 12, "&Cancel", -1, CLASS_BUTTON, ID_CANCEL, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {},
};

// The dialog centred on the desktop as it is now: at 80 x 25 rows 1-22,
// columns 5-74, with the menu bar or without.
Rect dialog_rect() {
    // Rect edges are inclusive, hence + 1 here and - 1 in the result. A desktop of rows 0-24 gives
    // 25 rows and top 0 + 3 / 2 = 1; rows 1-23 give 23 rows and top 1 + 1 / 2 = 1 as well. Across,
    // (80 - 70) / 2 = 5.
    int16_t rows = static_cast<int16_t>(ui.desktop.bottom - ui.desktop.top + 1);
    int16_t top = static_cast<int16_t>(ui.desktop.top + (rows - dialog[0].height) / 2);
    int16_t left = static_cast<int16_t>((ui.screen_cols - dialog[0].width) / 2);
    return {top, left, static_cast<int16_t>(top + dialog[0].height - 1), static_cast<int16_t>(left + dialog[0].width - 1)};
}

const char* const fruits[] = {
    "Apple",     "Apricot",    "Avocado",    "Banana",     "Blackberry", "Blueberry", "Cherry",
    "Coconut",   "Cranberry",  "Date",       "Elderberry", "Fig",        "Gooseberry", "Grape",
    "Grapefruit", "Guava",     "Kiwi",       "Lemon",      "Lime",       "Lychee",    "Mango",
    "Melon",     "Nectarine",  "Orange",     "Papaya",     "Peach",      "Pear",      "Pineapple",
    "Plum",      "Quince",     "Raspberry",  "Strawberry",
};
// Taken from the table, so a fruit can be added without touching a number; now it is 32, more than
// the list's 12 rows can show.
constexpr int16_t FRUIT_COUNT = sizeof fruits / sizeof fruits[0];

// Where the progress bar is filling to; the timer runs while it is short.
int16_t fill_target = 0;

// Every control as the dialog starts.
void reset_controls(Window* top) {
    copy_window_text(find_window_by_id(top, ID_NAME), "");
    copy_window_text(find_window_by_id(top, ID_PASSWORD), "");
    for (int16_t id : {ID_NAME, ID_PASSWORD}) {
        Window* e = find_window_by_id(top, id);
        // Emptying the text is not enough: the field keeps an edit state of its own, which is put
        // back too before it is painted again.
        set_edit_state(e, EditState{-1, 0, 0, 0, 0});
        send_message(e, MSG_PAINT, 0, 0, nullptr);
    }
    set_checked(find_window_by_id(top, ID_SOUND), 1);
    set_checked(find_window_by_id(top, ID_TIPS), 0);
    set_checked(find_window_by_id(top, ID_AUTOSAVE), 0);
    // Only Normal is set here, so after a choice of Easy or Hard the reset relies on set_checked
    // to clear the rest of the group.
    set_checked(find_window_by_id(top, ID_NORMAL), 1);
    Window* list = find_window_by_id(top, ID_LIST);
    listbox_set_current(list, 0);
    listbox_scroll_to(list, 0);
    // A timer left running would tick once more, add 2 to the emptied bar and only then stop,
    // leaving it at 2 instead of 0.
    kill_timer(top, FILL_TIMER);
    fill_target = 0;
    set_progress(find_window_by_id(top, ID_PROGRESS), 0);
}

// Returns 1 for a command it knows and 0 for any other; dialog_handler passes that on as its own
// answer. It needs the dialog, not a control, since it looks the list up by id.
int16_t menu_command(Window* dlg, int16_t id) {
    Window* list = find_window_by_id(dlg, ID_LIST);
    switch (id) {
    case CMD_RESET: reset_controls(dlg); return 1;
    // Posted rather than sent, so this command returns before the close is handled. It carries
    // ID_CANCEL, the same id as the Cancel button.
    case CMD_QUIT: post_event(dlg, MSG_CLOSE, ID_CANCEL, 0, nullptr); return 1;
    case CMD_ABOUT: message_box("About", DESCRIPTION, &about_ok, nullptr, nullptr, 0, 0); return 1;
    case CMD_FIRST: listbox_set_current(list, 0); return 1;
    // Items count from 0, so with 32 fruits the last is 31.
    case CMD_LAST: listbox_set_current(list, static_cast<int16_t>(get_list_state(list).count - 1)); return 1;
    default: return 0;
    }
}

// For MSG_COMMAND the window is the control that reports, else the dialog.
int16_t dialog_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    // Ids are looked up from the dialog, so a message that arrives with a child window is traced
    // to its parent first.
    Window* dlg = (w->flags & FLAG_CHILD) && w->parent ? w->parent : w;
    // With CN_MENU, wparam is a menu command and not a control's id, so this is settled before the
    // Advance button is tested.
    if (msg == MSG_COMMAND && lparam == CN_MENU) return menu_command(dlg, wparam);
    Window* list = find_window_by_id(dlg, ID_LIST);
    // lparam packs the pointer's row and column on the screen, which is why the list's screen
    // rectangle is used. A right click elsewhere goes on to window_handler.
    if (msg == MSG_RBUTTONDOWN && point_in_rect(lparam, get_screen_rect(list))) {
        int16_t id = popup_menu(list_menu, point_row(lparam), point_col(lparam));
        // Leaving the pop-up without a choice gives 0; the click still counts as handled.
        return id ? menu_command(dlg, id) : 1;
    }
    Window* progress = find_window_by_id(dlg, ID_PROGRESS);
    if (msg == MSG_COMMAND && wparam == ID_ADVANCE && progress) {
        // The tenth press brings the target to 100. The eleventh empties the bar first and then
        // aims at 10, so the target never passes 100.
        if (fill_target >= 100) {
            fill_target = 0;
            set_progress(progress, 0);
        }
        // Presses add up while the bar is still filling: three quick ones from empty aim at 30,
        // which takes fifteen ticks of 2.
        fill_target = static_cast<int16_t>(fill_target + PROGRESS_STEP);
        set_timer(dlg, FILL_TIMER, FILL_PERIOD);
        return 1;
    }
    if (msg == MSG_TIMER && wparam == FILL_TIMER && progress) {
        int16_t v = static_cast<int16_t>(progress_value(progress) + 2);
        set_progress(progress, v);
        // Stopped on arrival, so no ticks come while nothing moves. Target and step are both even,
        // so the bar lands exactly on the target.
        if (v >= fill_target) kill_timer(dlg, FILL_TIMER);
        return 1;
    }
    if (msg == MSG_RESIZE) {
        // Centred again on the new screen.
        window_handler(w, msg, wparam, lparam, other);
        // Placed after the default handling, so that this rectangle is the one that remains.
        set_window_rect(w, dialog_rect());
        return 1;
    }
    // The rest, OK and Cancel among them, is left to the library's own window handling.
    return window_handler(w, msg, wparam, lparam, other);
}

const char* on_off(bool b) { return b ? "on" : "off"; }

// The key help keeps to the bottom row whatever the terminal's size.
int16_t help_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_RESIZE) {
        // Rows and columns count from 0: a terminal of 25 by 80 gives row 24, columns 0-79.
        int16_t last = static_cast<int16_t>(ui.screen_rows - 1);
        set_window_rect(w, Rect{last, 0, last, static_cast<int16_t>(ui.screen_cols - 1)});
        return 1;
    }
    // The window was created with this handler in place of its class's, so painting and the rest
    // must be handed on here.
    return class_handler(CLASS_STATUSBAR)(w, msg, wparam, lparam, other);
}

}  // namespace

void print_choice(const Choice& c) {
    // Any result but ID_OK prints as Cancel; main deals with ID_GONE and negative results before
    // it calls this.
    std::printf("result: %s\n", c.result == ID_OK ? "OK" : "Cancel");
    std::printf("name: %s\n", c.name.c_str());
    std::printf("password: %zu characters\n", c.password.size());
    std::printf("sound: %s\ntips: %s\nautosave: %s\n", on_off(c.sound), on_off(c.tips), on_off(c.autosave));
    std::printf("level: %s\n", c.level.c_str());
    std::printf("fruit: %s\n", c.fruit.c_str());
    std::printf("progress: %d%%\n", c.percent);
}

Choice run_gallery() {
    Choice c{};
    // The template is const, so a copy is moved instead. It takes in the closing empty entry,
    // which create_from_template needs to find the end.
    std::array<WindowTemplate, std::size(dialog)> centred;
    std::copy(std::begin(dialog), std::end(dialog), centred.begin());
    Rect d = dialog_rect();
    centred[0].top = d.top;
    centred[0].left = d.left;
    Window* top = create_from_template(centred.data());
    // The other fields stay empty, false or 0, as c{} set them.
    if (!top) {
        c.result = -1;
        return c;
    }
    fill_target = 0;
    Window* list = find_window_by_id(top, ID_LIST);
    listbox_init(list, FRUIT_COUNT);
    for (const char* f : fruits) {
        // The text is a string literal and lives as long as the program, so the item can point
        // straight at it.
        ListItem it{0, 0, 0, f};
        listbox_set_item(list, &it, -1);
    }
    send_message(list, MSG_PAINT, 0, 0, nullptr);
    Window* sound = find_window_by_id(top, ID_SOUND);
    // Comes after the items are in, because it makes item 0 the current one.
    reset_controls(top);
    // On the bar only while the dialog runs, since the commands act on its controls.
    set_menu_bar(menus);

    c.result = run_modal(0);
    set_menu_bar(nullptr);

    c.name = get_window_text_utf8(find_window_by_id(top, ID_NAME));
    // Not converted to UTF-8, unlike the name: print_choice reports size() as characters, and an é
    // in UTF-8 would count as two.
    c.password = get_window_text(find_window_by_id(top, ID_PASSWORD));
    c.sound = is_checked(sound) != 0;
    c.tips = is_checked(find_window_by_id(top, ID_TIPS)) != 0;
    c.autosave = is_checked(find_window_by_id(top, ID_AUTOSAVE)) != 0;
    // With no button chosen the level stays empty.
    if (Window* r = checked_radio(top, LEVEL_GROUP)) {
        // The button's text still has its hotkey mark: "Nor&mal" becomes "Normal".
        for (char ch : get_window_text_utf8(r))
            if (ch != '&') c.level += ch;  // a UTF-8 byte is never '&'
    }
    c.fruit = listbox_item_text_utf8(list, get_list_state(list).current);
    c.percent = progress_value(find_window_by_id(top, ID_PROGRESS));
    // Last, since the lines above still read from its controls.
    close_window(top);
    return c;
}

void show_help() {
    // With a standard status bar its hints are used and no window is made, so the bottom row is
    // never taken twice.
    if (ui.statusbar_window) {
        set_status_hints(nullptr, hints);
        return;
    }
    int16_t last = static_cast<int16_t>(ui.screen_rows - 1);
    Window* help = create_window(nullptr, last, 0, last, static_cast<int16_t>(ui.screen_cols - 1),
                                 " Tab next  Alt+letter jump  Space tick  Arrows move  Enter OK  Esc cancel", -1,
                                 CLASS_STATUSBAR, -1, -1, 0, 0, nullptr, nullptr, help_handler);
    if (help) send_message(help, MSG_PAINT, 0, 0, nullptr);
}
