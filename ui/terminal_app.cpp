#include "ui/terminal_app.h"

#include <cstdio>
#include <string>

#include "screen/pc.h"
#include "screen/terminal_device.h"
#include "ui/window.h"

namespace velm {

Device* ui_open_terminal(uint16_t options, const char* program) {
    std::string why;
    Device* device = open_controlling_terminal_device(&why, program, (options & UI_MOUSE) ? TERM_MOUSE_NEEDED : 0);
    if (!device) {
        std::fprintf(stderr, "%s: %s\n", program, why.empty() ? "no terminal" : why.c_str());
        return nullptr;
    }
    pc_attach(device);
    pc_reset();
    if (ui_start(options) != 0) {
        ui_close_terminal(device);
        std::fprintf(stderr, "%s: the window system cannot start\n", program);
        return nullptr;
    }
    return device;
}

void ui_close_terminal(Device* device) {
    ui_stop();
    pc_attach(nullptr);
    delete device;
}

}  // namespace velm
