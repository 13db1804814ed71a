// The start and end of a program made with the library on the real terminal:
// the terminal device, the emulated PC on it, and the window system.
#pragma once
#include <cstdint>

namespace velm {

struct Device;

// Opens the terminal (standard input and output, or the controlling
// terminal when either is redirected), attaches the PC and starts the window
// system with the given ui_start options (and UI_MOUSE: the program cannot
// do without the mouse, so it is taken even inside GNU screen, where a lone
// Esc then waits for the next key). On failure it says why in one line on standard
// error ("program: reason"), leaves the terminal as it was and returns null.
Device* ui_open_terminal(uint16_t options, const char* program);
// Stops the window system (the user's screen comes back) and closes the terminal.
void ui_close_terminal(Device* device);

}  // namespace velm
