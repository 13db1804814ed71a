// The hello program on the terminal. What was entered is printed after the
// screen is given back, so `hello > name.txt` keeps it.
#include <cstdio>
#include <velm/ui/terminal_app.h>
#include <velm/ui/window.h>

#include "hello.h"

int main() {
    velm::Device* device = velm::ui_open_terminal(velm::UI_BACKGROUND, "hello");
    if (!device) return 1;
    Greeting g = run_hello();
    velm::ui_close_terminal(device);
    if (velm::ui_gone()) return velm::UI_GONE_STATUS;  // the terminal went away
    if (!g.ok) return 1;
    std::printf("%s\n", greeting_text(g).c_str());
    return 0;
}
