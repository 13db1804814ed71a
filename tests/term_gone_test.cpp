// Programs on the library in a pseudo-terminal that goes away: its other
// side closed, or a hang-up (SIGHUP) alone with the terminal still open.
// Whatever the program does then, it ends within a second without spinning:
// one that ignores the loss is ended by the library with 129, one that
// looks at it ends with the status it chose, and neither says anything.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/pty.h"

namespace {

const std::string BIN = QZ_BINARY_DIR;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads the terminal's side until want shows up (or 5 s pass).
bool read_until(int master, std::string& seen, const std::string& want) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seen.find(want) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end) return false;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, static_cast<size_t>(n));
    }
    return true;
}

// CPU time a running process has used so far (in clock ticks, so to 10 ms).
double cpu_ms_so_far(pid_t pid) {
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    size_t at = stat.rfind(')');
    if (at == std::string::npos) return -1;
    std::istringstream in(stat.substr(at + 2));
    std::string field;
    for (int i = 3; i < 14; ++i) in >> field;  // state .. cmajflt
    long utime = 0, stime = 0;
    in >> utime >> stime;
    return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct End {
    int status = -1;  // exit status; 100 + signal; -1 still running
    double ms = 0;    // from the loss to the end
    double cpu = 0;   // CPU time of its whole run
};

// Waits up to ms for the child, then kills it (its CPU time counts either way).
End wait_end(pid_t pid, int ms) {
    End e;
    auto start = std::chrono::steady_clock::now();
    auto end = start + std::chrono::milliseconds(ms);
    int st = 0;
    rusage ru{};
    pid_t got = 0;
    while ((got = wait4(pid, &st, WNOHANG, &ru)) == 0 && std::chrono::steady_clock::now() < end) usleep(2000);
    e.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (got != pid) {
        kill(pid, SIGKILL);
        wait4(pid, &st, 0, &ru);
    } else {
        e.status = WIFEXITED(st) ? WEXITSTATUS(st) : 100 + WTERMSIG(st);
    }
    auto ms_of = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    e.cpu = ms_of(ru.ru_utime) + ms_of(ru.ru_stime);
    return e;
}

enum class Loss { closed, hangup };

struct Case {
    const char* name;
    const char* prog;   // in the build folder
    const char* arg;    // or null; "@" is a file to write to
    const char* ready;  // shown once it waits for its user
    Loss loss;
    int want;
    unsigned short rows = 25, cols = 80;  // the terminal's size
};

TEST(LostTerminal, EveryProgramEndsAtOnceWithoutSpinningOrAWord) {
    const Case cases[] = {
        {"message boxes, ignored, closed", "goneloop", "box", "Once more?", Loss::closed, 129},
        {"message boxes, ignored, hung up", "goneloop", "box", "Once more?", Loss::hangup, 129},
        {"held by a terminal too small, hung up", "goneloop", "box", "too small", Loss::hangup, 129, 8, 30},
        {"its own loop, closed", "goneloop", "poll", "Looping on its own", Loss::closed, 129},
        {"its own loop, hung up", "goneloop", "poll", "Looping on its own", Loss::hangup, 129},
        {"the gallery, closed", "gallery", nullptr, "Esc cancel", Loss::closed, 129},
        {"the gallery, hung up", "gallery", nullptr, "Esc cancel", Loss::hangup, 129},
        {"the first dialog, closed", "first_dialog", nullptr, "first dialog?", Loss::closed, 129},
        {"the to-do list, hung up", "todo", nullptr, "emove", Loss::hangup, 129},
        {"one that saves, closed", "savegone", "@", "Name:", Loss::closed, 7},
        {"one that saves, hung up", "savegone", "@", "Name:", Loss::hangup, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char dir[] = "/tmp/velm-gone-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        std::string err = std::string(dir) + "/err.txt", saved = std::string(dir) + "/saved.txt";
        int master = -1;
        pid_t pid = fork_in_pty(&master, c.rows, c.cols);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
            std::string prog = BIN + "/" + c.prog;
            const char* arg = c.arg && std::string(c.arg) == "@" ? saved.c_str() : c.arg;
            execl(prog.c_str(), c.prog, arg, static_cast<char*>(nullptr));
            _exit(127);
        }
        std::string seen;
        bool ready = read_until(master, seen, c.ready);
        EXPECT_TRUE(ready) << read_file(err);
        if (!ready) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            close(master);
            continue;
        }
        usleep(50 * 1000);  // asleep in its wait
        double before = cpu_ms_so_far(pid);
        if (c.loss == Loss::closed) {
            close(master);
            master = -1;
        } else {
            ASSERT_EQ(kill(pid, SIGHUP), 0);
        }
        End e = wait_end(pid, 1000);
        EXPECT_EQ(e.status, c.want) << "after " << e.ms << " ms";
        EXPECT_LT(e.ms, 1000);
        EXPECT_LE(e.cpu - before, 50) << "CPU after the loss (ms)";
        EXPECT_EQ(read_file(err), "") << "nothing said";
        if (master >= 0) {
            termios t{};
            ASSERT_EQ(tcgetattr(master, &t), 0);
            EXPECT_TRUE((t.c_lflag & ECHO) && (t.c_lflag & ICANON)) << "the terminal's modes back";
            close(master);
        }
    }
}

}  // namespace
