// A program that never looks at a lost terminal: with "box" it asks the
// same question over and over, whatever the answer; with "poll" it runs its
// own loop of poll_input and dispatch. Only the library can end it.
#include <cstring>

#include "screen/draw.h"
#include "ui/controls/controls.h"
#include "ui/terminal_app.h"
#include "ui/window.h"

using namespace velm;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    bool box = std::strcmp(argv[1], "box") == 0;
    Device* device = ui_open_terminal(UI_BACKGROUND, "goneloop");
    if (!device) return 1;
    if (box) {
        for (;;) message_box("Again", "Once more?", button_def(ID_YES), button_def(ID_NO), nullptr, 0, 0);
    }
    put_text(2, 2, "Looping on its own", -1, 0x1F, 0x1F);
    for (;;) {
        poll_input();
        Event e{};
        while (event_pending()) {
            take_event(&e);
            dispatch_event(&e);
        }
    }
}
