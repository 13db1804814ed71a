// Takes over the real terminal with the background window, waits for a key
// and gives the terminal back; the end-to-end test checks both states in
// tmux. Prints "stopped" once the terminal is back.
#include <cstdio>
#include <string>

#include "screen/pc.h"
#include "screen/device.h"
#include "ui/terminal_app.h"
#include "ui/window.h"

using namespace velm;

int main() {
    Device* device = ui_open_terminal(UI_BACKGROUND, "uistartstop");
    if (!device) return 1;
    bool done = false;
    while (!done && !device->gone()) {
        poll_input();
        while (event_pending()) {
            Event e{};
            take_event(&e);
            dispatch_event(&e);
            if (e.msg == MSG_KEY) done = true;
        }
    }
    ui_close_terminal(device);
    std::printf("stopped\n");
    return 0;
}
