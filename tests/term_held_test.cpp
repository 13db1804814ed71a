// While the terminal is too small for what must be seen, the program is
// held behind the notice: what is typed or pasted then is dropped, with one
// bell a burst, its clock stands still (for a program that polls without
// sleeping too) and goes on from there, and the notice follows the
// terminal's size and what the program needs. Each case runs a program on
// the terminal device in a pseudo-terminal whose size the test changes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "screen/pc.h"
#include "screen/terminal_device.h"
#include "screen/video.h"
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

// The program: page 1 (80 x 25, all of it needed) with two markers. It
// reports its tick count on report whenever it changes, and takes "rows
// cols" lines on control as the size it needs (from the top left corner).
// It sleeps to the next tick, or polls without ever sleeping.
[[noreturn]] void probe(bool polls, int report, int control) {
    std::string why;
    Device* dev = open_terminal_device(&why, "probe");
    if (!dev) _exit(90);
    pc_attach(dev);
    pc_reset();
    bios_set_page(1);
    text(0, 0, "READY");
    text(24, 70, "BOTTOM");
    fcntl(control, F_SETFL, fcntl(control, F_GETFL) | O_NONBLOCK);
    uint64_t last = 0;
    for (bool first = true;; first = false) {
        if (bios_key_waiting() && (bios_read_key() & 0xFF) == 'x') _exit(0);
        char cmd[32];
        ssize_t n = read(control, cmd, sizeof cmd - 1);
        int rows, cols;
        if (n > 0 && (cmd[n] = 0, std::sscanf(cmd, "%d %d", &rows, &cols) == 2))
            set_needed_rect({0, 0, static_cast<int16_t>(rows - 1), static_cast<int16_t>(cols - 1)});
        uint64_t now = pc_ticks();
        if (first || now != last) {
            char line[32];
            int len = std::snprintf(line, sizeof line, "%llu\n", static_cast<unsigned long long>(now));
            if (write(report, line, static_cast<size_t>(len)) != len) _exit(91);
            last = now;
        }
        if (!polls) pc_wait_until_tick(now + 1);
    }
}

// The terminal's side: what the program sent, and the ticks it reported.
struct Term {
    int master = -1, report = -1, control = -1;
    pid_t pid = -1;
    std::string out;
    std::string reported;  // the report pipe's text not yet a whole line
    std::vector<uint32_t> ticks;

    // child runs in the pseudo-terminal, given the ends of the two pipes.
    Term(unsigned short rows, unsigned short cols, const std::function<void(int, int)>& child) {
        int rep[2], ctl[2];
        if (pipe(rep) != 0 || pipe(ctl) != 0) return;
        pid = fork_in_pty(&master, rows, cols);
        if (pid == 0) {
            close(rep[0]);
            close(ctl[1]);
            child(rep[1], ctl[0]);
            _exit(127);
        }
        close(rep[1]);
        close(ctl[0]);
        report = rep[0];
        control = ctl[1];
    }
    ~Term() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        for (int fd : {master, report, control})
            if (fd >= 0) close(fd);
    }

    // Reads both sides for ms, or until done says so.
    void pump(int ms, const std::function<bool()>& done = nullptr) {
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!(done && done())) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) return;
            pollfd p[2] = {{master, POLLIN, 0}, {report, POLLIN, 0}};
            if (poll(p, 2, static_cast<int>(left)) <= 0) continue;
            char buf[8192];
            if (p[0].revents) {
                ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0) return;
                out.append(buf, static_cast<size_t>(n));
            }
            if (p[1].revents) {
                ssize_t n = read(report, buf, sizeof buf);
                if (n <= 0) return;
                reported.append(buf, static_cast<size_t>(n));
                for (size_t nl; (nl = reported.find('\n')) != std::string::npos; reported.erase(0, nl + 1))
                    ticks.push_back(static_cast<uint32_t>(std::strtoul(reported.c_str(), nullptr, 10)));
            }
        }
    }
    bool wait_for(const std::string& text, size_t from, int ms = 5000) {
        pump(ms, [&] { return out.find(text, from) != std::string::npos; });
        return out.find(text, from) != std::string::npos;
    }
    void resize(unsigned short rows, unsigned short cols) {
        winsize ws{};
        ws.ws_row = rows;
        ws.ws_col = cols;
        ioctl(master, TIOCSWINSZ, &ws);  // the program's group hears SIGWINCH
    }
    void send(const std::string& bytes) {
        ssize_t w = write(master, bytes.data(), bytes.size());
        EXPECT_EQ(w, static_cast<ssize_t>(bytes.size()));
    }
    void tell(const std::string& line) {
        ssize_t w = write(control, line.data(), line.size());
        EXPECT_EQ(w, static_cast<ssize_t>(line.size()));
    }
    // Too small: the notice shows, with the new size.
    bool hold(unsigned short rows, unsigned short cols) {
        size_t mark = out.size();
        resize(rows, cols);
        return wait_for("this one is " + std::to_string(cols) + " x " + std::to_string(rows) + ".", mark);
    }
    // Back to 80 x 25: the page shows again.
    bool unhold() {
        size_t mark = out.size();
        resize(25, 80);
        return wait_for("BOTTOM", mark);
    }
};

