// The first dialog of docs/library.md: one question, answered by a button.
#include <velm/ui/controls/controls.h>
#include <velm/ui/terminal_app.h>
#include <velm/ui/window.h>

using namespace velm;

int main() {
    Device* terminal = ui_open_terminal(UI_BACKGROUND, "first");
    if (!terminal) return 1;  // it said why on standard error
    int16_t id = message_box("First", "Is this your first dialog?", button_def(ID_YES), button_def(ID_NO),
                             nullptr, 0, 0);
    ui_close_terminal(terminal);  // the user's screen comes back
    if (id == ID_GONE) return UI_GONE_STATUS;  // the terminal went away
    return id == ID_YES ? 0 : 1;
}
