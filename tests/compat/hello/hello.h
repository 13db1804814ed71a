// The hello dialog, apart from the terminal, so that a test can run it on
// the memory device.
#pragma once
#include <string>

struct Greeting {
    bool ok;           // OK was chosen, not Cancel
    std::string name;  // what was typed in the edit box
    bool shout;        // the check box
};

// Asks for a name, then shows a message box with the greeting. The window
// system must be running.
Greeting run_hello();
// The message box's text for what was entered.
std::string greeting_text(const Greeting& g);
