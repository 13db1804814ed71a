// Takes over the real terminal with the background window, waits for a key
// and gives the terminal back; the end-to-end test checks both states in
// tmux. Prints "stopped" once the terminal is back.
#include <cstdio>
#include <string>

#include "screen/pc.h"
#include "screen/terminal_device.h"
#include "ui/window.h"

int main() {
    std::string why;
    Device* device = open_terminal_device(&why);
    if (!device) {
        std::fprintf(stderr, "uistartstop: %s\n", why.c_str());
        return 1;
    }
    pc_attach(device);
    pc_reset();
    if (ui_start(UI_BACKGROUND) != 0) {
        ui_stop();
        pc_attach(nullptr);
        delete device;
        std::fprintf(stderr, "uistartstop: the window system did not start\n");
        return 1;
    }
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
    ui_stop();
    pc_attach(nullptr);
    delete device;
    std::printf("stopped\n");
    return 0;
}
