// Whatever ends the program, the user's terminal comes back: each case runs
// a small program on the terminal device in a pseudo-terminal and ends it
// another way. The pty's session leader (the "shell") keeps the program in
// its own foreground process group, so Ctrl+Z really stops it, and reports
// the program's end and whether the terminal modes are as before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "screen/pc.h"
#include "screen/terminal_device.h"

using namespace velm;

#if defined(__SANITIZE_ADDRESS__)
// Let the crash signals reach the program's own handlers, as without the sanitizer.
extern "C" const char* __asan_default_options() { return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0"; }
#endif

namespace {

// What the restore writes, in order: mouse off, Alt mode back, keypad mode
// off, colours reset, autowrap on, cursor default and visible, main screen.
const std::string RESTORE =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1036l\x1b[?1l\x1b>\x1b[0m\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";
const std::string SETUP = "\x1b[?1049h";

void text(int row, int col, const char* s) {
    uint8_t* mem = pc_segment(SEG_COLOUR) + PC_PAGESIZE;
    for (; *s; ++s, ++col) {
        mem[2 * (row * 80 + col)] = static_cast<uint8_t>(*s);
        mem[2 * (row * 80 + col) + 1] = 0x1F;
    }
}

void ignore_mouse(uint16_t, uint16_t, uint16_t, uint16_t) {}

// The program: page 1 with two markers, mouse on, reading keys for ever;
// x exits from the middle of it.
[[noreturn]] void program() {
    rlimit nocore{0, 0};
    setrlimit(RLIMIT_CORE, &nocore);
    std::string why;
    Device* dev = open_terminal_device(&why);
    if (!dev) _exit(90);
    pc_attach(dev);
    pc_reset();
    bios_set_page(1);
    int33_reset();
    int33_set_handler(0x7F, ignore_mouse);
    text(0, 0, "READY");
    text(24, 70, "BOTTOM");
    for (;;) {
        while (!bios_key_waiting()) pc_wait_until_tick(bios_ticks() + 1);
        if ((bios_read_key() & 0xFF) == 'x') std::exit(3);
    }
}

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void say(const char* s) {
    ssize_t r = write(STDOUT_FILENO, s, std::strlen(s));
    (void)r;
}

// The session leader: starts the program in its own foreground group and
// reports what became of it. Exit status: the program's, or 100 + signal.
[[noreturn]] void shell() {
    signal(SIGHUP, SIG_IGN);  // survive the terminal closing, to report
    termios before;
    tcgetattr(STDIN_FILENO, &before);
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(STDIN_FILENO, getpid());
        signal(SIGTTOU, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        program();
    }
    setpgid(child, child);
    for (;;) {
        int st;
        if (waitpid(child, &st, WUNTRACED) < 0) _exit(99);
        termios now;
        tcgetattr(STDIN_FILENO, &now);
        const char* modes = same_modes(before, now) ? "same" : "changed";
        char line[96];
        if (WIFSTOPPED(st)) {
            std::snprintf(line, sizeof line, "[stopped modes=%s]", modes);
            say(line);
            continue;
        }
        int code = WIFSIGNALED(st) ? 100 + WTERMSIG(st) : WEXITSTATUS(st);
        std::snprintf(line, sizeof line, "[end %d modes=%s]", code, modes);
        say(line);
        _exit(code);
    }
}

struct Pty {
    int master = -1;
    pid_t pid = -1;
    pid_t group = -1;  // the program's process group, once started
    std::string out;

    Pty() {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        pid = forkpty(&master, nullptr, nullptr, &ws);
        if (pid == 0) shell();
    }
    ~Pty() {
        if (pid > 0) {
            if (group > 1) kill(-group, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
    }

    // Reads until text appears after position from (or the time is up).
    bool wait_for(const std::string& text, size_t from = 0, int ms = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (out.find(text, from) == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[8192];
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) return out.find(text, from) != std::string::npos;
            out.append(buf, static_cast<size_t>(n));
        }
        return true;
    }

    pid_t program_group() {
        pid_t g = tcgetpgrp(master);
        return g > 0 && g != pid ? g : -1;
    }

    // Waits until the program runs in its own group and has shown its page.
    pid_t start() {
        if (!wait_for("BOTTOM")) return -1;
        group = program_group();
        return group;
    }

    // The shell's exit status, or -1 if it did not end within ms.
    int wait_exit(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            int st;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            }
            usleep(5000);
        }
        return -1;
    }
};

// The bytes before the shell's report end with the restore string.
void expect_restored_before(const Pty& t, const std::string& report) {
    size_t at = t.out.find(report);
    ASSERT_NE(at, std::string::npos) << report;
    std::string before = t.out.substr(0, at);
    ASSERT_GE(before.size(), RESTORE.size());
    EXPECT_EQ(before.substr(before.size() - RESTORE.size()), RESTORE) << "the output ends with the restore bytes";
}

struct SignalCase {
    const char* name;
    int sig;          // sent with kill, or 0 to type
    const char* key;  // typed on the terminal
    int want;         // exit status, or 100 + the signal that ended it
};

TEST(TermSignals, EveryEndRestoresTheTerminal) {
    const SignalCase cases[] = {
        {"exit from anywhere", 0, "x", 3},
        {"Ctrl+C", 0, "\x03", 100 + SIGINT},
        {"SIGINT", SIGINT, nullptr, 100 + SIGINT},
        {"SIGTERM", SIGTERM, nullptr, 100 + SIGTERM},
        {"SIGHUP", SIGHUP, nullptr, 100 + SIGHUP},
        {"SIGSEGV", SIGSEGV, nullptr, 100 + SIGSEGV},
        {"SIGABRT", SIGABRT, nullptr, 100 + SIGABRT},
        {"SIGQUIT", SIGQUIT, nullptr, 100 + SIGQUIT},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pty t;
        ASSERT_GT(t.pid, 0);
        pid_t prog = t.start();
        ASSERT_GT(prog, 0) << "the program did not show its page";
        size_t mark = t.out.size();
        if (c.key) {
            ssize_t w = write(t.master, c.key, std::strlen(c.key));
            ASSERT_EQ(w, static_cast<ssize_t>(std::strlen(c.key)));
        } else {
            ASSERT_EQ(kill(prog, c.sig), 0);
        }
        std::string report = "[end " + std::to_string(c.want) + " modes=same]";
        EXPECT_TRUE(t.wait_for(report, mark)) << "got: " << t.out.substr(mark);
        expect_restored_before(t, report);
        EXPECT_EQ(t.wait_exit(2000), c.want);
    }
}

TEST(TermDevice, OpensOnlyOnATerminalAndTouchesNothingUntilEntered) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::string why;
    EXPECT_EQ(open_terminal_device_on(fds[0], slave, &why), nullptr);
    EXPECT_EQ(why, "standard input is not a terminal");
    EXPECT_EQ(open_terminal_device_on(slave, fds[1], &why), nullptr);
    EXPECT_EQ(why, "standard output is not a terminal");

    termios before, after;
    tcgetattr(slave, &before);
    std::unique_ptr<Device> dev(open_terminal_device_on(slave, slave, &why));
    ASSERT_NE(dev, nullptr);
    InputItem items[4];
    EXPECT_EQ(dev->take_input(items, 4, 0), 0u);
    dev.reset();
    tcgetattr(slave, &after);
    EXPECT_TRUE(same_modes(before, after)) << "modes untouched";
    pollfd p{master, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0) << "nothing written";
    close(master);
    close(slave);
    close(fds[0]);
    close(fds[1]);
}

// Typed ahead far past the backlog, taken a key at a time: the device reads
// only as far as its bound (4096 items), one take never brings more, and the
// rest waits in the terminal, none lost or out of order. In a child, since
// entering sets up the process's one terminal.
TEST(TermDevice, ReadingStopsAtTheBacklogBound) {
    constexpr size_t BOUND = 4096, TYPED = 3 * BOUND;
    int master, slave, report[2];
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(pipe(report), 0);
    pid_t pid = fork();
    if (pid == 0) {
        std::string why;
        std::unique_ptr<Device> dev(open_terminal_device_on(slave, slave, &why));
        if (!dev || !dev->enter()) _exit(90);
        std::string typed;
        for (size_t i = 0; i < TYPED; ++i) typed += static_cast<char>('a' + i % 26);
        // The terminal holds only so much: type on as it makes room.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        size_t sent = 0;
        static InputItem items[4 * BOUND];
        size_t got = 0, most = 0, wrong = 0;
        auto take = [&](size_t max) {
            ssize_t w = write(master, typed.data() + sent, typed.size() - sent);
            if (w > 0) sent += static_cast<size_t>(w);
            size_t n = dev->take_input(items, max, 0);
            for (size_t i = 0; i < n; ++i, ++got)
                if ((items[i].key & 0xFF) != typed[got]) ++wrong;
            most = std::max(most, n);
        };
        // A key at a time, with time for the terminal to pass on more.
        take(0);
        usleep(2000);
        for (int i = 0; i < 50; ++i) {
            take(1);
            usleep(2000);
        }
        take(4 * BOUND);
        size_t full = most;
        for (int i = 0; i < 200 && got < TYPED; ++i) {
            dev->wait(dev->clock_ms() + 20);
            take(4 * BOUND);
        }
        dev.reset();
        char line[96];
        int len = std::snprintf(line, sizeof line, "full=%zu most=%zu got=%zu wrong=%zu", full, most, got, wrong);
        if (write(report[1], line, static_cast<size_t>(len)) != len) _exit(92);
        _exit(0);
    }
    close(report[1]);
    std::string out;
    char buf[128];
    for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "status " << st;
    EXPECT_EQ(out, "full=4096 most=4096 got=12288 wrong=0");
    close(report[0]);
    close(master);
    close(slave);
}

TEST(TermSignals, TerminalClosingEndsTheProgramQuickly) {
    Pty t;
    ASSERT_GT(t.pid, 0);
    ASSERT_GT(t.start(), 0);
    close(t.master);
    t.master = -1;
    auto start = std::chrono::steady_clock::now();
    int code = t.wait_exit(1000);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_NE(code, -1) << "still running " << took.count() << " ms after the terminal went away";
    EXPECT_TRUE(code == 1 || code == 100 + SIGHUP) << "ended with " << code;
}

TEST(TermSignals, SuspendRestoresAndResumeShowsEverythingAgain) {
    Pty t;
    ASSERT_GT(t.pid, 0);
    pid_t prog = t.start();
    ASSERT_GT(prog, 0);
    size_t mark = t.out.size();
    ASSERT_EQ(write(t.master, "\x1a", 1), 1);  // Ctrl+Z
    ASSERT_TRUE(t.wait_for("[stopped modes=same]", mark)) << "got: " << t.out.substr(mark);
    expect_restored_before(t, "[stopped modes=same]");

    size_t resumed = t.out.size();
    ASSERT_EQ(kill(prog, SIGCONT), 0);
    ASSERT_TRUE(t.wait_for("BOTTOM", resumed)) << "got: " << t.out.substr(resumed);
    std::string after = t.out.substr(resumed);
    EXPECT_NE(after.find(SETUP), std::string::npos) << "the alternate screen again";
    EXPECT_NE(after.find("\x1b[?1003h"), std::string::npos) << "mouse reporting again";
    EXPECT_NE(after.find("READY"), std::string::npos) << "the whole screen, not only what changed";

    size_t end = t.out.size();
    ASSERT_EQ(kill(prog, SIGTERM), 0);
    std::string report = "[end " + std::to_string(100 + SIGTERM) + " modes=same]";
    EXPECT_TRUE(t.wait_for(report, end)) << "got: " << t.out.substr(end);
    expect_restored_before(t, report);
}

}  // namespace
