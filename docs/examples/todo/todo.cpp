// The to-do list dialog: a template, a handler for its commands, and the
// modal loop.
#include "todo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <velm/ui/controls/controls.h>
#include <velm/ui/window.h>

using namespace velm;

namespace {

constexpr int16_t ID_TEXT = 10;
constexpr int16_t ID_ADD = 11;
constexpr int16_t ID_LIST = 12;
constexpr int16_t ID_REMOVE = 13;
constexpr int16_t ID_COUNT = 14;
constexpr int16_t TEXT_SIZE = 40;
constexpr int16_t CAPACITY = 100;
constexpr int16_t WIDTH = 50;
constexpr uint16_t LABEL = FLAG_CHILD | FLAG_NOTAB | FLAG_INERT;

int16_t todo_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);

// The menu bar's File menu: an item's text with its hot letter, its
// command, the key shown at its right and the key word it answers.
constexpr int16_t CMD_SAVE = 201;
constexpr int16_t CMD_QUIT = 202;
constexpr MenuItem file_menu[] = {
    {"&Save", CMD_SAVE, "Ctrl+S", ctrl_key('s'), 0, nullptr},
    {"&Quit", CMD_QUIT, "Alt+X", alt_key('x'), 0, nullptr},
    {},
};
constexpr MenuTitle todo_menus[] = {
    {"&File", file_menu},
    {nullptr, nullptr},
};

// Rows and columns of the controls count from the dialog's top-left corner.
const WindowTemplate todo_template[] = {
    {3, 15, 18, 50, "", -1, CLASS_WINDOW, 1, -1, FRAME_DOUBLE | WS_SHADOW, 0, 0, 0, todo_handler},
    {1, 2, 1, 44, "To do", -1, CLASS_TITLEBAR, -1, -1, 1, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
    {3, 3, 1, 6, "&Item:", -1, CLASS_STATICTEXT, -1, -1, 0, LABEL, 0, 0, nullptr},
    {3, 10, 1, 24, "", TEXT_SIZE, CLASS_EDITBOX, ID_TEXT, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {4, 10, 1, 24, "", 24, CLASS_STATICTEXT, ID_COUNT, -1, ST_RIGHT, LABEL, 0, 0, nullptr},
    {2, 36, 3, 10, "&Add", -1, CLASS_BUTTON, ID_ADD, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {6, 3, 9, 31, "", -1, CLASS_LISTBOX, ID_LIST, -1, LS_SCROLLBAR, FLAG_CHILD, 0, 0, nullptr},
    {6, 36, 3, 10, "&Remove", -1, CLASS_BUTTON, ID_REMOVE, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {12, 36, 3, 10, "&Done", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {},
};

// A handler is a plain function: what it works on lives here. The list box
// keeps pointers to the texts, so they live in a std::list, where adding
// and removing never moves the others.
Window* dialog = nullptr;
std::list<std::string> items;

// Under the field, how much of it is used: "12 of 40", nothing when empty.
void show_count() {
    size_t used = std::strlen(get_window_text(find_window_by_id(dialog, ID_TEXT)));
    std::string count = used ? std::to_string(used) + " of " + std::to_string(TEXT_SIZE) : "";
    set_window_text(dialog, ID_COUNT, count.c_str());
}

void add_item() {
    Window* field = find_window_by_id(dialog, ID_TEXT);
    std::string text = get_window_text_utf8(field);
    Window* list = find_window_by_id(dialog, ID_LIST);
    if (text.empty() || items.size() >= CAPACITY) {
        beep();
        return;
    }
    items.push_back(text);
    ListItem item{0, 0, 0, items.back().c_str()};
    listbox_insert_item(list, &item, -1);
    set_window_text(dialog, ID_TEXT, "");
    show_count();  // the program's own set_window_text tells nobody
    set_focus(field);  // ready for the next item, also after a click on Add
}

void remove_item() {
    Window* list = find_window_by_id(dialog, ID_LIST);
    ListState s = get_list_state(list);
    if (s.count == 0) {
        beep();
        return;
    }
    auto it = items.begin();
    std::advance(it, s.current);
    listbox_remove_item(list, s.current);
    items.erase(it);  // after the list box let go of its text
}

// Centred on the screen as it is now, and taller on a taller one (18 rows
// at 80 x 25, at most 40): the list grows with it and shows more items.
void fit_to_screen() {
    int16_t height = static_cast<int16_t>(std::clamp(ui.screen_rows - 7, 18, 40));
    int16_t top = static_cast<int16_t>((ui.screen_rows - height) / 2);
    int16_t left = static_cast<int16_t>((ui.screen_cols - WIDTH) / 2);
    set_window_rect(find_window_by_id(dialog, ID_LIST), Rect{6, 3, static_cast<int16_t>(height - 4), 33});
    int16_t bottom = static_cast<int16_t>(top + height - 1), right = static_cast<int16_t>(left + WIDTH - 1);
    move_window(dialog, Rect{top, left, bottom, right});
}

int16_t todo_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_RESIZE) {
        // The terminal changed its size: the window system paints all again after.
        fit_to_screen();
        return 1;
    }
    if (msg == MSG_COMMAND && lparam == CN_MENU) {
        // From the menu bar or an item's key: Save ends as Done does, Quit
        // ends without the list.
        if (wparam == CMD_QUIT) items.clear();
        post_event(w, MSG_CLOSE, wparam == CMD_SAVE ? ID_OK : ID_CANCEL, 0, nullptr);
        return 1;
    }
    if (msg == MSG_COMMAND) {
        // w is the button that reported; wparam is its id.
        if (wparam == ID_ADD) {
            add_item();
            return 1;
        }
        if (wparam == ID_REMOVE) {
            remove_item();
            return 1;
        }
        if (wparam == ID_TEXT && lparam == EN_CHANGE) {
            show_count();  // the user changed the item's text
            return 1;
        }
    }
    // Everything else as any dialog: keys, painting, and Done (ID_OK),
    // which posts the MSG_CLOSE that ends run_modal.
    return window_handler(w, msg, wparam, lparam, other);
}

}  // namespace

std::list<std::string> todo_dialog() {
    items.clear();
    dialog = create_from_template(todo_template);
    if (!dialog) return {};
    listbox_init(find_window_by_id(dialog, ID_LIST), CAPACITY);
    fit_to_screen();
    set_menu_bar(todo_menus);  // nothing without UI_MENUBAR
    run_modal(0);
    set_menu_bar(nullptr);
    close_window(dialog);  // puts back the screen under it
    dialog = nullptr;
    return std::move(items);
}
