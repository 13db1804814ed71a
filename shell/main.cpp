// The process entry: the command line first (it prints and stops without
// needing a terminal), then the terminal, the emulated PC on it, and the
// program run. Whatever stops the run early says why in one line on
// standard error, after the terminal has been given back.
#include <cstdio>
#include <cstdlib>

#include "screen/pc.h"
#include "screen/terminal_device.h"
#include "shell/shell.h"
#include "ui/terminal_app.h"

using namespace velm;

namespace {

// The terminal went away: nothing can be shown or read any more, and the
// game has nothing to save.
[[noreturn]] void terminal_gone() { std::exit(1); }

}  // namespace

int main(int argc, char** argv) {
    set_option_letters(qz_option_letters);
    parse_options(argc, argv);

    // Steering by mouse is asked for: the mouse is taken even where it costs Esc (GNU screen).
    Device* device = pc_open_terminal("qz", false, mouse_mode ? TERM_MOUSE_NEEDED : 0);
    if (device == nullptr) std::exit(1);
    pc_set_gone_handler(terminal_gone);
    int status = run_game();
    pc_close_terminal(device);
    if (status != 0) std::fprintf(stderr, "qz: %s\n", run_failure != nullptr ? run_failure : "cannot start");
    std::exit(status);
}
