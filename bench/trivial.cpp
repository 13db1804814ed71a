// The yardstick for the start-up figure: a trivial program that shows one
// full 80 x 25 frame on the terminal's alternate screen in one write and
// waits for a key, started exactly the way the game is. With --idle [MS [BYTES]] it
// instead wakes every MS milliseconds (55, the game's clock, by default)
// until a key comes, writing BYTES each time when given: the floor of what
// waking (and showing) that often costs on this machine.
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--idle") == 0) {
        int ms = argc > 2 ? std::atoi(argv[2]) : 55;
        // With a byte count it also writes that much at every wake-up (the
        // cursor move included), on the rows in turn, the way a game shows
        // each step.
        size_t bytes = argc > 3 ? static_cast<size_t>(std::atoi(argv[3])) : 0;
        pollfd p{0, POLLIN, 0};
        for (int row = 0; poll(&p, 1, ms) == 0; row = (row + 1) % 25) {
            if (bytes == 0) continue;
            std::string out = "\x1b[" + std::to_string(row + 1) + ";1H";
            out.append(bytes > out.size() ? bytes - out.size() : 0, '.');
            if (write(1, out.data(), out.size()) < 0) return 1;
        }
        return 0;
    }
    std::string frame = "\x1b[?1049h\x1b[H";
    for (int row = 0; row < 25; ++row) {
        frame += "\x1b[" + std::to_string(row + 1) + ";1H";
        frame += std::string(80, row % 2 ? '.' : '#');
    }
    if (write(1, frame.data(), frame.size()) < 0) return 1;
    char c;
    if (read(0, &c, 1) < 0) return 1;
    const char leave[] = "\x1b[?1049l";
    return write(1, leave, sizeof leave - 1) < 0 ? 1 : 0;
}
