// The real-life device: the emulated PC on a Linux terminal.
//
// Opening has no side effects; enter() saves the terminal's modes, switches
// to raw mode and the alternate screen, and leave() (or any end of the
// program, see term_restore.h) gives everything back. Input is read only on
// the main flow, in take_input; wait sleeps in poll() on the terminal and
// the self-pipe, never longer than asked.
#pragma once
#include <string>
#include "device.h"

namespace velm {

// Options of the open calls.
// The program cannot do without the mouse: report it also inside GNU screen
// (STY set), which holds a lone Esc back while any mouse reporting is on
// (until the next key comes), so the mouse there costs Esc its use.
constexpr unsigned TERM_MOUSE_NEEDED = 0x01;
// A hang-up (SIGHUP) marks the terminal gone instead of ending the process,
// so its owner hears of it through the PC's gone handler and ends itself.
constexpr unsigned TERM_HEAR_HANGUP = 0x02;

// A device on standard input and output; null (with a one-line reason in
// why) when either is not a terminal. The caller owns the device. program
// is named when the terminal is too small.
Device* open_terminal_device(std::string* why, const char* program = nullptr, unsigned options = 0);

// The same when both are terminals, else a device on the controlling
// terminal (/dev/tty), so that a program's printed result can go to a file
// or a pipe; null (with the reason) only when the process has no terminal.
Device* open_controlling_terminal_device(std::string* why, const char* program = nullptr, unsigned options = 0);

// The same on a given pair of descriptors, both on one terminal.
Device* open_terminal_device_on(int infd, int outfd, std::string* why, const char* program = nullptr,
                                unsigned options = 0);

}  // namespace velm
