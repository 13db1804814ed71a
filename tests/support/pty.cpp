/*
 * Forks a child onto a pseudo-terminal sized before the child runs.
 */
#include "tests/support/pty.h"

#include <pty.h>

pid_t fork_in_pty(int* master, unsigned short rows, unsigned short cols) {
    winsize ws{};
    ws.ws_row = rows;
    ws.ws_col = cols;
    return forkpty(master, nullptr, nullptr, &ws);
}
