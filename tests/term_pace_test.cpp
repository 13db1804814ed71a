// Output at the terminal's pace, on a real pseudo-terminal: a burst of keys
// typed faster than the program draws makes few writes and ends on the
// right screen; a key typed alone is read once and drawn in one write,
// before anything else is typed. The program's reads and writes are counted
// by the kernel (/proc/PID/io), not timed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "screen/pc.h"
#include "screen/terminal_device.h"
#include "tests/support/pty.h"

using namespace velm;

namespace {

using Clock = std::chrono::steady_clock;

void text(int row, int col, const char* s) {
    uint8_t* mem = pc_segment(SEG_COLOUR) + PC_PAGESIZE;
    for (; *s; ++s, ++col) {
        mem[2 * (row * 80 + col)] = static_cast<uint8_t>(*s);
        mem[2 * (row * 80 + col) + 1] = 0x1F;
        pc_written(mem + 2 * (row * 80 + col), 2);
    }
}

// What a terminal of 25 x 80 shows after out: cursor positioning, forward
// moves, erasing and text (any other character as '?'); every other control
// sequence is passed over.
std::vector<std::string> screen_of(const std::string& out) {
    std::vector<std::string> rows(25, std::string(80, ' '));
    int row = 0, col = 0;
    for (size_t i = 0; i < out.size();) {
        unsigned char b = static_cast<unsigned char>(out[i]);
        if (b == 0x1b && i + 1 < out.size() && out[i + 1] == '[') {
            size_t j = i + 2;
            std::vector<int> args(1, 0);
            while (j < out.size() && out[j] >= 0x20 && out[j] <= 0x3f) {
                if (out[j] == ';') args.push_back(0);
                else if (out[j] >= '0' && out[j] <= '9') args.back() = args.back() * 10 + (out[j] - '0');
                ++j;
            }
            char f = j < out.size() ? out[j] : 0;
            bool plain = out[i + 2] >= '0' && out[i + 2] <= ';';  // no private marker
            if (f == 'H' && plain) {
                row = std::max(args[0], 1) - 1;
                col = std::max(args.size() > 1 ? args[1] : 1, 1) - 1;
            } else if (f == 'C') {
                col += std::max(args[0], 1);
            } else if (f == 'D') {
                col = std::max(col - std::max(args[0], 1), 0);
            } else if (f == 'A') {
                row = std::max(row - std::max(args[0], 1), 0);
            } else if (f == 'B') {
                row += std::max(args[0], 1);
            } else if (f == 'G') {
                col = std::max(args[0], 1) - 1;
            } else if (f == 'X' && row < 25 && col < 80) {
                size_t n = std::min<size_t>(static_cast<size_t>(std::max(args[0], 1)), static_cast<size_t>(80 - col));
                rows[static_cast<size_t>(row)].replace(static_cast<size_t>(col), n, n, ' ');
            } else if (f == 'J' && args[0] == 2) {
                rows.assign(25, std::string(80, ' '));
            } else if (f == 'K' && row < 25 && col < 80) {
                rows[static_cast<size_t>(row)].replace(static_cast<size_t>(col), std::string::npos,
                                                       static_cast<size_t>(80 - col), ' ');
            }
            i = j + 1;
        } else if (b == 0x1b && i + 1 < out.size() && (out[i + 1] == ']' || out[i + 1] == 'P')) {
            size_t bel = out.find('\a', i), st = out.find("\x1b\\", i + 2);
            size_t end = std::min(bel == std::string::npos ? out.size() : bel + 1,
                                  st == std::string::npos ? out.size() : st + 2);
            i = end;
        } else if (b == 0x1b) {
            if (i + 1 < out.size() && out[i + 1] == 'D') ++row;
            if (i + 1 < out.size() && out[i + 1] == 'M') row = std::max(row - 1, 0);
            i += 2;
        } else if (b == '\b') {
            col = std::max(col - 1, 0), ++i;
        } else if (b == '\r') {
            col = 0, ++i;
        } else if (b == '\n' || b == '\v') {
            ++row, ++i;  // as the device sends them, without a carriage return
        } else if (b < 0x20 || (b & 0xC0) == 0x80) {
            ++i;
        } else {
            if (row < 25 && col < 80) rows[static_cast<size_t>(row)][static_cast<size_t>(col)] = b < 0x80 ? static_cast<char>(b) : '?';
            ++col, ++i;
        }
    }
    return rows;
}

// The program: page 1 shows how many keys it took ("KEYS 0042") and the
// last one; every key changes the screen. 'x' ends it.
[[noreturn]] void counter() {
    std::string why;
    Device* dev = open_terminal_device(&why, "counter");
    if (!dev) _exit(90);
    pc_attach(dev);
    pc_reset();
    bios_set_page(1);
    for (int keys = 0;; ++keys) {
        char line[32];
        std::snprintf(line, sizeof line, "KEYS %04d", keys);
        text(0, 0, line);
        uint16_t key = bios_read_key();
        if (key == 0) _exit(91);  // the terminal went
        if ((key & 0xFF) == 'x') _exit(0);
        char last[2] = {static_cast<char>(key & 0xFF), 0};
        text(1, keys % 80, last);
    }
}

struct Counter {
    int master = -1;
    pid_t pid = -1;
    std::string out;

