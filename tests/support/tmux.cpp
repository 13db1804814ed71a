#include "tests/support/tmux.h"

#include <unistd.h>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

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

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

int counter = 0;

}  // namespace

bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxSession::TmuxSession(const std::string& command, int rows, int cols) {
    std::ostringstream name;
    name << "qz-test-" << getpid() << "-" << counter++;
    socket = name.str();
    statusfile = "/tmp/" + socket + ".status";
    std::remove(statusfile.c_str());
    // The wrapper records the exit status, then keeps the pane readable.
    std::string wrapped = command + "; echo $? > " + statusfile + "; sleep 30";
    std::ostringstream cmd;
    cmd << "tmux -L " << socket << " -f /dev/null new-session -d -x " << cols << " -y " << rows
        << " -e TERM=tmux-256color -e LANG=C.UTF-8 " << quote("sh -c " + quote(wrapped)) << " 2>&1";
    run(cmd.str());
    run("tmux -L " + socket + " set -sg escape-time 10 2>&1");
    run("tmux -L " + socket + " set -g status off 2>&1");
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
    return c > 0 ? c : shpid;
}
