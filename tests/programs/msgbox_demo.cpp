// Asks the quit question in the real terminal and prints the id of the
// button that answered it (the end-to-end tests drive it through tmux).
#include <cstdio>
#include <string>

#include "screen/pc.h"
#include "ui/controls/controls.h"
#include "ui/terminal_app.h"
#include "ui/window.h"

using namespace velm;

int main() {
    Device* device = ui_open_terminal(UI_BACKGROUND, "msgbox_demo");
    if (!device) return 1;
    int16_t id = message_box("Quit", "Are you sure you want to quit?", button_def(ID_YES), button_def(ID_NO),
                             nullptr, 0, 0);
    ui_close_terminal(device);
    std::printf("%d\n", id);
    return 0;
}
