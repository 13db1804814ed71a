// Menus: a menu bar on the UI_MENUBAR row with drop-down menus made from
// tables, accelerators, a pop-up menu, and status bar hints that act.
// Included by controls.h.
#pragma once
#include <cstdint>
#include "../../screen/keys.h"
#include "../window.h"

namespace velm {

// Item flags.
constexpr uint16_t MENU_SEPARATOR = 0x0001;  // a line between items; its other fields are not read
constexpr uint16_t MENU_DISABLED = 0x0002;   // shown dim, skipped by the arrows, refused
constexpr uint16_t MENU_CHECKED = 0x0004;    // shows its mark: a tick, or a dot with MENU_RADIO
constexpr uint16_t MENU_RADIO = 0x0008;

// The key words of Alt and Ctrl with a letter, for the tables' keys
// (function keys are KEY_F1 to KEY_F10); 0 for anything but a to z.
constexpr uint16_t alt_key(char letter) {
    return letter >= 'a' && letter <= 'z' ? make_key(LETTER_SCANS[static_cast<size_t>(letter - 'a')], 0) : 0;
}
constexpr uint16_t ctrl_key(char letter) {
    return letter >= 'a' && letter <= 'z'
               ? make_key(LETTER_SCANS[static_cast<size_t>(letter - 'a')], static_cast<uint8_t>(letter - 'a' + 1))
               : 0;
}

// One item of a menu table; a table ends with an item whose text is null
// and which is no separator ({}). Texts are the program's (UTF-8 by the
// library's rule), with '&' before the hot letter.
struct MenuItem {
    const char* text;         // "&Save"
    int16_t id;               // the command it posts
    const char* keytext;      // shown at the right ("Ctrl+S"), or null
    uint16_t key;             // the key word it answers anywhere (an accelerator), or 0
    uint16_t flags;           // MENU_ bits as the table starts
    const MenuItem* submenu;  // opens this table instead of choosing (one level)
};

// The bar's menus: a title ("&File") and its table; a null title ends them.
struct MenuTitle {
    const char* text;
    const MenuItem* items;
};

// lparam of a MSG_COMMAND that a menu, an accelerator or a status hint
// posted (a control's activation has 0, its notifications their own words).
constexpr int32_t CN_MENU = 0x100;

// Puts the menus on the standard menu bar (ui_start with UI_MENUBAR) and
// paints it; null takes them away. 0 without a menu bar. The tables stay
// the program's and must live as long as the bar shows them.
//
// Then F10 opens the first menu and Alt with a title's hot letter opens
// that one (unless a control of the focused dialog marks the letter: the
// dialog's hot key comes first); a click on a title opens it. An item
// chosen posts MSG_COMMAND (wparam its id, lparam CN_MENU) to the top
// window of the dialog that has the focus, or to the last top window the
// program made when no dialog has it. An item's key does the same from
// any loop of the library, a menu open or not, except in a message box.
int16_t set_menu_bar(const MenuTitle* menus);
const MenuTitle* get_menu_bar();

// The marks the program sets: on or off for every item with that id, in
// every table (the table's own flags are the start). 0 for id 0.
int16_t check_menu_item(int16_t id, int16_t on);
int16_t enable_menu_item(int16_t id, int16_t on);
// An item's flags as they stand, the program's marks applied.
uint16_t menu_item_flags(const MenuItem* item);

// A pop-up menu of the table with its top-left corner at a screen cell
// (moved so that it stays on the screen), with the keys and clicks of the
// bar's menus. Returns the chosen item's id, or 0 when it was closed
// without a choice (Esc, a click outside it, a resize, a lost terminal).
// Nothing is posted for the choice.
int16_t popup_menu(const MenuItem* items, int16_t row, int16_t col);

// Status bar hints: text shown on the bar, and what a click on it does:
// posts MSG_COMMAND id (lparam CN_MENU) as an accelerator does, or, for id
// 0, the key as if it was typed; with neither it is only text. A null text
// ends them.
struct StatusHint {
    const char* text;  // "F10 Menu"
    uint16_t key;
    int16_t id;
};
// Shows the hints on a status bar window (null: the standard one) instead
// of its text and repaints it; null hints show its text again. Only the
// standard status bar hears clicks. The table stays the program's.
void set_status_hints(Window* bar, const StatusHint* hints);

// Where a MSG_COMMAND of a menu goes now: the focused dialog's top window,
// else the last top window the program made, else null.
Window* command_target();

// Inside the window system: dispatch_event offers every input event (one
// with no window) here first; 1 when the menus took it.
int16_t menu_input(const Event* e);
// The bar's titles, drawn by the menu bar's paint; the hints, by a status
// bar's paint when it has them.
void paint_menu_titles(Window* bar);
void paint_status_hints(Window* bar);
// Forgets the program's marks (ui_reset).
void menu_reset();

}  // namespace velm
