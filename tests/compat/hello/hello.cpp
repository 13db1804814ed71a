// A first dialog: a framed window from a template with an edit box, a check
// box and OK and Cancel, then a message box that says what was entered.
#include "hello.h"

#include <cctype>
#include <velm/screen/draw.h>
#include <velm/ui/controls/controls.h>
#include <velm/ui/window.h>

using namespace velm;

namespace {

constexpr int16_t ID_NAME = 10;
constexpr int16_t ID_SHOUT = 11;
constexpr uint16_t LABEL = FLAG_CHILD | FLAG_NOTAB | FLAG_INERT;

// Rows and columns of the children count from the dialog's top-left corner;
// the shadow takes the last row and two columns.
// OK is the default button, so Enter anywhere in the dialog chooses it; the
// framed window's own handler turns OK and Cancel into the close that ends
// run_modal with that id.
const WindowTemplate hello_dialog[] = {
    {7, 19, 11, 42, "", -1, CLASS_WINDOW, -1, -1, FRAME_DOUBLE | WS_SHADOW, 0, 0, 0, nullptr},
    {1, 2, 1, 36, "Hello", -1, CLASS_TITLEBAR, -1, -1, 1, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
    {3, 3, 1, 6, "&Name:", -1, CLASS_STATICTEXT, -1, -1, 0, LABEL, 0, 0, nullptr},
    {3, 10, 1, 26, "", 24, CLASS_EDITBOX, ID_NAME, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {4, 10, 1, 12, "&Shout", -1, CLASS_CHECKBOX, ID_SHOUT, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {6, 7, 3, 12, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {6, 23, 3, 12, "&Cancel", -1, CLASS_BUTTON, ID_CANCEL, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {},
};

}  // namespace

std::string greeting_text(const Greeting& g) {
    std::string name = g.name.empty() ? "whoever you are" : g.name;
    std::string text = "Hello, " + name + "!";
    if (g.shout)
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

Greeting run_hello() {
    Greeting g{};
    Window* top = create_from_template(hello_dialog);
    if (!top) return g;
    g.ok = run_modal(0) == ID_OK;
    g.name = get_window_text(find_window_by_id(top, ID_NAME));
    g.shout = is_checked(find_window_by_id(top, ID_SHOUT)) != 0;
    close_window(top);
    if (g.ok) message_box("Hello", greeting_text(g).c_str(), button_def(ID_OK), nullptr, nullptr, 0, 0);
    return g;
}
