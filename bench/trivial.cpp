// The yardstick for the start-up figure: a trivial program that shows one
// full 80 x 25 frame on the terminal's alternate screen in one write and
// waits for a key, started exactly the way the game is.
#include <unistd.h>

#include <string>

int main() {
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
