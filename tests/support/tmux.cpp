/*
 * Runs a command in a tmux server of its own and lets a test type into it, read its pane and learn
 * its exit status. Typing and reading are tmux command lines run through the shell, with their
 * output taken back as text; parse_cells turns a coloured capture into rows of cells. The
 * constructor starts the server and sets started, and the destructor kills the server. The exit
 * status travels through a file in /tmp, which the wrapped command writes and wait_exit polls,
 * because the pane's shell lives on after the command ends.
 */
#include "tests/support/tmux.h"

#include <unistd.h>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Blocks until the command closes its output. The exit status from pclose is dropped, so a caller
// that needs one has the shell echo it into the output. A failed popen looks like empty output.
std::string run(const std::string& cmd) {
    std::string out;
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) out.append(buf.data(), n);
    pclose(f);
    return out;
}

// Nothing is special to the shell inside single quotes except the quote itself, which is closed,
// escaped and reopened: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

// Tells apart the sessions of one process; the pid in the name tells apart test programs running
// at the same time.
int counter = 0;

}  // namespace

// Colours and reverse video are kept across newlines, since only an SGR sequence changes them.
TmuxCells parse_cells(const std::string& s) {
    TmuxCells rows(1);
    int fg = -1, bg = -1;
    bool rev = false;  // reverse video: the cell shows its colours swapped
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c == '\n') {
            rows.emplace_back();
            ++i;
        } else if (c == 0x1B && i + 1 < s.size() && s[i + 1] == '[') {
            size_t j = i + 2;
            // Starts with one 0, so a bare ESC [ m, which has no digits, reads as a reset.
            std::vector<int> ps(1, 0);
            while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';')) {
                if (s[j] == ';') ps.push_back(0);
                else ps.back() = ps.back() * 10 + (s[j] - '0');
                ++j;
            }
            if (j < s.size() && s[j] == 'm') {
                for (size_t k = 0; k < ps.size(); ++k) {
                    int p = ps[k];
                    if (p == 0) fg = bg = -1, rev = false;
                    else if (p == 7) rev = true;
                    else if (p == 27) rev = false;
                    else if (p >= 30 && p <= 37) fg = p - 30;
                    else if (p >= 90 && p <= 97) fg = p - 90 + 8;
                    else if (p == 39) fg = -1;
                    else if (p >= 40 && p <= 47) bg = p - 40;
                    else if (p >= 100 && p <= 107) bg = p - 100 + 8;
                    else if (p == 49) bg = -1;
                    else if ((p == 38 || p == 48) && k + 2 < ps.size() && ps[k + 1] == 5) {
                        (p == 38 ? fg : bg) = ps[k + 2];
                        // Steps over the 5 and the index: in 38;5;7 the 7 is a colour and must not
                        // be read as reverse video.
                        k += 2;
                    }
                }
            }
            // Passes the final byte whatever it is, so sequences other than SGR leave no cells
            // behind.
            i = j + 1;
        } else {
            size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            // The mask keeps the lead byte's payload bits. For E2 94 80 the length is 3 and the
            // mask 0x0F, giving 2, then 0x94, then 0x2500, a horizontal box line.
            char32_t cp = len == 1 ? c : c & (0x7F >> len);
            for (size_t k = 1; k < len && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3F);
            rows.back().push_back(rev ? TmuxCell{cp, bg, fg} : TmuxCell{cp, fg, bg});
            i += len;
        }
    }
    return rows;
}

TmuxCell cell_at(const TmuxCells& rows, int r, int c) {
    if (r >= 0 && c >= 0 && r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[r].size())) return rows[r][c];
    return TmuxCell{};
}

TmuxCells screen_cells(const TmuxCells& rows, int top, int left) {
    TmuxCells out(25, std::vector<TmuxCell>(80));
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) out[r][c] = cell_at(rows, top + r, left + c);
    return out;
}

bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxSession::TmuxSession(const std::string& command, int rows, int cols) {
    std::ostringstream name;
    name << "qz-test-" << getpid() << "-" << counter++;
    socket = name.str();
    statusfile = "/tmp/" + socket + ".status";
    // A file left by an earlier process with the same pid would make wait_exit return at once with
    // the wrong status.
    std::remove(statusfile.c_str());
    // The wrapper records the exit status, then keeps the pane readable.
    std::string wrapped = command + "; echo $? > " + statusfile + "; sleep 30";
    // The command is quoted twice: the inner quotes keep it one argument of sh -c, the outer ones
    // make the whole one argument of new-session.
    std::ostringstream cmd;
    cmd << "tmux -L " << socket << " -f /dev/null new-session -d -x " << cols << " -y " << rows
        << " -e TERM=tmux-256color -e LANG=C.UTF-8 " << quote("sh -c " + quote(wrapped)) << " 2>&1";
    run(cmd.str());
    run("tmux -L " + socket + " set -sg escape-time 10 2>&1");
    run("tmux -L " + socket + " set -g status off 2>&1");
    // On success has-session prints nothing, so the echoed 0 is the first character; an error
    // message or another status puts something else there.
    started = run("tmux -L " + socket + " has-session 2>&1; echo $?").find('0') == 0;
}

TmuxSession::~TmuxSession() {
    run("tmux -L " + socket + " kill-server 2>/dev/null");
    std::remove(statusfile.c_str());
}

std::string TmuxSession::tmux(const std::string& args) { return run("tmux -L " + socket + " " + args + " 2>&1"); }

void TmuxSession::send(const std::string& keys) { tmux("send-keys -t 0 " + keys); }

void TmuxSession::send_literal(const std::string& text) { tmux("send-keys -t 0 -l " + quote(text)); }

void TmuxSession::send_bytes(const std::string& bytes) {
    std::string hex;
    char b[8];
    // The unsigned type keeps bytes from 0x80 up at two hex digits; a negative char would print as
    // ffffff80.
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, " %02x", c);
        hex += b;
    }
    tmux("send-keys -t 0 -H" + hex);
}

std::string TmuxSession::capture(bool colours) {
    return tmux(std::string("capture-pane -t 0 -p") + (colours ? " -e" : ""));
}

bool TmuxSession::wait_for(const std::string& text, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        // The capture separates rows with newlines, so text that spans two rows is not found.
        if (capture().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int TmuxSession::wait_exit(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream f(statusfile);
        int status;
        // The read also fails while the file exists but is still empty, between the shell creating
        // it and echo writing to it, and the loop then tries again.
        if (f >> status) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

std::string TmuxSession::tty() {
    std::string s = tmux("display -p -t 0 '#{pane_tty}'");
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

int TmuxSession::pid() {
    // The pane runs sh; the program is its child.
    std::string s = tmux("display -p -t 0 '#{pane_pid}'");
    int shpid = std::atoi(s.c_str());
    std::string child = run("pgrep -P " + std::to_string(shpid) + " | head -n 1");
    int c = std::atoi(child.c_str());
    // Falls back to the shell's own pid when it has no child.
    return c > 0 ? c : shpid;
}
