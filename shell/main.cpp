// The process entry: the command line first (it prints and stops without
// needing a terminal), then the terminal, the emulated PC on it, and the
// program run. Whatever stops the run early says why in one line on
// standard error, after the terminal has been given back.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "screen/pc.h"
#include "screen/terminal_device.h"
#include "shell/shell.h"

using namespace velm;

int main(int argc, char** argv) {
    set_option_letters(qz_option_letters);
    parse_options(argc, argv);

    std::string why;
    // Steering by mouse is asked for: the mouse is taken even where it costs Esc (GNU screen).
    Device* device = open_terminal_device(&why, "qz", mouse_mode ? TERM_MOUSE_NEEDED : 0);
    if (device == nullptr) {
        std::fprintf(stderr, "qz: %s\n", why.empty() ? "no terminal" : why.c_str());
        std::exit(1);
    }
    pc_attach(device);
    pc_reset();
    int status = run_game();
    pc_attach(nullptr);
    delete device;
    if (status != 0) std::fprintf(stderr, "qz: %s\n", run_failure != nullptr ? run_failure : "cannot start");
    std::exit(status);
}