std::function<void(int, int)> run_probe(bool polls) {
    return [polls](int report, int control) { probe(polls, report, control); };
}

size_t bells(const std::string& out, size_t from) {
    return static_cast<size_t>(std::count(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\a'));
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The to-do list of the guide, its items printed to a file, is made too
// small (40 x 12) and given a paste there: it rings, and the paste is gone
// for good. At 80 x 24 again a new paste and Enter add that one as the item.
TEST(TermHeld, APasteWhileHeldRingsAndLeavesNothingBehind) {
    char dir[] = "/tmp/velm-held-XXXXXX";
    std::string items = std::string(mkdtemp(dir)) + "/items.txt";
    Term t(24, 80, [&](int, int) {
        dup2(open(items.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        std::string todo = std::string(QZ_BINARY_DIR) + "/todo";
        execl(todo.c_str(), "todo", static_cast<char*>(nullptr));
    });
    ASSERT_GT(t.pid, 0);
    ASSERT_TRUE(t.wait_for("emove", 0)) << t.out;
    t.resize(12, 40);
    ASSERT_TRUE(t.wait_for("todo needs", 0)) << t.out;
    size_t mark = t.out.size();
    t.send("\x1b[200~SECRET\x1b[201~");
    EXPECT_TRUE(t.wait_for("\a", mark, 2000)) << "a paste dropped rings the bell";
    t.pump(200);  // dropped, rung for or not
    mark = t.out.size();
    t.resize(24, 80);
    ASSERT_TRUE(t.wait_for("emove", mark)) << t.out.substr(mark);
    mark = t.out.size();
    t.send("\x1b[200~hello\x1b[201~");
    auto shown = [&](const char* s) { return t.out.find(s, mark) != std::string::npos; };
    t.pump(5000, [&] { return shown("hello") || shown("SECRET"); });
    t.send("\r");
    t.pump(200);
    t.send("\x1b" "d");  // Alt+D: Done
    int status = -1;
    auto end = Clock::now() + std::chrono::seconds(3);
    while (t.pid > 0 && Clock::now() < end) {
        if (waitpid(t.pid, &status, WNOHANG) == t.pid) t.pid = -1;
        t.pump(10);
        usleep(1000);  // the terminal's side ends before the process can be waited for
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read_file(items), "hello\n");
    std::remove(items.c_str());
    std::remove(dir);
}

// A key held down while the program is held repeats every 30 ms for a
// second: one bell for the whole burst. A burst after a pause rings again.
TEST(TermHeld, AKeyRepeatingWhileHeldRingsOnceABurst) {
    Term t(25, 80, run_probe(false));
    ASSERT_GT(t.pid, 0);
    ASSERT_TRUE(t.wait_for("BOTTOM", 0)) << t.out;
    ASSERT_TRUE(t.hold(20, 60)) << t.out;
    for (int keys : {34, 3}) {
        SCOPED_TRACE(std::to_string(keys) + " keys");
        size_t mark = t.out.size();
        // A gap far longer than asked for (a busy machine) may end a burst.
        size_t allowed = 1;
        auto last = Clock::now();
        for (int i = 0; i < keys; ++i) {
            auto now = Clock::now();
            if (i > 0 && now - last >= std::chrono::milliseconds(90)) ++allowed;
            last = now;
            t.send("a");
            t.pump(30);
        }
        t.pump(300);
        EXPECT_GE(bells(t.out, mark), 1u);
        EXPECT_LE(bells(t.out, mark), allowed);
    }
    EXPECT_TRUE(t.unhold()) << "the keys were dropped, the program still there";
}

// Held twice, a second each time: neither the program that sleeps nor the
// one that polls sees a tick meanwhile, and after each its clock goes on
// from where it stood, not from where it would have got to.
TEST(TermHeld, TheClockStandsStillWhileHeldAndGoesOnFromThere) {
    for (bool polls : {false, true}) {
        SCOPED_TRACE(polls ? "a program that polls" : "a program that sleeps");
        Term t(25, 80, run_probe(polls));
        ASSERT_GT(t.pid, 0);
        ASSERT_TRUE(t.wait_for("BOTTOM", 0)) << t.out;
        for (int episode = 1; episode <= 2; ++episode) {
            SCOPED_TRACE("hold " + std::to_string(episode));
            t.pump(300);
            ASSERT_TRUE(t.hold(20, 60)) << t.out;
            t.pump(100);  // the tick the hold began in
            ASSERT_FALSE(t.ticks.empty());
            size_t before = t.ticks.size();
            uint32_t stood = t.ticks.back();
            t.pump(1200);
            EXPECT_EQ(t.ticks.size(), before) << "ticks ran while held, the last " << t.ticks.back();
            ASSERT_TRUE(t.unhold()) << t.out;
            t.pump(300, [&] { return t.ticks.size() > before; });
            ASSERT_GT(t.ticks.size(), before) << "the clock runs again";
            uint32_t next = t.ticks[before];
            EXPECT_GT(next, stood) << "no step back";
            EXPECT_LE(next - stood, 3u) << "on from where it stood";
        }
    }
}

// The notice says what the program needs now: it follows a program that
// needs another width or height while the notice shows.
TEST(TermHeld, TheNoticeFollowsWhatTheProgramNeeds) {
    Term t(25, 80, run_probe(true));  // polling, so it runs on while held
    ASSERT_GT(t.pid, 0);
    ASSERT_TRUE(t.wait_for("BOTTOM", 0)) << t.out;
    ASSERT_TRUE(t.hold(20, 60)) << t.out;
    ASSERT_NE(t.out.find("probe needs 80 x 25;"), std::string::npos) << t.out;
    struct Case {
        const char* need;  // rows cols
        const char* shown;
    };
    const Case cases[] = {
        {"25 70\n", "probe needs 70 x 25;"},
        {"22 70\n", "probe needs 70 x 22;"},
        {"21 61\n", "probe needs 61 x 21;"},
    };
    for (const Case& c : cases) {
        size_t mark = t.out.size();
        t.tell(c.need);
        EXPECT_TRUE(t.wait_for(c.shown, mark, 2000)) << c.shown << "\n" << t.out.substr(mark);
    }
    size_t mark = t.out.size();
    t.tell("20 60\n");
    EXPECT_TRUE(t.wait_for("READY", mark)) << "seen again once it fits";
}

// A resize that leaves the terminal too small shows the notice again with
// the new size.
TEST(TermHeld, TheNoticeFollowsTheTerminalsSize) {
    Term t(25, 80, run_probe(false));
    ASSERT_GT(t.pid, 0);
    ASSERT_TRUE(t.wait_for("BOTTOM", 0)) << t.out;
    struct Size {
        unsigned short rows, cols;
    };
    for (Size s : {Size{20, 60}, Size{15, 50}, Size{24, 80}, Size{25, 79}}) {
        SCOPED_TRACE(std::to_string(s.cols) + " x " + std::to_string(s.rows));
        size_t mark = t.out.size();
        EXPECT_TRUE(t.hold(s.rows, s.cols)) << t.out.substr(mark);
    }
    EXPECT_TRUE(t.unhold());
}

}  // namespace
