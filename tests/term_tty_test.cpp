// A program on the library whose standard output (or input) is redirected
// draws on the controlling terminal, so its printed result goes to the file
// alone; with no terminal at all it says so in one line. The to-do example
// runs in a pseudo-terminal (its controlling terminal) with its streams
// redirected.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/pty.h"

namespace {

const std::string TODO = std::string(QZ_BINARY_DIR) + "/todo";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Redirect {
    bool input;   // standard input from /dev/null
    bool output;  // standard output to the file
};

// The child's streams as the case says, then the program.
[[noreturn]] void exec_todo(const Redirect& r, const std::string& outfile, const std::string& errfile) {
    // With every stream redirected nothing would hold the terminal open
    // until the program opens it, and the other side would read an end.
    if (isatty(STDERR_FILENO)) (void)dup(STDERR_FILENO);
    if (r.input) dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
    if (r.output) dup2(open(outfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
    dup2(open(errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    execl(TODO.c_str(), "todo", static_cast<char*>(nullptr));
    _exit(127);
}

struct Files {
    std::string out, err;
    Files() {
        char dir[] = "/tmp/velm-tty-XXXXXX";
        std::string d = mkdtemp(dir);
        out = d + "/items.txt";
        err = d + "/err.txt";
    }
};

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

void say(int master, const std::string& keys) {
    ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

int wait_exit(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -2;
}

TEST(ControllingTerminal, ARedirectedProgramDrawsOnItsTerminal) {
    const Redirect cases[] = {{false, true}, {true, true}, {true, false}};
    for (const Redirect& r : cases) {
        SCOPED_TRACE(std::string(r.input ? "input redirected " : "") + (r.output ? "output redirected" : ""));
        Files f;
        int master = -1;
        pid_t pid = fork_in_pty(&master);
        ASSERT_GE(pid, 0);
        if (pid == 0) exec_todo(r, f.out, f.err);
        std::string seen;
        ASSERT_TRUE(read_until(master, seen, "emove")) << read_file(f.err);
        say(master, "\r");  // nothing typed: Add rings the bell
        ASSERT_TRUE(read_until(master, seen, "\a"));
        say(master, "milk\r");
        ASSERT_TRUE(read_until(master, seen, "milk"));
        usleep(100 * 1000);
        say(master, "\x1b" "d");  // Alt+D: Done
        int status = wait_exit(pid);
        read_until(master, seen, "\x1b[?1049l");
        close(master);
        EXPECT_EQ(status, 0) << read_file(f.err);
        EXPECT_EQ(read_file(f.err), "");
        if (r.output) {
            EXPECT_EQ(read_file(f.out), "milk\n");  // the result alone: no screen, no bell
        } else {
            // Printed after the screen was given back.
            size_t restored = seen.rfind("\x1b[?1049l");
            ASSERT_NE(restored, std::string::npos);
            EXPECT_NE(seen.find("milk\r\n", restored), std::string::npos);
        }
    }
}

// An item typed with a letter beyond ASCII is written in UTF-8, as typed.
TEST(ControllingTerminal, AnItemIsWrittenInUtf8) {
    Files f;
    int master = -1;
    pid_t pid = fork_in_pty(&master);
    ASSERT_GE(pid, 0);
    if (pid == 0) exec_todo({false, true}, f.out, f.err);
    std::string seen;
    ASSERT_TRUE(read_until(master, seen, "emove")) << read_file(f.err);
    say(master, "K\xC3\xA4se\r");  // Käse, then Add
    ASSERT_TRUE(read_until(master, seen, "K\xC3\xA4se")) << seen;  // shown as typed
    usleep(100 * 1000);
    say(master, "\x1b" "d");
    int status = wait_exit(pid);
    close(master);
    EXPECT_EQ(status, 0) << read_file(f.err);
    EXPECT_EQ(read_file(f.out), "K\xC3\xA4se\n");
}

TEST(ControllingTerminal, WithoutAnyTerminalTheProgramSaysSoInOneLine) {
    Files f;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setsid();  // a new session has no controlling terminal
        exec_todo({true, true}, f.out, f.err);
    }
    EXPECT_EQ(wait_exit(pid), 1);
    EXPECT_EQ(read_file(f.err), "todo: standard input is not a terminal\n");
    EXPECT_EQ(read_file(f.out), "");
}

// A program on the library hears that its terminal went away: its dialog's
// loop ends with ID_GONE, it writes what was typed, and ends as it chooses.
TEST(ControllingTerminal, ClosedUnderADialogTheProgramSavesAndEnds) {
    Files f;
    int master = -1;
    pid_t pid = fork_in_pty(&master);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::string prog = std::string(QZ_BINARY_DIR) + "/savegone";
        execl(prog.c_str(), "savegone", f.out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string seen;
    ASSERT_TRUE(read_until(master, seen, "Name:")) << seen;
    say(master, "Ada");
    ASSERT_TRUE(read_until(master, seen, "Ada")) << seen;
    close(master);
    EXPECT_EQ(wait_exit(pid), 7) << "the status the program chose";
    EXPECT_EQ(read_file(f.out), "result=-2\nwhy=the terminal went away\nname=Ada\n");
}

}  // namespace
