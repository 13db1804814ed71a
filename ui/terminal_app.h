// The start and end of a program made with the library on the real terminal:
// the terminal device, the emulated PC on it, and the window system.
#pragma once
#include <cstdint>

namespace velm {

struct Device;

// The terminal with the emulated PC attached and reset: on standard input
// and output, or with controlling set on the controlling terminal when either
// is redirected. On failure it says why in one line on standard error
// ("program: reason") and returns null.
Device* pc_open_terminal(const char* program, bool controlling);
// Detaches the PC and closes the terminal.
void pc_close_terminal(Device* device);

// Opens the terminal (standard input and output, or the controlling
// terminal when either is redirected), attaches the PC and starts the window
// system with the given ui_start options. On failure it says why in one line on standard
// error ("program: reason"), leaves the terminal as it was and returns null.
Device* ui_open_terminal(uint16_t options, const char* program);
// Stops the window system (the user's screen comes back) and closes the terminal.
void ui_close_terminal(Device* device);

}  // namespace velm
