#include "tests/support/pty.h"

#include <pty.h>

#include <cstdio>

pid_t fork_in_pty(int* master, unsigned short rows, unsigned short cols) {
    winsize ws{};
    ws.ws_row = rows;
    ws.ws_col = cols;
    // A child that ends with exit() would write what our stdio still holds
    // (a test runner's unflushed lines) onto its terminal, among its own bytes.
    std::fflush(nullptr);
    return forkpty(master, nullptr, nullptr, &ws);
}
