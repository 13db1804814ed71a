// Keeps the user's terminal safe: an undo stack for the normal end and a
// signal-safe emergency path for every other end.
//
// Each set-up step records the bytes that set it and the bytes that undo
// it; the first step is the termios switch to raw mode. The normal end
// writes the undo bytes in reverse order in one write, then puts termios
// back. The emergency path (fatal signals, exit from anywhere) writes one
// byte string prepared beforehand, with only write() and tcsetattr(), then
// the fatal handler puts the old handler back and raises the signal again.
// SIGTSTP restores and stops; on SIGCONT everything is set up again and the
// device is told to repaint. SIGWINCH only writes a byte to a self-pipe.
// Once the terminal is found dead (hang-up, EIO) no byte is written to it.
//
// There is one terminal per process, so this state is process-wide.
#pragma once
#include <termios.h>
#include <cstddef>
#include <string>

namespace velm {

// Switches the terminal to raw mode (modes of modefd, bytes to outfd),
// saving its modes; installs the signal handlers and the exit hook the first
// time. False (with errno) when the terminal's modes cannot be read.
bool term_restore_begin(int modefd, int outfd, const termios& raw);

// Records one set-up step (string literals; both live for the whole run).
// The caller writes set itself, usually with other bytes in one write.
void term_restore_push(const char* set, const char* undo);

// Takes the last step off, appending its undo bytes to out.
void term_restore_pop(std::string& out);

// Takes the step whose set bytes are set off, wherever it stands,
// appending its undo bytes to out.
void term_restore_drop(const char* set, std::string& out);

// The normal end: undoes every step (one write, then termios). Idempotent.
void term_restore_end();

// The emergency path, safe in a signal handler. Idempotent.
void term_restore_now();

// Writes all of buf to the terminal unless it is dead; a write error other
// than an interruption marks it dead. Safe in a signal handler.
bool term_write(const char* buf, size_t n);

// SIGHUP restores what it can and marks the terminal dead, waking a wait,
// instead of ending the process (its owner hears of it and ends itself).
void term_restore_hear_hangup(bool on);

// The terminal is in our modes (set up, not suspended).
bool term_restore_active();
// The terminal went away: writes are skipped from now on.
bool term_dead();
void term_mark_dead();

// The self-pipe a wait watches: readable after SIGWINCH or a resume.
int term_wake_fd();
// Empties the self-pipe.
void term_drain_wake();
// Take-and-clear flags set by the handlers.
bool term_take_resized();
bool term_take_resumed();

// The raw modes for a terminal whose modes are saved: no echo, no canonical
// input, no flow control or CR translation, 8 bits, reads that never block.
// ISIG stays on, so Ctrl+C, Ctrl+Z and Ctrl+\ act (with the terminal restored).
termios term_raw_modes(const termios& saved);

}  // namespace velm
