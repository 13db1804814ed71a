// The terminal's undo stack and emergency path. See term_restore.h.
//
// The handlers read only the prepared buffers. Those are rebuilt on the
// main flow after each push or pop into the buffer not in use, then the
// index flips, so a signal always sees one whole, consistent string.
#include "screen/term_restore.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace velm {

namespace {

constexpr int STEPS_MAX = 16;
constexpr size_t BYTES_MAX = 512;

struct Step {
    const char* set;
    const char* undo;
};

struct Prepared {
    std::array<char, BYTES_MAX> bytes;
    size_t n;
};

struct Guard {
    int fd = -1;      // bytes go here
    int modefd = -1;  // termios of this one
    termios saved{};
    termios raw{};
    bool havemodes = false;
    std::array<Step, STEPS_MAX> steps{};
    int nsteps = 0;
    std::array<Prepared, 2> undo{};  // every undo, last step first
    std::array<Prepared, 2> redo{};  // every set, first step first (for resume)
    volatile sig_atomic_t current = 0;
    volatile sig_atomic_t active = 0;     // our modes are on
    volatile sig_atomic_t suspended = 0;  // restored for a stop; set up again on resume
    volatile sig_atomic_t dead = 0;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t resumed = 0;
    volatile sig_atomic_t hearhup = 0;  // SIGHUP is heard, not fatal
    int wake[2] = {-1, -1};
    bool installed = false;
};

Guard g;

constexpr std::array<int, 8> FATAL = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE};
std::array<struct sigaction, 32> old_actions{};

void append(Prepared& p, const char* s) {
    size_t n = std::strlen(s);
    if (p.n + n > p.bytes.size()) return;
    std::memcpy(p.bytes.data() + p.n, s, n);
    p.n += n;
}

void prepare() {
    int next = 1 - g.current;
    Prepared& u = g.undo[next];
    Prepared& r = g.redo[next];
    u.n = r.n = 0;
    for (int i = g.nsteps - 1; i >= 0; --i) append(u, g.steps[i].undo);
    for (int i = 0; i < g.nsteps; ++i) append(r, g.steps[i].set);
    g.current = next;
}

// Restoring must work from a background process group too, where
// tcsetattr would stop us with SIGTTOU; so the restore paths block it.
void set_modes(const termios& t, int when) {
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGTTOU);
    sigprocmask(SIG_BLOCK, &block, &old);
    while (tcsetattr(g.modefd, when, &t) < 0 && errno == EINTR) {
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void wake() {
    if (g.wake[1] >= 0) {
        ssize_t r = write(g.wake[1], "w", 1);
        (void)r;
    }
}

void resume() {
    if (!g.suspended) return;
    if (tcgetpgrp(g.modefd) != getpgrp()) return;  // continued in the background: wait for fg
    g.suspended = 0;
    if (g.havemodes) set_modes(g.raw, TCSANOW);
    const Prepared& r = g.redo[g.current];
    term_write(r.bytes.data(), r.n);
    g.active = 1;
    g.resumed = 1;
    wake();
}

void on_fatal(int sig) {
    int e = errno;
    term_restore_now();
    if (sig == SIGHUP && g.hearhup) {
        g.dead = 1;
        wake();
        errno = e;
        return;
    }
    if (sig > 0 && sig < static_cast<int>(old_actions.size())) sigaction(sig, &old_actions[sig], nullptr);
    raise(sig);  // delivered with the old action once this handler returns
    errno = e;
}

void on_tstp(int) {
    int e = errno;
    if (g.active) {
        term_restore_now();
        g.suspended = 1;
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    struct sigaction mine {};
    sigaction(SIGTSTP, &dfl, &mine);
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &s, nullptr);
    raise(SIGTSTP);  // stops here (unless our process group is orphaned)
    sigaction(SIGTSTP, &mine, nullptr);
    resume();
    errno = e;
}

void on_cont(int) {
    int e = errno;
    resume();
    if (g.active) {
        // Whatever happened to the terminal meanwhile: show everything again.
        g.resumed = 1;
        wake();
    }
    errno = e;
}

void on_winch(int) {
    int e = errno;
    g.resized = 1;
    wake();
    errno = e;
}

void on_exit_hook() { term_restore_end(); }

std::terminate_handler old_terminate = nullptr;
void on_terminate() {
    term_restore_now();
    if (old_terminate) old_terminate();
    std::abort();
}

void install(int sig, void (*handler)(int), bool keep_ignored) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (keep_ignored && old.sa_handler == SIG_IGN) return;  // e.g. started with nohup
    if (sig < static_cast<int>(old_actions.size())) old_actions[sig] = old;
    sigaction(sig, &sa, nullptr);
}