    Counter() {
        pid = fork_in_pty(&master);
        if (pid == 0) counter();
    }
    ~Counter() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
    }
    // Reads until the first row starts with text, for ms at most.
    bool wait_for(const std::string& text, int ms = 10000) {
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (screen_of(out)[0].compare(0, text.size(), text) != 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buf[8192];
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) return false;
            out.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    void send(const std::string& bytes) {
        ssize_t w = write(master, bytes.data(), bytes.size());
        ASSERT_EQ(w, static_cast<ssize_t>(bytes.size()));
    }
    // The program's read and write system calls so far.
    long calls(const char* which) const {
        std::ifstream io("/proc/" + std::to_string(pid) + "/io");
        std::string name;
        long value = -1;
        while (io >> name >> value)
            if (name == std::string(which) + ":") return value;
        return -1;
    }
};

std::string count_of(int keys) {
    char line[32];
    std::snprintf(line, sizeof line, "KEYS %04d", keys);
    return line;
}

TEST(TermPace, ABurstOfKeysMakesFewWritesAndEndsOnTheRightScreen) {
    Counter c;
    ASSERT_GT(c.pid, 0);
    ASSERT_TRUE(c.wait_for(count_of(0)));
    long before = c.calls("syscw");
    ASSERT_GE(before, 0);
    constexpr int KEYS = 2000;
    std::string burst;
    for (int i = 0; i < KEYS - 1; ++i) burst += static_cast<char>('a' + i % 23);  // no 'x'
    burst += 'z';
    c.send(burst);  // at once: the tty holds them all before the program has read the first
    ASSERT_TRUE(c.wait_for(count_of(KEYS))) << "every key taken";
    long writes = c.calls("syscw") - before;
    EXPECT_GE(writes, 1);
    EXPECT_LE(writes, KEYS / 20) << "a frame only once the waiting keys are taken (or every 20 ms)";
    // The last frame is the last key's, all of it: the second row holds
    // the last 80 keys typed.
    std::string last80 = burst.substr(KEYS - 80);
    std::string want = last80.substr(80 - KEYS % 80) + last80.substr(0, 80 - KEYS % 80);
    EXPECT_EQ(screen_of(c.out)[1], want);
}

TEST(TermPace, AKeyTypedAloneIsDrawnAtOnceInOneWrite) {
    Counter c;
    ASSERT_GT(c.pid, 0);
    ASSERT_TRUE(c.wait_for(count_of(0)));
    int single = 0;  // keys drawn in exactly one write
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        // Counted once the last frame's write has returned: a frame can be
        // read before its call is counted.
        long writes = c.calls("syscw");
        for (long again = -1; again != writes; usleep(25000)) again = writes, writes = c.calls("syscw");
        long reads = c.calls("syscr");
        c.send(std::string(1, static_cast<char>('a' + i)));
        // Its frame comes with no more input: nothing waits for a next key.
        ASSERT_TRUE(c.wait_for(count_of(i)));
        EXPECT_EQ(screen_of(c.out)[1][static_cast<size_t>(i - 1)], 'a' + i);
        // The frame can arrive before its write call has returned and been counted.
        long wrote = 0;
        for (int k = 0; k < 500 && (wrote = c.calls("syscw") - writes) < 1; ++k) usleep(1000);
        // A program held up past the frame's 20 ms (a loaded machine) sends
        // the older frame first, so now and then a key takes two.
        EXPECT_GE(wrote, 1);
        EXPECT_LE(wrote, 2) << "at most the late frame and the key's";
        single += wrote == 1;
        EXPECT_EQ(c.calls("syscr") - reads, 1) << "one read per key: what it read says the tty is empty";
    }
    EXPECT_GE(single, 8) << "one write per key, as a rule";
    c.send("x");
    int status = 0;
    EXPECT_EQ(waitpid(c.pid, &status, 0), c.pid);
    c.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
