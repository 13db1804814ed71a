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
// options are those of the terminal device's open calls (TERM_MOUSE_NEEDED,
// TERM_HEAR_HANGUP).
Device* pc_open_terminal(const char* program, bool controlling, unsigned options = 0);
// Detaches the PC and closes the terminal.
void pc_close_terminal(Device* device);

// Opens the terminal (standard input and output, or the controlling
// terminal when either is redirected), attaches the PC and starts the window
// system with the given ui_start options (and UI_MOUSE: the program cannot
// do without the mouse, so it is taken even inside GNU screen, where a lone
// Esc then waits for the next key). On failure it says why in one line on
// standard error ("program: reason"), leaves the terminal as it was and
// returns null; so it does, touching nothing, while the window system runs
// already. Should the terminal go away (closed, hung up), the program is
// not ended at once: every modal loop ends with ID_GONE and ui_gone() says
// why, so it can save what it has and end with the status it chooses
// (UI_GONE_STATUS as a rule). One that goes on waiting for input is ended
// with that status (pc_gone_wait).
Device* ui_open_terminal(uint16_t options, const char* program);
// Stops the window system (the user's screen comes back) and closes the terminal.
void ui_close_terminal(Device* device);

}  // namespace velm