void install_once() {
    if (g.installed) return;
    g.installed = true;
    if (pipe(g.wake) == 0) {
        for (int fd : g.wake) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    for (int sig : FATAL) install(sig, on_fatal, true);
    install(SIGTSTP, on_tstp, true);
    install(SIGCONT, on_cont, false);
    install(SIGWINCH, on_winch, false);
    std::atexit(on_exit_hook);
    old_terminate = std::set_terminate(on_terminate);
}

}  // namespace

termios term_raw_modes(const termios& saved) {
    termios t = saved;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP | INPCK | PARMRK);
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    t.c_lflag |= ISIG;
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

bool term_restore_begin(int modefd, int outfd, const termios& raw) {
    termios saved;
    if (tcgetattr(modefd, &saved) < 0) return false;
    g.fd = outfd;
    g.modefd = modefd;
    g.saved = saved;
    g.raw = raw;
    install_once();
    g.nsteps = 0;
    g.dead = 0;
    g.suspended = 0;
    prepare();
    // Not blocked here: started in the background, we stop until brought
    // to the foreground instead of taking the terminal from the shell.
    while (tcsetattr(modefd, TCSANOW, &raw) < 0 && errno == EINTR) {
    }
    g.havemodes = true;
    g.active = 1;
    return true;
}

void term_restore_push(const char* set, const char* undo) {
    if (g.nsteps == STEPS_MAX) return;
    g.steps[g.nsteps++] = Step{set, undo};
    prepare();
}

void term_restore_pop(std::string& out) {
    if (g.nsteps == 0) return;
    out += g.steps[--g.nsteps].undo;
    prepare();
}

void term_restore_drop(const char* set, std::string& out) {
    for (int i = g.nsteps - 1; i >= 0; --i) {
        if (g.steps[i].set != set) continue;
        out += g.steps[i].undo;
        for (int j = i; j + 1 < g.nsteps; ++j) g.steps[j] = g.steps[j + 1];
        --g.nsteps;
        prepare();
        return;
    }
}

void term_restore_end() {
    if (g.active) {
        std::string out;
        while (g.nsteps > 0) term_restore_pop(out);
        term_write(out.data(), out.size());
        g.active = 0;
    }
    if (g.havemodes) {
        set_modes(g.saved, TCSAFLUSH);  // drops unread mouse reports and keys
        g.havemodes = false;
    }
    g.nsteps = 0;
    g.suspended = 0;
    prepare();
}

void term_restore_now() {
    if (!g.active) return;
    g.active = 0;
    const Prepared& u = g.undo[g.current];
    term_write(u.bytes.data(), u.n);
    if (g.havemodes) set_modes(g.saved, TCSAFLUSH);
}

bool term_write(const char* buf, size_t n) {
    int busy = 0;
    while (n > 0) {
        if (g.dead || g.fd < 0) return false;
        ssize_t w = write(g.fd, buf, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN && ++busy < 1000) {
                // Someone made the terminal non-blocking: give it a millisecond
                // (poll with no descriptors sleeps and is safe in a handler).
                poll(nullptr, 0, 1);
                continue;
            }
            g.dead = 1;
            return false;
        }
        buf += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

void term_restore_hear_hangup(bool on) { g.hearhup = on ? 1 : 0; }

bool term_restore_active() { return g.active != 0; }
bool term_dead() { return g.dead != 0; }
void term_mark_dead() { g.dead = 1; }
int term_wake_fd() { return g.wake[0]; }

void term_drain_wake() {
    char buf[64];
    while (g.wake[0] >= 0 && read(g.wake[0], buf, sizeof buf) > 0) {
    }
}

bool term_take_resized() {
    if (!g.resized) return false;
    g.resized = 0;
    return true;
}

bool term_take_resumed() {
    if (!g.resumed) return false;
    g.resumed = 0;
    return true;
}

}  // namespace velm
