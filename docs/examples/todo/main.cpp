// todo: asks for a to-do list on the terminal, then prints it, one item a
// line, on standard output (which may be a file: todo > items.txt).
#include <cstdio>

#include <velm/ui/terminal_app.h>
#include <velm/ui/window.h>

#include "todo.h"

int main() {
    // The whole terminal, whatever its size, following its resizes, with
    // the menu bar on its top row.
    velm::Device* terminal = velm::ui_open_terminal(velm::UI_BACKGROUND | velm::UI_MENUBAR | velm::UI_TERMSIZE, "todo");
    if (!terminal) return 1;
    std::list<std::string> items = todo_dialog();
    velm::ui_close_terminal(terminal);
    if (velm::ui_gone()) return velm::UI_GONE_STATUS;  // the terminal went away before Done
    for (const std::string& item : items) std::printf("%s\n", item.c_str());
    return 0;
}
