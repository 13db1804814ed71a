// See pty_run.h.
#include "bench/pty_run.h"
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// Runs a program on a new pseudo-terminal and drives it from the master side. pty_start fills the
// PtyRun that the other calls share; the reading functions wait in poll and leave the byte counts,
// the time of the last byte and the ended flag to read_now. pty_finish must come last, since it
// reaps the program and closes the master, and the /proc figures have to be taken before it. Times
// come from the steady clock, so setting the system clock does not disturb them.
int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// False means only that the fork failed, and run is then untouched. A path that cannot be executed
// still gives true: the child exits with 127, which pty_finish returns.
bool pty_start(PtyRun& run, const std::string& path, const std::vector<std::string>& args, int rows, int cols,
               const char* term) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    std::vector<std::string> words = {path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, so words must not change from here until
    // execv.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return false;
    if (pid == 0) {
        setenv("TERM", term, 1);
        unsetenv("COLORTERM");
        execv(path.c_str(), argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be written twice.
        _exit(127);
    }
    run = PtyRun{};
    run.pid = pid;
    run.master = master;
    // Without this, the loop in read_now would block once it had emptied the terminal, instead of
    // stopping at EAGAIN.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

namespace {

// One non-blocking read of everything there; false once the terminal is gone.
size_t read_now(PtyRun& run) {
    char buf[65536];
    size_t got = 0;
    for (;;) {
        ssize_t n = read(run.master, buf, sizeof buf);
        if (n > 0) {
            got += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
        run.ended = true;  // EIO: the other side is closed
        break;
    }
    if (got) {
        // One entry covers the whole call: reads of 4096 and then 200 bytes are recorded as 4296.
        run.reads.push_back(got);
        run.bytes += got;
        run.lastbyte = now_ns();
    }
    return got;
}

}  // namespace

size_t pty_read(PtyRun& run, int timeout_ms, bool first_only) {
    int64_t end = now_ns() + static_cast<int64_t>(timeout_ms) * 1000000;
    size_t got = 0;
    while (!run.ended) {
        int64_t left = end - now_ns();
        if (left <= 0) break;
        pollfd p{run.master, POLLIN, 0};
        // Sub-millisecond waits: poll takes whole milliseconds, so spin-wait on
        // the last one only as poll with 0.
        int ms = static_cast<int>(left / 1000000);
        int r = poll(&p, 1, ms);
        // A hang-up also makes poll return above zero, so read_now gets to set ended and the loop
        // stops.
        if (r > 0) {
            got += read_now(run);
            if (first_only && got) break;
        }
    }
    return got;
}

// Stops as soon as either program ends, even if the other is still writing.
void pty_read_both(PtyRun& a, PtyRun& b, int timeout_ms) {
    int64_t end = now_ns() + static_cast<int64_t>(timeout_ms) * 1000000;
    while (!a.ended && !b.ended) {
        int64_t left = end - now_ns();
        if (left <= 0) break;
        pollfd p[2] = {{a.master, POLLIN, 0}, {b.master, POLLIN, 0}};
        if (poll(p, 2, static_cast<int>(left / 1000000)) <= 0) continue;
        if (p[0].revents) read_now(a);
        if (p[1].revents) read_now(b);
    }
}

// Each pty_read lasts its full quiet_ms, and the limit is checked only between them. With 60 and
// 500 and steady output, the last window starts near 480 ms and the call returns near 540.
size_t pty_drain(PtyRun& run, int quiet_ms, int limit_ms) {
    int64_t start = now_ns();
    size_t got = 0;
    while (!run.ended && now_ns() - start < static_cast<int64_t>(limit_ms) * 1000000) {
        size_t n = pty_read(run, quiet_ms);
        got += n;
        if (n == 0) break;
    }
    return got;
}

void pty_write(PtyRun& run, const std::string& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = write(run.master, bytes.data() + off, bytes.size() - off);
        if (n <= 0) {
            // A full terminal or an interrupted call is retried at once; any other error drops the
            // remaining bytes without a report.
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            return;
        }
        off += static_cast<size_t>(n);
    }
}

void pty_resize(PtyRun& run, int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(run.master, TIOCSWINSZ, &ws);
}

// Returns the exit status, or 128 plus the signal number, so 143 after SIGTERM (15). A run that
// never started or is already finished gives -1.
int pty_finish(PtyRun& run, const std::string& keys) {
    if (run.pid < 0) return -1;
    int status = 0;
    for (char k : keys) {
        pty_write(run, std::string(1, k));
        // Keys go one at a time with a pause for output, so an Esc is not taken together with the
        // key after it.
        pty_drain(run, 60, 500);
    }
    for (int i = 0; i < 100; ++i) {
        if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
            run.pid = -1;
            break;
        }
        // Reading between the checks keeps the program from blocking on a full terminal while it
        // writes its last output.
        pty_read(run, 10);
    }
    if (run.pid > 0) {
        kill(run.pid, SIGTERM);
        pty_drain(run, 50, 500);
        waitpid(run.pid, &status, 0);
        run.pid = -1;
    }
    close(run.master);
    run.master = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The first number in schedstat is the time spent on the CPU; -1 means it could not be read.
int64_t process_cpu_ns(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    if (!(f >> ns)) return -1;
    return ns;
}

// A number field of /proc/PID/status (given with its colon), -1 when absent.
long status_number(pid_t pid, const std::string& field) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + field.size());
    return -1;
}

// atol skips the blanks after the colon and stops before the unit.
long process_hwm_kb(pid_t pid) { return status_number(pid, "VmHWM:"); }

// The field must match at the start of a line, so the nonvoluntary line, which contains the same
// words, is not picked up.
long process_wakeups(pid_t pid) { return status_number(pid, "voluntary_ctxt_switches:"); }

long process_preemptions(pid_t pid) { return status_number(pid, "nonvoluntary_ctxt_switches:"); }
