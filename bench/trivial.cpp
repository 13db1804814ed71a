// The yardstick for the start-up figure: a trivial program that shows one
// full 80 x 25 frame on the terminal's alternate screen in one write and
// waits for a key, started exactly the way the game is. With --idle it
// instead wakes every 55 ms, as the game's clock does, until a key comes:
// the floor of what sleeping on the clock costs on this machine.
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--idle") == 0) {
        pollfd p{0, POLLIN, 0};
        while (poll(&p, 1, 55) == 0) {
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
