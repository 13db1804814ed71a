// A program that saves what its user typed when the terminal goes away: a
// dialog with a name field; when its loop ends, the result, the reason and
// the name go to the file named on the command line. Ends with status 7
// when the terminal was lost, 0 otherwise.
#include <cstdio>

#include "screen/draw.h"
#include "ui/controls/controls.h"
#include "ui/terminal_app.h"
#include "ui/window.h"

using namespace velm;

namespace {

const WindowTemplate dialog_template[] = {
    {4, 10, 9, 50, "", -1, CLASS_WINDOW, 1, -1, FRAME_DOUBLE, 0, 0, 0, nullptr},
    {2, 3, 1, 6, "Name:", -1, CLASS_STATICTEXT, -1, -1, 0, FLAG_CHILD | FLAG_NOTAB | FLAG_INERT, 0, 0, nullptr},
    {2, 10, 1, 30, "", 40, CLASS_EDITBOX, 10, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {4, 10, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Device* device = ui_open_terminal(UI_BACKGROUND, "savegone");
    if (!device) return 1;
    Window* dialog = create_from_template(dialog_template);
    int16_t result = run_modal(0);
    FILE* f = std::fopen(argv[1], "w");
    if (f) {
        const char* why = ui_gone();
        std::fprintf(f, "result=%d\nwhy=%s\nname=%s\n", result, why ? why : "-",
                     get_window_text(find_window_by_id(dialog, 10)));
        std::fclose(f);
    }
    close_window(dialog);
    ui_close_terminal(device);
    return ui_gone() ? 7 : 0;
}
