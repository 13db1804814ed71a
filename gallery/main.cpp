// The gallery on the terminal: the dialog, then what was chosen, printed
// once the screen is given back.
#include <cstdio>

#include "gallery/gallery.h"
#include "ui/terminal_app.h"
#include "ui/window.h"

using namespace velm;

int main() {
    // The whole terminal, following its resizes, with the menu bar and the
    // status line.
    Device* device = ui_open_terminal(UI_BACKGROUND | UI_MENUBAR | UI_STATUSBAR | UI_TERMSIZE, "gallery");
    if (!device) return 1;
    // The dialog, centred, the menu bar and the key help on the last row
    // are what must be seen: the windows' cells, so nothing to name.
    show_help();
    Choice c = run_gallery();
    ui_close_terminal(device);
    if (c.result == ID_GONE) return UI_GONE_STATUS;  // the terminal went away: nothing was chosen
    if (c.result < 0) {
        std::fprintf(stderr, "gallery: the dialog cannot be made\n");
        return 1;
    }
    print_choice(c);
    return 0;
}
