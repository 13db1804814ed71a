// Starts a child on a new pseudo-terminal of the given size, as the
// terminal tests and their programs need: forkpty with the size set.
#pragma once
#include <sys/types.h>

// Returns what forkpty returns: 0 in the child, its pid in the parent
// (master set), -1 on failure.
pid_t fork_in_pty(int* master, unsigned short rows = 25, unsigned short cols = 80);
