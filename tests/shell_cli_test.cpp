// The program as a process without a terminal: what the command line
// prints and the exit status. Every run is in a new session with stdin from
// /dev/null and stdout and stderr captured, so the program can find no
// terminal at all; a command line that goes on to start the game must then
// fail with a one-line reason and status 1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

struct Result {
    std::string out, err;
    int status;  // exit status, or -1 when it did not exit by itself
};

// Makes a single read of at most 4096 bytes, so it is called after poll reports something. End of
// file and a read error both clear open.
void drain(int fd, std::string& into, bool& open) {
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) into.append(buf, static_cast<size_t>(n));
    else open = false;
}

// Forks and runs the program with two pipes, then gathers output until both streams end or ten
// seconds pass. The status is -1 after a failed pipe, a timeout or death by a signal.
Result run_qz_process(const std::vector<std::string>& args) {
    std::string path = std::string(QZ_BINARY_DIR) + "/qz";
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {"", "pipe failed", -1};
    pid_t pid = fork();
    if (pid == 0) {
        // A new session has no controlling terminal, so the program cannot reach the tester's
        // through /dev/tty either.
        setsid();
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        std::vector<char*> argv;
        argv.push_back(path.data());
        // execv wants writable char pointers, so the words are copied; the pointers in argv stay
        // valid because copy does not change after this.
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached when execv fails. _exit skips the exit handlers and stdio buffers inherited from
        // the test process, and 127 is no status the tests expect.
        _exit(127);
    }
    // While the parent held a write end, the pipe would never report its end and the loop would
    // run into the deadline.
    close(out[1]);
    close(err[1]);
    Result r{"", "", -1};
    bool outopen = true, erropen = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((outopen || erropen) && std::chrono::steady_clock::now() < deadline) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(fds, 2, 100) <= 0) continue;
        // A pipe closed with nothing left to read can report POLLHUP without POLLIN; read then
        // returns 0, which ends that stream.
        if (outopen && (fds[0].revents & (POLLIN | POLLHUP))) drain(out[0], r.out, outopen);
        if (erropen && (fds[1].revents & (POLLIN | POLLHUP))) drain(err[0], r.err, erropen);
    }
    close(out[0]);
    close(err[0]);
    int st = 0;
    if (outopen || erropen) {
        // Time ran out: the child is killed and reaped, and what it printed so far comes back with
        // status -1.
        kill(pid, SIGKILL);
        waitpid(pid, &st, 0);
        return r;
    }
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

const std::string ABOUT =
    "Qz\n"
    "a 2-player Quarna clone game\n"
    "\n"
    "This program demonstrates the Velm\n"
    "text-mode User Interface Library.\n"
    "\n"
    "Free software from the Qz developers, with no warranty of any kind.\n"
    "Version 1.01  22 December 2026.  Written by the Qz developers\n";

const std::string ERROR_AND_USAGE =
    "Error:  invalid argument.  Quit.\n"
    "\n"
    "Usage:   Qz [-Am]\n"
    "\n"
    "  -A  About program\n"
    "  -m  Control with Mouse\n"
    "\n"
    "\n"
    "Example: Qz -A          Show About text\n"
    "         Qz             Play Qz\n"
    "\n"
    "\n";

struct Case {
    std::vector<std::string> args;
    const std::string* out;
    int status;
};

std::string shown(const std::vector<std::string>& args) {
    std::string s = "qz";
    for (const auto& a : args) s += " '" + a + "'";
    return s;
}

std::string qz_path() { return std::string(QZ_BINARY_DIR) + "/qz"; }

// The first option that prints ends the run: -A before -x gives the About text, while -m lets the
// scan go on to -x and the error. Both texts go to stdout, so stderr must stay empty.
TEST(CommandLine, PrintsAndStops) {
    ASSERT_EQ(access(qz_path().c_str(), X_OK), 0) << qz_path() << " is not built";
    const Case cases[] = {
        {{"-A"}, &ABOUT, 0},
        {{"-mA"}, &ABOUT, 0},
        {{"-Am"}, &ABOUT, 0},
        {{"-A", "-x"}, &ABOUT, 0},
        {{"-a"}, &ERROR_AND_USAGE, 1},
        {{"-x"}, &ERROR_AND_USAGE, 1},
        {{"-m", "-x"}, &ERROR_AND_USAGE, 1},
        {{"-mx"}, &ERROR_AND_USAGE, 1},
        {{"-:"}, &ERROR_AND_USAGE, 1},
    };
    for (const Case& c : cases) {
        Result r = run_qz_process(c.args);
        EXPECT_EQ(r.status, c.status) << shown(c.args);
        EXPECT_EQ(r.out, *c.out) << shown(c.args);
        EXPECT_EQ(r.err, "") << shown(c.args);
    }
}

// These reach the game, which needs a terminal.
TEST(CommandLine, OtherwiseGoesOnToTheGame) {
    ASSERT_EQ(access(qz_path().c_str(), X_OK), 0) << qz_path() << " is not built";
    const std::vector<std::string> cases[] = {
        {}, {"--help"}, {"--help", "-A"}, {"-"}, {"-", "-A"}, {"extra", "-A"}, {"-m", "extra"}, {"-m"},
    };
    // A word that is no option ends the scan, so the -A after "extra" or "-" prints no About text.
    for (const auto& args : cases) {
        Result r = run_qz_process(args);
        EXPECT_EQ(r.status, 1) << shown(args);
        EXPECT_EQ(r.out, "") << shown(args);
        ASSERT_FALSE(r.err.empty()) << shown(args);
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << shown(args) << ": one line: " << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << shown(args) << ": no terminal sequences";
    }
}

}  // namespace
