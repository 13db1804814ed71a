// The hello dialog on the test kit's memory device: what is typed, ticked
// and chosen, read back from the screen.
#include <cstdio>
#include <string>
#include <velm/screen/pc.h>
#include <velm/testkit/testkit.h>
#include <velm/ui/window.h>

#include "hello.h"

using namespace velm;

namespace {

int failures = 0;

void check(bool ok, const std::string& what, const TestMachine& m) {
    if (ok) return;
    ++failures;
    std::fprintf(stderr, "FAIL: %s\n%s\n", what.c_str(), shown_screen(m).c_str());
}

struct Case {
    const char* name;
    const char* typed;
    bool shout;
    bool bymouse;     // OK or Cancel clicked rather than Enter or Esc
    bool cancel;
    const char* shown;  // the message box's text; null when none opens
};

const Case cases[] = {
    {"typed name, Enter", "Ada", false, false, false, "Hello, Ada!"},
    {"typed name, shout ticked", "Ada Lovelace", true, false, false, "HELLO, ADA LOVELACE!"},
    {"nothing typed, OK clicked", "", false, true, false, "Hello, whoever you are!"},
    {"a name longer than the kit's 15-key buffer", "Grace Brewster Hopper", false, false, false,
     "Hello, Grace Brewster Hopper!"},
    {"Esc cancels", "Ada", true, false, true, nullptr},
    {"Cancel clicked", "Ada", false, true, true, nullptr},
};

void run_case(const Case& c) {
    TestMachine m;
    ui_start(UI_BACKGROUND);
    std::string screen_before;
    when_quiet(m, [&] {
        check(find_text(m, "Hello").row >= 0 && find_text(m, "Cancel").row >= 0,
              std::string(c.name) + ": the dialog is shown", m);
        type_text(m, c.typed);
        if (c.shout) press_key(m, key_alt('s'));
    });
    when_quiet(m, [&] {
        check(find_text(m, c.typed).row >= 0, std::string(c.name) + ": the name is shown as typed", m);
        check(find_text(m, c.shout ? "[X]" : "[ ]").row >= 0, std::string(c.name) + ": the check box", m);
        if (c.bymouse)
            click_at(m, find_text(m, c.cancel ? "Cancel" : "OK"));
        else
            press_key(m, c.cancel ? KEY_ESC : KEY_ENTER);
    });
    if (c.shown) {
        when_quiet(m, [&] {
            check(find_text(m, c.shown).row >= 0, std::string(c.name) + ": the box says \"" + c.shown + "\"", m);
            press_key(m, KEY_ENTER);
        });
    }
    Greeting g = run_hello();
    pc_show();  // the page as the closes left it: no wait has shown it yet
    check(find_text(m, "Cancel").row < 0 && find_text(m, "Hello,").row < 0,
          std::string(c.name) + ": the dialog and the box are gone", m);
    check(g.ok == !c.cancel && g.name == c.typed && g.shout == c.shout,
          std::string(c.name) + ": the result", m);
    ui_stop();
}

}  // namespace

int main() {
    for (const Case& c : cases) run_case(c);
    if (failures == 0) std::printf("hello_test: %zu cases passed\n", sizeof cases / sizeof cases[0]);
    return failures == 0 ? 0 : 1;
}
