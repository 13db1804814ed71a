// Asks the quit question in the real terminal and prints the id of the
// button that answered it (the end-to-end tests drive it through tmux).
#include <cstdio>
#include <string>

#include "screen/pc.h"
#include "screen/terminal_device.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

int main() {
    std::string why;
    Device* device = open_terminal_device(&why);
    if (!device) {
        std::fprintf(stderr, "msgbox_demo: %s\n", why.c_str());
        return 1;
    }
    pc_attach(device);
    pc_reset();
    ui_start(UI_BACKGROUND);
    int16_t id = message_box("Quit", "Are you sure you want to quit?", button_def(ID_YES), button_def(ID_NO),
                             nullptr, 0, 0);
    ui_stop();
    pc_attach(nullptr);
    delete device;
    std::printf("%d\n", id);
    return 0;
}
