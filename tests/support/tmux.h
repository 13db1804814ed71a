// Drives a real terminal for end-to-end tests: a detached tmux session of
// 80 x 25 running one command, with keys sent and the pane read back.
// Every test gets its own tmux server (socket), so runs never meet.
#pragma once
#include <string>
#include <vector>

// A cell of a captured pane: its character and the colour indexes it shows
// (16-colour SGRs as 0-15, 256-colour ones as they are, -1 for the default
// colour; under reverse video the two swapped).
struct TmuxCell {
    char32_t ch = ' ';
    int fg = -1, bg = -1;
};
using TmuxCells = std::vector<std::vector<TmuxCell>>;

// capture-pane -p -e output turned back into rows of cells.
TmuxCells parse_cells(const std::string& capture);
// A cell; a blank in the default colours past the end of a trimmed row.
TmuxCell cell_at(const TmuxCells& rows, int row, int col);
// The 25 x 80 cells of a screen whose corner is at terminal cell (top, left),
// either negative where the terminal crops it.
TmuxCells screen_cells(const TmuxCells& rows, int top, int left);

struct TmuxSession {
    // Starts `command` (run by sh) in a new 80 x 25 session; escape-time is
    // set low so a lone Esc passes quickly.
    explicit TmuxSession(const std::string& command, int rows = 25, int cols = 80);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool ok() const { return started; }
    // tmux send-keys arguments, e.g. send("Escape") or send("-l", "abc").
    void send(const std::string& keys);
    void send_literal(const std::string& text);
    // Raw bytes to the pane's input (for SGR mouse reports).
    void send_bytes(const std::string& bytes);
    // capture-pane -p (plain) or -p -e (with colours).
    std::string capture(bool colours = false);
    TmuxCells cells() { return parse_cells(capture(true)); }
    // Waits until the pane shows text (up to ms); returns whether it did.
    bool wait_for(const std::string& text, int ms = 5000);
    // Waits until the command has ended; returns its exit status or -1.
    int wait_exit(int ms = 5000);
    // The pane's tty path and the pid of the command.
    std::string tty();
    int pid();
    // Runs a tmux command against this session's server and returns its output.
    std::string tmux(const std::string& args);

    std::string socket;
    std::string statusfile;
    bool started = false;
};

// Whether tmux can be used here.
bool tmux_available();
