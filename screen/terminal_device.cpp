// The terminal device: a thin I/O shell around the input decoder, the output
// encoder and the restore guard. Only this file calls read, write and poll.
//
// Invariants: nothing is written while the terminal is not in our modes
// (before enter, after leave, while suspended) or once it is dead; every
// frame is one write; a resize, a resume or the end of the size notice
// repaints everything. Output goes at the terminal's pace: while input
// waits to be taken (decoded here, unread in the tty, or in the PC's
// keyboard buffer) a frame is held back, for FRAME_LAG_MS at most, and
// goes with the next one, or before the next wait sleeps; a key typed
// alone is read, then its frame written, with nothing between. While the terminal is too small for what must be
// seen the program is held: its clock stands still and what is read is
// dropped (keys with one bell), until a resize lets it be seen again.
#include "screen/terminal_device.h"
#include <chrono>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "screen/term_input.h"
#include "screen/term_output.h"
#include "screen/term_restore.h"
#include "screen/terminfo.h"

namespace velm {

namespace {

// Set-up steps in order; leaving undoes them last first.
struct Mode {
    const char* set;
    const char* undo;
};
constexpr Mode MODES[] = {
    {"\x1b[?1049h", "\x1b[?1049l"},          // alternate screen (the main one comes back on leave)
    {"\x1b[?25l", "\x1b[?25h"},              // cursor hidden until placed; visible again after
    {"\x1b[?7l", "\x1b[?7h"},                // autowrap off: the last cell never scrolls the screen
    {"\x1b[0m", "\x1b[0m"},                  // colours
    {"\x1b=", "\x1b[?1l\x1b>"},              // application keypad: keypad keys arrive as SS3
    {"\x1b[?1036s\x1b[?1036h", "\x1b[?1036r"},  // xterm: Alt+key Esc-prefixed; the user's setting saved, put back
    {"\x1b[?2004h", "\x1b[?2004l"},          // bracketed paste: a paste comes marked, not as keys
};
// Pushed once a cursor shape was sent, or the terminal told the user's own:
// at the end that one comes back (the default one when it was not told).
// The set bytes are none: the encoder sends shapes and colours itself.
constexpr char SHAPE_SET[] = "";
constexpr char CARET_SET[] = "";
// The terminal's own cursor colour back: OSC 112, and the colour it told,
// for terminals that ignore the reset (st). One terminal a process.
char caret_undo[64];
// Asked at start and answered, if at all, with later input; nothing waits
// for the answers. The cursor style (DECRQSS) comes back at the end; a
// palette colour that exists (OSC 4) says the terminal has 256 colours; the
// cursor colour (OSC 12), once told, lets the caret take colours, since it
// can then be given back.
constexpr const char* ASK_CURSOR_STYLE = "\x1bP$q q\x1b\\";
constexpr const char* ASK_PALETTE = "\x1b]4;255;?\x1b\\";
constexpr const char* ASK_CURSOR_COLOUR = "\x1b]12;?\x1b\\";
constexpr Mode MOUSE_MODE = {"\x1b[?1003h\x1b[?1006h",                          // any motion, SGR reports
                             "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l"};  // every mouse mode off

constexpr size_t BACKLOG_MAX = 4096;  // items decoded and not yet taken
constexpr size_t READ_BLOCK = 1024;   // bytes per read; read only when that many items fit
constexpr int64_t BELL_GAP_MS = 100;  // a bell asked for sooner after the last ask is the same burst

int64_t monotonic_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct TerminalDevice : Device {
    int infd, outfd;
    TermInput dec;
    TermOutput enc;
    std::vector<InputItem> queue;  // decoded, not yet taken: at most BACKLOG_MAX (and one Esc)
    size_t qhead = 0;
    int64_t lastbyte = 0;          // monotonic ms when the last byte arrived
    int64_t lastbell = INT64_MIN / 2;  // monotonic ms of the last bell asked for
    // Held: the terminal is too small to show what must be seen, so the
    // program gets no input and its clock stands still until it is seen again.
    bool held = false;
    int64_t heldsince = 0;         // monotonic ms when the hold began
    int64_t heldms = 0;            // every earlier hold, in total
    ScreenImage lastimage{};       // size and needed rectangle of the last show (cells unused)
    bool shown = false;            // lastimage is set
    bool shapestep = false;        // the shape step is on the undo stack
    bool caretstep = false;        // the cursor colour step is on the undo stack
    bool askpalette = false;       // 256 colours are asked of the terminal at start
    bool askcaret = false;         // the cursor colour is asked of the terminal at start
    std::vector<InputItem> dropped;  // decoded while held
    bool entered = false;
    bool mouseon = false;
    bool isgone = false;
    bool linuxconsole = false;
    int termrows = 25, termcols = 80;
    bool noticeshown = false;
    int noticerows = 0, noticecols = 0;  // the size the notice asks for
    bool sizequeued = false;   // a resize waits in the queue
    std::string program;  // named in the too-small notice
    bool inputready = true;  // the terminal may hold unread input
    bool readable = false;   // the last wait saw input there: no need to ask again before reading
    std::string frame;
    // A frame held back while input waited, its written rows those of every
    // image held since it was last sent.
    bool late = false;
    ScreenImage lateimage{};
    int64_t latesince = 0;         // monotonic ms when the first image was held

    bool nomouse = false;  // inside GNU screen, where reporting would hold Esc back

    TerminalDevice(int in, int out, const char* name, unsigned options)
        : infd(in), outfd(out), program(name ? name : "This program") {
        const char* term = std::getenv("TERM");
        linuxconsole = term && std::strncmp(term, "linux", 5) == 0;
        nomouse = std::getenv("STY") != nullptr && !(options & TERM_MOUSE_NEEDED);
        term_restore_hear_hangup((options & TERM_HEAR_HANGUP) != 0);
        dec.linuxkeys = linuxconsole;
        enc.shapes = !linuxconsole;
        askcaret = !linuxconsole;
        enc.park = true;
        // Inside a multiplexer TERM may still name the terminal outside it.
        enc.erase = term_erases_in_colour(term, std::getenv("STY") || std::getenv("TMUX"));
        enc.swaps = true;
        enc.colours256 = term_has_256_colours(term, std::getenv("COLORTERM"));
        // A TERM that understates its terminal (mlterm's names 8 colours).
        if (!enc.colours256 && term && *term && !term_names_few_colours(term)) {
            enc.colours256 = terminfo_colours(term) >= 256;
            askpalette = !enc.colours256;
        }
    }
    int ownfd = -1;  // /dev/tty when opened here, closed with the device

    ~TerminalDevice() override {
        leave();
        if (ownfd >= 0) close(ownfd);
    }

    bool live() const { return entered && !isgone && term_restore_active(); }

    void read_size() {
        winsize ws{};
        if (ioctl(outfd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
            termrows = ws.ws_row;
            termcols = ws.ws_col;
        }
    }

    // What the signal handlers left for us: a resize or a resume. The pipe
    // is only drained when a wait saw it readable; the flags are enough here.
    void take_events(bool drain) {
        if (drain) term_drain_wake();
        if (term_take_resized()) {
            read_size();
            term_output_invalidate(enc);
            noticeshown = false;
            report_size();
        }
        if (term_take_resumed()) {
            inputready = true;
            readable = false;
            read_size();
            term_output_invalidate(enc);
            enc.block = false;  // the stop gave the terminal its own cursor back
            noticeshown = false;
            report_size();
        }
    }

    // The new size as input, in order with the keys; only the last of a
    // run of resizes still waiting counts.
    void report_size() {
        InputItem in{INPUT_RESIZE, 0, 0, 0, static_cast<uint16_t>(termcols), static_cast<uint16_t>(termrows)};
        if (qhead < queue.size() && queue.back().kind == INPUT_RESIZE) queue.back() = in;
        else queue.push_back(in);
        sizequeued = true;
    }

    void display_size(int16_t* rows, int16_t* cols) override {
        if (!entered) read_size();
        *rows = static_cast<int16_t>(termrows);
        *cols = static_cast<int16_t>(termcols);
    }

    void set_held(bool on) {
        if (on == held) return;
        int64_t now = monotonic_ms();
        if (on)
            heldsince = now;
        else
            heldms += now - heldsince;
        held = on;
    }

    // After a resize or resume: whether the program can be seen again. While
    // it cannot, the notice shows and the program stays held.
    void refit() {
        if (!shown || !live()) return;
        // A screen that follows the terminal takes a new size first (what
        // comes after it waits for that); only then can it be judged.
        if (lastimage.follows && (fit_rows(termrows) != lastimage.rows || fit_cols(termcols) != lastimage.cols)) {
            set_held(false);
            return;
        }
        TermView view;
        int needrows, needcols;
        if (term_view_of(lastimage, termrows, termcols, &view, &needrows, &needcols)) {
            set_held(false);
            return;
        }
        set_held(true);
        if (noticeshown) return;
        frame.clear();
        show_notice(needrows, needcols);
        if (!term_write(frame.data(), frame.size())) hang_up();
    }

    // Input that arrived while held: never the program's. Keys and pastes
    // get one bell.
    void drop_held_input(bool quiet) {
        dropped.clear();
        if (quiet) term_input_quiet(dec, monotonic_ms() - lastbyte, 0, dropped);
        else read_input(0, dropped);
        bool bell = false;
        for (const InputItem& it : dropped) {
            if (it.kind == INPUT_PASTE && !dec.pastes.empty()) dec.pastes.pop_back();
            bell = bell || it.kind != INPUT_MOUSE;
        }
        if (bell) beep();
    }

    void wait_held() {
        while (held && !gone()) {  // a hang-up ends the hold too
            bool reading = live();
            int timeout = -1;
            if (reading && term_input_pending(dec))
                timeout = static_cast<int>(std::max<int64_t>(lastbyte + term_input_wait_ms(dec) - monotonic_ms(), 0));
            pollfd p[2] = {{term_wake_fd(), POLLIN, 0}, {infd, POLLIN, 0}};
            if (p[0].fd < 0) p[0].events = 0;
            int r = poll(p, reading ? 2 : 1, timeout);
            if (r < 0) continue;  // a signal; its byte is in the pipe
            if (r == 0 && reading) drop_held_input(true);
            if (reading && p[1].revents != 0) {
                inputready = true;
                drop_held_input(false);
            }
            if (p[0].revents & POLLIN) {
                take_events(true);
                refit();
            }
        }
    }

    void hang_up() {
        isgone = true;
        term_mark_dead();
    }

    // The shape step's undo: the user's style when the terminal told it.
    void push_shape_step() {
        std::string none;
        if (shapestep) term_restore_drop(SHAPE_SET, none);
        term_restore_push(SHAPE_SET, enc.userstyle >= 0 ? term_cursor_style(enc.userstyle) : "\x1b[0 q");
        shapestep = true;
    }

    // Answers to the queries of enter, whenever they come.
    void take_answers() {
        if (dec.cursorstyle >= 0 && dec.cursorstyle != enc.userstyle && entered) {
            enc.userstyle = dec.cursorstyle;
            push_shape_step();
        }
        if (!dec.cursorcolour.empty() && askcaret) {
            askcaret = false;
            std::snprintf(caret_undo, sizeof caret_undo, "\x1b]112\x1b\\\x1b]12;%s\x1b\\", dec.cursorcolour.c_str());
            enc.carets = true;
        }
        if (dec.paletteanswered && askpalette) {
            askpalette = false;
            enc.colours256 = true;
            term_output_invalidate(enc);  // the next show repaints in the new colours
        }
    }

    // Decoded input waits in the queue until the program takes it. Past
    // BACKLOG_MAX items the tty is not read: the terminal holds the rest, as
    // it does for any program that reads slowly. Each byte gives at most one
    // item, so a read of the room left cannot overfill it.
    void read_input(uint8_t shift, std::vector<InputItem>& into) {
        uint8_t buf[READ_BLOCK];
        bool backlog = &into == &queue;  // input read while held is dropped: no limit
        bool known = readable;  // only straight after the wait that saw it
        readable = false;
        for (int reads = 0; reads < 16; ++reads) {
            size_t waiting = backlog ? queue.size() - qhead : 0;
            // Only when a whole block fits: a full backlog read byte by byte
            // would cost a read and a poll per item.
            if (waiting + READ_BLOCK > BACKLOG_MAX) return;  // inputready stays set: read again once taken
            if (backlog && qhead >= waiting) {
                // Taken items go once they are at least as many as the waiting
                // ones, so each is moved at most once on average.
                queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(qhead));
                qhead = 0;
            }
            size_t room = BACKLOG_MAX - waiting;
            if (!known) {
                pollfd p{infd, POLLIN, 0};
                if (poll(&p, 1, 0) <= 0) {
                    inputready = false;
                    return;
                }
                if (!(p.revents & POLLIN)) {
                    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) hang_up();
                    return;
                }
            }
            size_t ask = std::min(room, sizeof buf);
            ssize_t n = read(infd, buf, ask);
            if (n > 0) {
                lastbyte = monotonic_ms();
                term_input_feed(dec, buf, static_cast<size_t>(n), shift, into);
                take_answers();
                known = false;
                // Less than asked for: the tty held no more. Asking again
                // would cost a poll for every key typed alone; what comes
                // later, a wait sees.
                if (static_cast<size_t>(n) < ask) {
                    inputready = false;
                    return;
                }
                continue;
            }
            if (n == 0 && known) {
                // Taken meanwhile (a stop and a shell between): the next wait
                // asks the terminal again, and tells a hang-up.
                inputready = false;
                return;
            }
            if (n == 0 || (errno != EINTR && errno != EAGAIN)) hang_up();  // end of input, EIO
            return;
        }
    }

