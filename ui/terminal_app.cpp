#include "ui/terminal_app.h"

#include <cstdio>
#include <string>

#include "screen/pc.h"
#include "screen/terminal_device.h"
#include "ui/window.h"

namespace velm {

Device* pc_open_terminal(const char* program, bool controlling, unsigned options) {
    std::string why;
    Device* device = controlling ? open_controlling_terminal_device(&why, program, options)
                                 : open_terminal_device(&why, program, options);
    if (!device) {
        std::fprintf(stderr, "%s: %s\n", program, why.empty() ? "no terminal" : why.c_str());
        return nullptr;
    }
    pc_attach(device);
    pc_reset();
    return device;
}

void pc_close_terminal(Device* device) {
    // Detached first, so the PC does not keep a pointer to a deleted device.
    pc_attach(nullptr);
    delete device;
}

Device* ui_open_terminal(uint16_t options, const char* program) {
    // A second terminal would stop the first one's window system when it failed to start.
    if (ui.event_queue) {
        std::fprintf(stderr, "%s: the window system runs already\n", program);
        return nullptr;
    }
    unsigned termoptions = TERM_HEAR_HANGUP | ((options & UI_MOUSE) ? TERM_MOUSE_NEEDED : 0);
    Device* device = pc_open_terminal(program, true, termoptions);
    if (!device) return nullptr;
    // A lost terminal ends the program's loops, not the program: it may save first.
    pc_set_gone_handler(ui_terminal_gone);
    if (ui_start(options) != 0) {
        ui_close_terminal(device);
        std::fprintf(stderr, "%s: the window system cannot start\n", program);
        return nullptr;
    }
    return device;
}

void ui_close_terminal(Device* device) {
    // Must come first: restoring the page and cursor still goes through the attached PC.
    ui_stop();
    pc_close_terminal(device);
}

}  // namespace velm
