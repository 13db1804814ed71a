// The 1.01 programs, built against today's library, on a pseudo-terminal:
// each shows its dialog, takes the keys a user of 1.01 typed, and ends with
// the status and the printed result it gave then.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pty.h"

namespace {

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

struct Step {
    const char* shown;  // waited for on the terminal
    const char* keys;   // then typed
};

struct Case {
    const char* name;
    const char* program;
    std::vector<Step> steps;
    int status;
    const char* printed;  // standard output, redirected to a file
};

const Case cases[] = {
    {"first: Enter is Yes", COMPAT_FIRST, {{"Is this your first dialog?", "\r"}}, 0, ""},
    {"first: N is No", COMPAT_FIRST, {{"Is this your first dialog?", "n"}}, 1, ""},
    {"hello: a name, OK, the greeting", COMPAT_HELLO, {{"ancel", "Ada\r"}, {"Hello, Ada!", "\r"}}, 0,
     "Hello, Ada!\n"},
    {"hello: Esc cancels", COMPAT_HELLO, {{"ancel", "Ada"}, {"Ada", "\x1b"}}, 1, ""},
    // A pause before Alt+D, so that its Esc is not read with the item's keys.
    {"todo: an empty Add rings, an item, Done", COMPAT_TODO, {{"emove", "\r"}, {"\a", "milk\r"}, {"milk", ""},
     {"", "\x1b" "d"}}, 0, "milk\n"},
};

TEST(Compat101, TheProgramsRunOnATerminal) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char dir[] = "/tmp/velm-compat-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        const std::string out = std::string(dir) + "/out.txt", err = std::string(dir) + "/err.txt";
        int master = -1;
        pid_t pid = fork_in_pty(&master);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Standard error keeps the terminal open while the others are files.
            (void)dup(STDERR_FILENO);
            dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
            dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
            execl(c.program, c.program, static_cast<char*>(nullptr));
            _exit(127);
        }
        std::string seen;
        for (const Step& s : c.steps) {
            if (s.shown[0]) {
                ASSERT_TRUE(read_until(master, seen, s.shown)) << s.shown << "\n" << read_file(err);
            } else {
                usleep(100 * 1000);
            }
            std::string keys = s.keys;
            ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        }
        int status = wait_exit(pid);
        read_until(master, seen, "\x1b[?1049l");  // the user's screen given back
        close(master);
        EXPECT_EQ(status, c.status) << read_file(err);
        EXPECT_EQ(read_file(err), "");
        EXPECT_EQ(read_file(out), c.printed);
        unlink(out.c_str());
        unlink(err.c_str());
        rmdir(dir);
    }
}

}  // namespace