    // Stands still while held.
    int64_t clock_ms() override {
        int64_t now = monotonic_ms();
        return now - heldms - (held ? now - heldsince : 0);
    }

    int64_t time_of_day_ms() override {
        auto now = std::chrono::system_clock::now();
        int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        tm local{};
        time_t secs = std::chrono::system_clock::to_time_t(now);
        localtime_r(&secs, &local);
        return (static_cast<int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
               ((ms % 1000) + 1000) % 1000;
    }

    size_t take_input(InputItem* out, size_t max, uint8_t shift) override {
        // Idle wake-ups must stay cheap: the terminal is asked again only
        // after a wait saw it readable (or it was not drained last time).
        if (held) {
            if (live() && inputready) drop_held_input(false);
            return 0;
        }
        if (live()) {
            if (inputready) read_input(shift, queue);
            // Quiet only once the tty is drained: the rest of a sequence may
            // wait there while the backlog is full.
            if (!inputready && term_input_pending(dec)) term_input_quiet(dec, monotonic_ms() - lastbyte, shift, queue);
        }
        size_t n = 0;
        while (n < max && qhead < queue.size()) {
            out[n] = queue[qhead++];
            if (out[n].kind == INPUT_RESIZE) sizequeued = false;
            if (out[n++].kind == INPUT_PASTE) break;
        }
        if (qhead == queue.size()) {
            queue.clear();
            qhead = 0;
        }
        return n;
    }

    PasteText take_paste() override {
        if (dec.pastes.empty()) return {};
        PasteText texts = std::move(dec.pastes.front());
        dec.pastes.pop_front();
        return texts;
    }

    void wait(int64_t until_ms) override {
        readable = false;
        if (gone()) return;
        if (held) {
            wait_held();
            return;
        }
        if (qhead < queue.size()) return;
        if (late) show_frame(lateimage, false);  // nothing waits any more: the user sees it before we sleep
        int64_t timeout = until_ms - clock_ms();
        bool reading = live();
        if (reading && term_input_pending(dec))
            timeout = std::min(timeout, lastbyte + term_input_wait_ms(dec) - monotonic_ms());
        if (timeout <= 0) return;
        pollfd p[2] = {{term_wake_fd(), POLLIN, 0}, {infd, POLLIN, 0}};
        int n = reading ? 2 : 1;
        if (p[0].fd < 0) p[0].events = 0;
        int r = poll(p, static_cast<nfds_t>(n), static_cast<int>(std::min<int64_t>(timeout, INT_MAX)));
        if (r < 0 || (n == 2 && p[1].revents != 0)) inputready = true;
        readable = n == 2 && r > 0 && p[1].revents == POLLIN;  // input, and no hang-up
        if (r > 0 && (p[0].revents & POLLIN)) {
            take_events(true);
            refit();
        }
    }

    void show_notice(int needrows, int needcols) {
        frame += "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
        char need[160], size[64];
        std::snprintf(need, sizeof need, "%s needs %d x %d;", program.c_str(), needcols, needrows);
        std::snprintf(size, sizeof size, "this one is %d x %d.", termcols, termrows);
        const char* lines[3] = {"The terminal is too small.", need, size};
        for (int i = 0; i < 3 && i < termrows; ++i) {
            char pos[16];
            std::snprintf(pos, sizeof pos, "\x1b[%d;1H", i + 1);
            frame += pos;
            frame.append(lines[i], std::min<size_t>(std::strlen(lines[i]), static_cast<size_t>(termcols)));
        }
        term_output_invalidate(enc);
        noticeshown = true;
        noticerows = needrows;
        noticecols = needcols;
    }

    void show(const ScreenImage& image) override { show_frame(image, true); }

    // Input waits to be taken: the program will show again soon.
    bool input_waits(const ScreenImage& image) const { return image.pending || qhead < queue.size() || inputready; }

    void show_frame(const ScreenImage& image, bool mayhold) {
        bool waslate = late;
        late = false;
        if (!live()) {
            // The rows this image marks as written would be missed later.
            term_output_invalidate(enc);
            return;
        }
        take_events(false);
        // A screen that follows the terminal with a new size to take: this
        // frame is stale and cannot be judged; the next one has the size.
        if (image.follows && (image.resizing || sizequeued)) {
            term_output_invalidate(enc);  // the rows it marks as written would be missed
            return;
        }
        frame.clear();
        TermView view;
        int needrows, needcols;
        lastimage = image;
        lastimage.cells = nullptr;
        lastimage.texts = nullptr;
        shown = true;
        if (!term_view_of(image, termrows, termcols, &view, &needrows, &needcols)) {
            if (!noticeshown || needrows != noticerows || needcols != noticecols) show_notice(needrows, needcols);
            set_held(true);
        } else {
            set_held(false);
            noticeshown = false;
            dec.top = view.top;
            dec.left = view.left;
            dec.rows = image.rows;
            dec.cols = image.cols;
            ScreenImage now = image;
            if (waslate) now.written |= lateimage.written;
            int64_t ms = monotonic_ms();
            if (!waslate) latesince = ms;
            if (mayhold && input_waits(image) && ms - latesince < FRAME_LAG_MS) {
                late = true;
                lateimage = now;
                return;
            }
            term_output_encode(enc, now, view, frame);
            if (enc.shaped && !shapestep) push_shape_step();
            if (enc.careted && !caretstep) {
                term_restore_push(CARET_SET, caret_undo);
                caretstep = true;
            }
        }
        if (!frame.empty() && !term_write(frame.data(), frame.size())) hang_up();
    }

    bool enter() override {
        if (entered) return true;
        if (isgone) return false;
        termios saved;
        if (tcgetattr(infd, &saved) < 0) return false;
        if (!term_restore_begin(infd, outfd, term_raw_modes(saved))) return false;
        frame.clear();
        for (const Mode& m : MODES) {
            term_restore_push(m.set, m.undo);
            frame += m.set;
        }
        if (mouseon) {
            term_restore_push(MOUSE_MODE.set, MOUSE_MODE.undo);
            frame += MOUSE_MODE.set;
        }
        if (enc.shapes) frame += ASK_CURSOR_STYLE;
        if (askpalette) frame += ASK_PALETTE;
        if (askcaret) frame += ASK_CURSOR_COLOUR;
        entered = true;
        inputready = true;
        shapestep = caretstep = false;
        enc.block = enc.shaped = enc.careted = false;
        // A style told before (a second enter) comes back at this end too.
        if (enc.userstyle >= 0) push_shape_step();
        read_size();
        term_output_invalidate(enc);
        noticeshown = false;
        if (!term_write(frame.data(), frame.size())) hang_up();
        return true;
    }

    void leave() override {
        if (!entered) return;
        entered = false;
        late = false;  // the program's screen goes; enter repaints it all
        set_held(false);
        term_restore_end();
    }

    bool mouse_available() override { return !linuxconsole && !nomouse; }

    void mouse_enable(bool on) override {
        if (on == mouseon) return;
        mouseon = on;
        if (!entered) return;  // enter sets it up
        frame.clear();
        if (on) {
            term_restore_push(MOUSE_MODE.set, MOUSE_MODE.undo);
            frame = MOUSE_MODE.set;
        } else {
            term_restore_drop(MOUSE_MODE.set, frame);
        }
        if (term_restore_active() && !term_write(frame.data(), frame.size())) hang_up();
    }

    bool gone() override { return isgone || term_dead(); }

    // One bell per burst: a flood of refused input rings once, not once a character.
    void beep() override {
        int64_t now = monotonic_ms();
        bool ring = now - lastbell >= BELL_GAP_MS;
        lastbell = now;
        if (ring && live() && !term_write("\a", 1)) hang_up();
    }
};

}  // namespace

// A terminal that takes no escape sequences (an editor's shell buffer, a
// serial console set up as one); unset or unknown names get xterm's.
static bool dumb_terminal(std::string* why) {
    const char* term = std::getenv("TERM");
    if (!term || std::strcmp(term, "dumb") != 0) return false;
    if (why) *why = "this terminal (TERM=dumb) cannot show the screen";
    return true;
}

Device* open_terminal_device_on(int infd, int outfd, std::string* why, const char* program, unsigned options) {
    if (dumb_terminal(why)) return nullptr;
    if (!isatty(infd)) {
        if (why) *why = "standard input is not a terminal";
        return nullptr;
    }
    if (!isatty(outfd)) {
        if (why) *why = "standard output is not a terminal";
        return nullptr;
    }
    return new TerminalDevice(infd, outfd, program, options);
}

Device* open_terminal_device(std::string* why, const char* program, unsigned options) {
    return open_terminal_device_on(STDIN_FILENO, STDOUT_FILENO, why, program, options);
}

Device* open_controlling_terminal_device(std::string* why, const char* program, unsigned options) {
    if (dumb_terminal(why)) return nullptr;
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))
        return new TerminalDevice(STDIN_FILENO, STDOUT_FILENO, program, options);
    // Input or output redirected (todo > items.txt): draw on the controlling
    // terminal, as other terminal tools do, and leave both streams alone.
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && isatty(fd)) {
        auto* device = new TerminalDevice(fd, fd, program, options);
        device->ownfd = fd;
        return device;
    }
    if (fd >= 0) close(fd);
    return open_terminal_device_on(STDIN_FILENO, STDOUT_FILENO, why, program, options);
}

}  // namespace velm
