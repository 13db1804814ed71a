// Inside the menus: what the menu loop (menu.cpp) and the bar, the hook and
// the hints (menubar.cpp) share.
#pragma once
#include <cstdint>
#include "menu.h"

namespace velm {

// A title's cells on the bar row: from col, cells wide.
struct TitleSpan {
    int16_t col;
    int16_t cells;
};
// The span of title i of the bar's menus; cells 0 past the last one.
TitleSpan title_span(const Window* bar, int16_t i);
// The title under a column of the bar row, or -1.
int16_t title_at(const Window* bar, int16_t col);
// The title whose hot letter is letter, or -1.
int16_t title_with_letter(const MenuTitle* menus, char32_t letter);
// Whether a menu text's hot letter is letter, in either case (0: none).
bool hot_letter_is(const char* text, char32_t letter);
// The enabled item answering key in a table and its submenus: its id, or 0.
int16_t item_for_key(const MenuItem* items, uint16_t key);
int16_t bar_item_for_key(const MenuTitle* menus, uint16_t key);
// The title lit on the bar now, or -1.
int16_t lit_title();
// Opens the bar's menu title from F10, an Alt letter or a click, runs it to
// its end and posts what was chosen.
void open_bar_menu(int16_t title);
// Posts MSG_COMMAND id to command_target().
void post_menu_command(int16_t id);

}  // namespace velm
