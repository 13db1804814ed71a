// A program run in a pseudo-terminal of its own, seen from the terminal's
// side: what it writes arrives on the master, keys are written to it, and
// the window size is set on it (the kernel then signals the program).
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

int64_t now_ns();

struct PtyRun {
    pid_t pid = -1;
    int master = -1;
    uint64_t bytes = 0;      // everything read so far
    int64_t lastbyte = 0;    // now_ns of the last read that brought bytes
    bool ended = false;      // the program closed the terminal or exited
    std::vector<size_t> reads;  // sizes of the reads that brought bytes (one per write, mostly)
};

// Starts path with args in a new pseudo-terminal of rows x cols, with TERM
// as given and no COLORTERM.
bool pty_start(PtyRun& run, const std::string& path, const std::vector<std::string>& args, int rows, int cols,
               const char* term = "xterm-256color");
// Reads what arrives for up to timeout_ms (returns at the first bytes when
// first_only); returns the number of bytes read.
size_t pty_read(PtyRun& run, int timeout_ms, bool first_only = false);
// Reads what arrives on either for timeout_ms.
void pty_read_both(PtyRun& a, PtyRun& b, int timeout_ms);
// Reads until nothing has arrived for quiet_ms (or limit_ms passed); returns the bytes read.
size_t pty_drain(PtyRun& run, int quiet_ms, int limit_ms);
void pty_write(PtyRun& run, const std::string& bytes);
void pty_resize(PtyRun& run, int rows, int cols);
// Ends the program (the given keys first, then SIGTERM if it is still there) and reaps it.
int pty_finish(PtyRun& run, const std::string& keys);

// CPU time the process has used, in nanoseconds (/proc/PID/schedstat).
int64_t process_cpu_ns(pid_t pid);
// Voluntary context switches so far: how often it slept and woke again.
long process_wakeups(pid_t pid);
// Involuntary ones: how often another task took the core while it ran (the
// reader its own output woke, mostly).
long process_preemptions(pid_t pid);
// Peak resident memory in kB (VmHWM in /proc/PID/status), -1 when unknown.
long process_hwm_kb(pid_t pid);
