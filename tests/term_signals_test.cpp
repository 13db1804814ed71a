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

#if QZ_HAVE_VTERM
#include <vterm.h>
#endif
#include <algorithm>
#include <regex>
#include <set>

#include "tests/support/pty.h"

using namespace velm;

#if defined(__SANITIZE_ADDRESS__)
// Let the crash signals reach the program's own handlers, as without the sanitizer.
extern "C" const char* __asan_default_options() { return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0"; }
#endif

namespace {

// What the restore writes, in order: mouse off, Alt mode back, keypad mode
// off, colours reset, autowrap on, cursor default and visible, main screen.
const std::string RESTORE =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?2004l\x1b[?1036r\x1b[?1l\x1b>\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
const std::string SETUP = "\x1b[?1049h";

void text(int row, int col, const char* s) {
    uint8_t* mem = pc_segment(SEG_COLOUR) + PC_PAGESIZE;
    for (; *s; ++s, ++col) {
        mem[2 * (row * 80 + col)] = static_cast<uint8_t>(*s);
        mem[2 * (row * 80 + col) + 1] = 0x1F;
        pc_written(mem + 2 * (row * 80 + col), 2);  // written directly: shown at the next show
    }
}

void ignore_mouse(uint16_t, uint16_t, uint16_t, uint16_t) {}

// The program: page 1 with two markers, mouse on, reading keys for ever;
// x exits from the middle of it, b shows a block cursor, h hides the
// cursor and writes on the last row, r rings the bell a hundred times over.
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
        while (!bios_key_waiting()) pc_wait_until_tick(pc_ticks() + 1);
        uint8_t c = bios_read_key() & 0xFF;
        if (c == 'x') std::exit(3);
        if (c == 'b') {
            bios_set_cursor_shape(8, 15);
            bios_set_cursor_pos(1, 5, 5);
        }
        if (c == 'h') {
            bios_set_cursor_shape(0x20, 0);
            text(24, 0, "HIDDEN");
        }
        if (c == 'r') {
            for (int i = 0; i < 100; ++i) pc_beep();
            text(1, 0, "RANG");
        }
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
        pid = fork_in_pty(&master);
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

// Typed ahead far past the backlog and left there: the device reads only
// as far as its bound (4096 items; it reads in blocks, so it stops within
// a block of it), one take never brings more, and the rest waits in the
// terminal, none lost or out of order. In a child, since entering sets up
// the process's one terminal.
TEST(TermDevice, ReadingStopsAtTheBacklogBound) {
    constexpr size_t BOUND = 4096, BLOCK = 1024, TYPED = 3 * BOUND;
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
            return n;
        };
        // Nothing taken, with time for the terminal to pass on more.
        for (int i = 0; i < 30; ++i) {
            take(0);
            usleep(2000);
        }
        size_t full = take(4 * BOUND);
        for (int i = 0; i < 200 && got < TYPED; ++i) {
            dev->wait(dev->clock_ms() + 20);
            take(4 * BOUND);
        }
        dev.reset();
        char line[96];
        int len = std::snprintf(line, sizeof line, "%zu %zu %zu %zu", full, most, got, wrong);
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
    size_t full = 0, most = 0, got = 0, wrong = 1;
    ASSERT_EQ(std::sscanf(out.c_str(), "%zu %zu %zu %zu", &full, &most, &got, &wrong), 4) << out;
    EXPECT_GT(full, BOUND - BLOCK) << "read on up to the bound";
    EXPECT_LE(full, BOUND) << "and no further";
    EXPECT_LE(most, BOUND) << "no take brings more";
    EXPECT_EQ(got, TYPED) << "the rest waited in the terminal";
    EXPECT_EQ(wrong, 0u) << "in order";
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
    // Its hang-up kills it, or the library ends its waiting on a dead input.
    EXPECT_TRUE(code == PC_GONE_STATUS || code == 100 + SIGHUP) << "ended with " << code;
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

// What the terminal is left with. The program sends a cursor shape only
// once it shows a block, and then asks the terminal's own back at the end;
// every mode set at the start is reset, or restored where xterm saved it.
TEST(TermModes, EveryModeSetIsUndoneAndNoShapeUnlessAsked) {
    const std::regex shape("\x1b\\[[0-9]* q");
    const std::regex decset("\x1b\\[\\?([0-9]+)h");
    const std::regex decrst("\x1b\\[\\?([0-9]+)l");
    for (bool block : {false, true}) {
        SCOPED_TRACE(block ? "a block shown" : "the shape never changed");
        Pty t;
        ASSERT_GT(t.pid, 0);
        ASSERT_GT(t.start(), 0);
        std::string setup = t.out;
        if (block) {
            ASSERT_EQ(write(t.master, "b", 1), 1);
            EXPECT_TRUE(t.wait_for("\x1b[2 q", setup.size())) << "a steady block";
        }
        size_t mark = t.out.size();
        ASSERT_EQ(write(t.master, "x", 1), 1);
        ASSERT_TRUE(t.wait_for("[end 3 modes=same]", mark));
        std::string atexit = t.out.substr(mark, t.out.find("[end 3", mark) - mark);
        if (block)
            EXPECT_NE(atexit.find("\x1b[0 q"), std::string::npos) << "the terminal's own shape back";
        else
            EXPECT_FALSE(std::regex_search(t.out, shape)) << "no shape sequence at all";
        for (auto it = std::sregex_iterator(setup.begin(), setup.end(), decrst); it != std::sregex_iterator(); ++it)
            EXPECT_NE(atexit.find("\x1b[?" + std::string((*it)[1]) + "h"), std::string::npos)
                << "mode " << (*it)[1] << " set again";
        for (auto it = std::sregex_iterator(setup.begin(), setup.end(), decset); it != std::sregex_iterator(); ++it) {
            std::string n = (*it)[1];
            if (n == "25") continue;  // the cursor shown once placed: hidden at the start, shown at the end
            std::string reset = "\x1b[?" + n + "l", restore = "\x1b[?" + n + "r";
            if (setup.find("\x1b[?" + n + "s") != std::string::npos)
                EXPECT_NE(atexit.find(restore), std::string::npos) << "mode " << n << " saved, so restored";
            else
                EXPECT_NE(atexit.find(reset), std::string::npos) << "mode " << n << " reset";
        }
        EXPECT_NE(setup.find("\x1b[?1036s\x1b[?1036h"), std::string::npos) << "xterm's Alt mode saved before set";
        EXPECT_EQ(atexit.find("\x1b[?1036l"), std::string::npos) << "and not reset over the user's setting";
        EXPECT_NE(setup.find("\x1b[?2004h"), std::string::npos) << "bracketed paste";
        EXPECT_NE(setup.find("\x1b="), std::string::npos);
        EXPECT_NE(atexit.find("\x1b>"), std::string::npos) << "keypad mode off";
#if QZ_HAVE_VTERM
        // A second terminal's view: every sequence is one it knows, but for
        // xterm's save and restore of a private mode, which it ignores.
        struct Seen {
            std::set<std::string> unknown;
            bool alt = false, visible = true;
            int mouse = 0;
        } seen;
        VTerm* vt = vterm_new(25, 80);
        vterm_set_utf8(vt, 1);
        VTermState* st = vterm_obtain_state(vt);
        VTermStateCallbacks cb{};
        cb.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
            auto* s = static_cast<Seen*>(user);
            if (prop == VTERM_PROP_ALTSCREEN) s->alt = val->boolean;
            if (prop == VTERM_PROP_CURSORVISIBLE) s->visible = val->boolean;
            if (prop == VTERM_PROP_MOUSE) s->mouse = val->number;
            return 1;
        };
        VTermParserCallbacks fb{};
        fb.csi = [](const char* leader, const long args[], int argc, const char*, char command, void* user) {
            std::string k = std::string(leader ? leader : "") + std::to_string(argc ? CSI_ARG(args[0]) : 0) + command;
            static_cast<Seen*>(user)->unknown.insert(k);
            return 1;
        };
        vterm_state_set_callbacks(st, &cb, &seen);
        vterm_state_set_unrecognised_fallbacks(st, &fb, &seen);
        vterm_state_reset(st, 1);
        vterm_input_write(vt, setup.data(), setup.size());
        EXPECT_TRUE(seen.alt);
        EXPECT_EQ(seen.mouse, VTERM_PROP_MOUSE_MOVE);
        vterm_input_write(vt, t.out.data() + setup.size(), mark - setup.size());
        vterm_input_write(vt, atexit.data(), atexit.size());
        EXPECT_FALSE(seen.alt) << "the main screen";
        EXPECT_TRUE(seen.visible);
        EXPECT_EQ(seen.mouse, VTERM_PROP_MOUSE_NONE);
        EXPECT_EQ(seen.unknown, (std::set<std::string>{"?1036s", "?1036r"}));
        vterm_free(vt);
#endif
    }
}

// The terminal is asked for its cursor style at the start, without
// waiting for it; the style it tells comes back at the end, in place of
// the default that would turn a steady cursor into a blinking one.
TEST(TermAnswers, TheUsersCursorStyleComesBackAsTold) {
    const std::regex shape("\x1b\\[[0-9]* q");
    struct Case {
        const char* name;
        const char* answer;  // typed by the terminal after the start, or null
        bool late;           // the answer comes after the block was shown
        bool block;          // the program shows a block meanwhile
        const char* want;    // the shape at the end, or null for none at all
    };
    const Case cases[] = {
        {"steady underline told, never changed", "\x1bP1$r4 q\x1b\\", false, false, "\x1b[4 q"},
        {"steady underline told, a block shown", "\x1bP1$r4 q\x1b\\", false, true, "\x1b[4 q"},
        {"steady bar told after the block", "\x1bP1$r6 q\x1b\\", true, true, "\x1b[6 q"},
        {"not known, a block shown: the default", "\x1bP0$r\x1b\\", false, true, "\x1b[0 q"},
        {"no answer, never changed: no shape", nullptr, false, false, nullptr},
    };
    auto answer = [](const Pty& t, const char* a) {
        return write(t.master, a, std::strlen(a)) == static_cast<ssize_t>(std::strlen(a));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty t;
        ASSERT_GT(t.pid, 0);
        ASSERT_GT(t.start(), 0);
        EXPECT_NE(t.out.find("\x1bP$q q\x1b\\"), std::string::npos) << "the style is asked at the start";
        if (c.answer && !c.late) {
            ASSERT_TRUE(answer(t, c.answer));
        }
        if (c.block) {
            size_t from = t.out.size();
            ASSERT_EQ(write(t.master, "b", 1), 1);
            EXPECT_TRUE(t.wait_for("\x1b[2 q", from));
        }
        if (c.answer && c.late) {
            ASSERT_TRUE(answer(t, c.answer));
        }
        usleep(100000);  // the answer is read before the key that ends the program
        size_t mark = t.out.size();
        ASSERT_EQ(write(t.master, "x", 1), 1);
        ASSERT_TRUE(t.wait_for("[end 3 modes=same]", mark));
        std::string atexit = t.out.substr(mark, t.out.find("[end 3", mark) - mark);
        std::smatch m;
        if (!c.want) {
            EXPECT_FALSE(std::regex_search(t.out, shape)) << "no shape sequence at all";
            continue;
        }
        ASSERT_TRUE(std::regex_search(atexit, m, shape)) << "a shape at the end";
        EXPECT_EQ(m.str(), c.want);
        std::string rest = m.suffix();
        EXPECT_FALSE(std::regex_search(rest, shape)) << "and only that one";
    }
}

// A terminal whose TERM names few colours but which answers a palette query
// gets the PC's colours as 256; one whose TERM says 256 is not asked.
TEST(TermAnswers, APaletteAnswerBringsThe256Colours) {
    struct Case {
        const char* term;
        bool asked;
        bool answer;
        bool want256;
    };
    const Case cases[] = {
        {"mlterm", true, true, true},
        {"mlterm", true, false, false},
        {"xterm-256color", false, false, true},
        {"xterm-16color", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + (c.answer ? ", answered" : ", no answer"));
        const char* was = std::getenv("TERM");
        std::string saved = was ? was : "";
        setenv("TERM", c.term, 1);
        Pty t;
        if (was) setenv("TERM", saved.c_str(), 1);
        else unsetenv("TERM");
        ASSERT_GT(t.pid, 0);
        ASSERT_GT(t.start(), 0);
        EXPECT_EQ(t.out.find("\x1b]4;255;?\x1b\\") != std::string::npos, c.asked);
        size_t mark = t.out.size();
        if (c.answer) {
            const char* a = "\x1b]4;255;rgb:eeee/eeee/eeee\x1b\\";
            ASSERT_EQ(write(t.master, a, std::strlen(a)), static_cast<ssize_t>(std::strlen(a)));
        }
        // Whatever colours are on, READY is drawn again after a repaint.
        EXPECT_EQ(t.wait_for("38;5;", c.want256 && c.asked ? mark : 0, c.want256 ? 5000 : 300), c.want256);
        if (c.want256 && c.asked) {
            EXPECT_TRUE(t.wait_for("READY", mark)) << "the whole screen again in them";
        }
    }
}

// Whenever the cursor is hidden it stands at the terminal's first cell, so a
// terminal that shrinks never scrolls the user's screen to keep its row.
TEST(TermAnswers, TheHiddenCursorStandsAtTheFirstCell) {
    Pty t;
    ASSERT_GT(t.pid, 0);
    ASSERT_GT(t.start(), 0);
    size_t from = t.out.size();
    ASSERT_EQ(write(t.master, "h", 1), 1);
    ASSERT_TRUE(t.wait_for("HIDDEN", from));
    t.wait_for("\x1b[H", t.out.rfind("HIDDEN"), 500);
    std::string all = t.out;
    size_t last = all.rfind("HIDDEN");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(all.find("\x1b[H", last), std::string::npos) << "parked after the last cells drawn";
#if QZ_HAVE_VTERM
    VTerm* vt = vterm_new(25, 80);
    vterm_set_utf8(vt, 1);
    VTermState* st = vterm_obtain_state(vt);
    vterm_state_reset(st, 1);
    vterm_input_write(vt, all.data(), all.size());
    VTermPos pos;
    vterm_state_get_cursorpos(st, &pos);
    EXPECT_EQ(pos.row, 0);
    EXPECT_EQ(pos.col, 0);
    vterm_free(vt);
#endif
}

// The caret takes the colour of the text it stands on once the terminal
// has told its own, which comes back at the end: by OSC 112, and as the
// colour told, for a terminal that ignores the reset. Without an answer the
// cursor colour is never touched.
TEST(TermAnswers, TheCaretsColourIsSetOnlyWhereItCanBePutBack) {
    struct Case {
        const char* name;
        const char* answer;  // null: none
        const char* back;    // at the end; null: no cursor colour at all
    };
    const Case cases[] = {
        {"told, ended by BEL (st)", "\x1b]12;rgb:cccc/cccc/cccc\a", "\x1b]112\x1b\\\x1b]12;rgb:cccc/cccc/cccc\x1b\\"},
        {"told, ended by ST, two digits", "\x1b]12;rgb:00/80/ff\x1b\\", "\x1b]112\x1b\\\x1b]12;rgb:00/80/ff\x1b\\"},
        {"not told", nullptr, nullptr},
        {"told in a form not kept", "\x1b]12;#cccccc\x1b\\", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty t;
        ASSERT_GT(t.pid, 0);
        ASSERT_GT(t.start(), 0);
        EXPECT_NE(t.out.find("\x1b]12;?\x1b\\"), std::string::npos) << "asked at the start";
        size_t from = t.out.size();
        if (c.answer) {
            ssize_t n = static_cast<ssize_t>(std::strlen(c.answer));
            ASSERT_EQ(write(t.master, c.answer, static_cast<size_t>(n)), n);
        }
        ASSERT_EQ(write(t.master, "b", 1), 1);
        EXPECT_EQ(t.wait_for("\x1b]12;#", from, c.back ? 5000 : 300), c.back != nullptr);
        size_t mark = t.out.size();
        ASSERT_EQ(write(t.master, "x", 1), 1);
        ASSERT_TRUE(t.wait_for("[end 3 modes=same]", mark));
        std::string atexit = t.out.substr(mark, t.out.find("[end 3", mark) - mark);
        if (c.back) {
            EXPECT_NE(atexit.find(c.back), std::string::npos) << atexit;
        } else {
            EXPECT_EQ(atexit.find("\x1b]1"), std::string::npos) << "no cursor colour to give back";
        }
    }
}

// A burst of refused input rings the bell once, not once a refusal.
TEST(TermModes, OneBellPerBurst) {
    Pty t;
    ASSERT_GT(t.pid, 0);
    ASSERT_GT(t.start(), 0);
    size_t mark = t.out.size();
    ASSERT_EQ(write(t.master, "r", 1), 1);
    ASSERT_TRUE(t.wait_for("RANG", mark));
    std::string burst = t.out.substr(mark);
    EXPECT_EQ(std::count(burst.begin(), burst.end(), '\a'), 1) << "a hundred bells asked for at once";
    usleep(150 * 1000);
    mark = t.out.size();
    ASSERT_EQ(write(t.master, "r", 1), 1);
    usleep(50 * 1000);
    ASSERT_TRUE(t.wait_for("\a", mark)) << "a new burst rings again";
    ASSERT_EQ(write(t.master, "x", 1), 1);
    ASSERT_TRUE(t.wait_for("[end 3 modes=same]", mark));
}

// TERM=dumb: one line, status 1, and not a byte of terminal control. No
// TERM, or one never heard of, is taken for an xterm.
TEST(TermModes, ADumbTerminalIsToldInOneLine) {
    struct Case {
        const char* term;  // null: unset
        bool shown;
        const char* note;
    };
    const Case cases[] = {
        {"dumb", false, "dumb"},
        {nullptr, true, "TERM unset"},
        {"no-such-terminal", true, "an unknown name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        int master = -1;
        pid_t pid = fork_in_pty(&master);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (c.term)
                setenv("TERM", c.term, 1);
            else
                unsetenv("TERM");
            execl(QZ_BINARY_DIR "/qz", "qz", static_cast<char*>(nullptr));
            _exit(127);
        }
        termios before{};
        tcgetattr(master, &before);
        std::string out;
        char buf[4096];
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            if (c.shown && out.find("Version 1.01") != std::string::npos) break;
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        if (c.shown) {
            EXPECT_EQ(out.rfind("\x1b[?1049h", 0), 0u) << "the alternate screen first";
            EXPECT_NE(out.find("Version 1.01"), std::string::npos) << "the start-up window";
            kill(pid, SIGTERM);
        }
        int st = 0;
        ASSERT_EQ(waitpid(pid, &st, 0), pid);
        if (!c.shown) {
            EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1) << st;
            EXPECT_EQ(out, "qz: this terminal (TERM=dumb) cannot show the screen\r\n");
            termios after{};
            tcgetattr(master, &after);
            EXPECT_TRUE(same_modes(before, after));
        }
        close(master);
    }
}

}  // namespace
