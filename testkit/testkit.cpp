// The test kit; see testkit.h.
#include "testkit/testkit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "screen/cp437.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/paste.h"
#include "screen/pc.h"
#include "screen/unicode.h"
#include "screen/video.h"

namespace velm {

namespace {

// The program has handled all input so far: no key waits in the BIOS
// buffer, every event is dispatched and the screen has taken the
// terminal's size.
bool caught_up() { return keys_buffered() == 0 && !event_pending() && !resize_waiting(); }

// Walks the ui window list and stops at the first window with the pressed bit. device_quiet asks
// this beside get_capture, so that a step does not run while a button still shows its pressed
// look, whoever holds the capture.
bool window_pressed() {
    for (const Window* w = ui.window_list; w; w = w->next)
        if (w->state & STATE_PRESSED) return true;
    return false;
}

// A button the kit holds down keeps the capture (and a push button its
// pressed look) until the kit lets it go: that much waiting is quiet, so a
// step can look at the screen between mouse_down and mouse_up.
bool device_quiet(const TestDevice& d) {
    // pc.nextinput: taken from the device, waiting for room in the PC.
    return d.script_empty() && d.paced.empty() && pc.nextinput.kind == 0 && caught_up() &&
           (d.held != 0 || (!get_capture() && !window_pressed()));
}

// count cells of a row from col (-1: to its end) as UTF-8, each character
// once: the second cell of a double-width one adds nothing.
std::string row_utf8(const MemoryDevice& d, int row, int col, int count) {
    int end = count < 0 ? d.cols : col + count;
    std::string s;
    for (int c = std::max(col, 0); c < std::min(end, static_cast<int>(d.cols)); ++c) s += d.cell_text(row, c);
    return s;
}

[[noreturn]] void give_up(const TestDevice& d, const char* why) {
    std::fprintf(stderr, "test kit: %s (virtual clock %lld ms); the screen:\n", why, static_cast<long long>(d.clock));
    for (int r = 0; r < d.rows; ++r) std::fprintf(stderr, "%s\n", row_utf8(d, r, 0, -1).c_str());
    std::abort();
}

// Every step has run and the program has waited patience_ms since.
void stuck(TestDevice& d) {
    // The patience starts again before the hook runs, so input that on_stuck supplies gets a full
    // patience_ms to take effect. Only input in paced or in the device's script keeps the test
    // going; without either, the next line ends it.
    d.lastprogress = d.clock;
    if (d.on_stuck) {
        d.on_stuck();
        if (!d.paced.empty() || !d.script_empty()) return;
    }
    give_up(d, "the program still waits for input and no step is left to give it");
}

void run_step(TestDevice& d) {
    // The step leaves the queue before it runs. It may therefore call when_quiet itself, which
    // pushes onto the same deque, and steps_left does not count a step that is running.
    std::function<void()> step = std::move(d.steps.front());
    d.steps.pop_front();
    d.lastprogress = d.clock;
    step();
}

void pace(TestMachine& m, const InputItem& in) { m.dev.paced.push_back(in); }

// Builds a mouse report from a screen cell. The device speaks in pixels, so both coordinates are
// scaled, and the column (x) comes before the row (y), the reverse of this function's parameters.
InputItem mouse_item(uint16_t cond, uint16_t buttons, int16_t row, int16_t col) {
    return {INPUT_MOUSE, 0, cond, buttons, static_cast<uint16_t>(col * MOUSE_CELL_PIXELS),
            static_cast<uint16_t>(row * MOUSE_CELL_PIXELS)};
}

// Gives 0 to 25 whatever the case, so 'c' and 'C' both give 2, and -1 for anything else. The
// result indexes LETTER_SCANS, so callers must rule out -1 first.
int letter_index(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return -1;
}

// The place of a digit in the keyboard's row, 1 first and 0 last.
int digit_index(char c) {
    if (c >= '1' && c <= '9') return c - '1';
    if (c == '0') return 9;
    return -1;
}

// The cast to uint8_t keeps a char with its top bit set from being sign-extended into the scan
// code's half of the word.
uint16_t word(uint8_t scan, char c) { return make_key(scan, static_cast<uint8_t>(c)); }

}  // namespace

uint16_t key_char(char c) {
    uint8_t b = static_cast<uint8_t>(c);
    // Returning the byte alone leaves the high half 0, which is scan code 0. It also keeps such
    // bytes away from the table searches below.
    if (b >= 0x80) return b;
    switch (c) {
    case '\t': return KEY_TAB;
    case '\n':
    case '\r': return KEY_ENTER;
    case '\b': return KEY_BACKSPACE;
    case ' ': return KEY_SPACE;
    default: break;
    }
    // Both cases of a letter share a scan code and differ in the low byte, which keeps the
    // character as typed.
    if (int i = letter_index(c); i >= 0) return word(LETTER_SCANS[static_cast<size_t>(i)], c);
    if (int i = digit_index(c); i >= 0) return word(static_cast<uint8_t>(SCAN_DIGIT_1 + i), c);
    // The shifted symbols stand in the same order as the digits, so index i gives the scan code of
    // the digit key that carries the symbol.
    for (int i = 0; i < 10; ++i)
        if (SHIFTED_DIGIT_ROW[i] == c) return word(static_cast<uint8_t>(SCAN_DIGIT_1 + i), c);
    for (const PunctKey& p : PUNCT_KEYS)
        if (p.plain == c || p.shifted == c) return word(p.scan, c);
    return 0;
}

uint16_t key_alt(char c) {
    // The scan code goes in the high byte and the character byte stays 0, so case makes no
    // difference: 'm' and 'M' both give 0x3200.
    if (int i = letter_index(c); i >= 0) return static_cast<uint16_t>(LETTER_SCANS[static_cast<size_t>(i)] << 8);
    // With Alt the digits count from a scan code base of their own, not from SCAN_DIGIT_1. '0' is
    // last in the row, at base + 9.
    if (int i = digit_index(c); i >= 0) return make_key(static_cast<uint8_t>(SCAN_ALT_DIGIT_1 + i), 0);
    return 0;
}

uint16_t key_ctrl(char c) {
    int i = letter_index(c);
    if (i < 0) return 0;
    // The low byte is the control character: 'c' has index 2 and gives 3. The shift binds tighter
    // than the '|', so the two halves do not mix.
    return static_cast<uint16_t>(LETTER_SCANS[static_cast<size_t>(i)] << 8 | (i + 1));
}

size_t TestDevice::take_input(InputItem* out, size_t max, uint8_t shift) {
    size_t n = MemoryDevice::take_input(out, max, shift);
    // Input scripted on the base device goes first. A paced item follows only when that gave
    // nothing and the program has caught up, and one at a time, so the effects of each key or
    // report are handled before the next arrives.
    if (n == 0 && max > 0 && !paced.empty() && caught_up()) {
        out[n++] = paced.front();
        paced.pop_front();
        // An InputItem has no room for text, so a paste's text travels in pastes and moves to
        // lastpaste as its item is delivered. Both queues are popped together, which keeps each
        // text with its own item.
        if (out[0].kind == INPUT_PASTE && !pastes.empty()) {
            lastpaste = std::move(pastes.front());
            pastes.pop_front();
        }
    }
    return n;
}

void TestDevice::wait(int64_t until_ms) {
    if (!paced.empty() && caught_up()) return;  // deliverable now
    // One step at most runs in each wait. If it queued input, the return lets the program fetch
    // that before any time passes; if it only looked at the screen, the wait goes on below and a
    // further step has to wait for a later call.
    if (device_quiet(*this) && !steps.empty()) {
        run_step(*this);
        if (!paced.empty()) return;
    }
    // Nothing scripted is left to come: the patience runs, quiet or not (a
    // capture the program keeps would otherwise wait for ever).
    if (script_empty() && paced.empty() && pc.nextinput.kind == 0 && lastprogress >= 0) {
        // The test is strict, which is why the wake-up below adds 1: with lastprogress 0 and a
        // patience of 60000, waking at 60000 would not yet count, but 60001 does.
        if (clock - lastprogress > patience_ms) {
            // Steps still queued at this point mean that quiet never came for them, which is a
            // different failure from having run out of steps.
            if (!steps.empty()) give_up(*this, "the program never became quiet for the next step (a capture held?)");
            stuck(*this);
            if (!paced.empty()) return;
        }
        // A program with nothing due sleeps for an hour at a time: wake it
        // when the patience runs out, not an hour later.
        until_ms = std::min(until_ms, lastprogress + patience_ms + 1);
    }
    // While lastprogress is still -1 the patience block above is skipped, so this limit is what
    // ends a wait that nothing will interrupt. A device with an on_idle hook is exempt.
    if (script_empty() && !on_idle && std::min(until_ms, alarm) > idle_limit_ms)
        give_up(*this, "the virtual clock ran past its limit with nothing scripted");
    MemoryDevice::wait(until_ms);
}

TestMachine::TestMachine(bool mono, int64_t timeofday) : dev(timeofday) {
    dev.lastprogress = -1;  // no step given yet: no patience to run out
    pc_attach(&dev);
    velm_reset(mono);
}

TestMachine::~TestMachine() {
    // The window system stops while the device is still attached. The detach comes next, and since
    // members are destroyed after this body, the PC does not keep a pointer to a dead dev.
    if (ui.event_queue) ui_stop();
    pc_attach(nullptr);
}

void press_key(TestMachine& m, uint16_t key) { press_char(m, key, key_word_char(key)); }

void press_char(TestMachine& m, uint16_t key, char32_t ch) { pace(m, InputItem{INPUT_KEY, key, 0, 0, 0, 0, ch}); }

void press_keys(TestMachine& m, std::initializer_list<uint16_t> keys) {
    for (uint16_t k : keys) press_key(m, k);
}

void type_text(TestMachine& m, std::string_view text) {
    for (TextReader r(text); !r.done();) {
        auto at = reinterpret_cast<const uint8_t*>(r.p);
        char32_t ch = *at < 0x80 ? *at : cp437_glyph(*at);
        if (r.utf8 && *at >= 0x80) ch = utf8_sequence(at, static_cast<size_t>(r.end - r.p)).ch;
        int16_t code = r.next_typed();
        uint16_t k = code < 0 ? KEY_NOCHAR : key_char(static_cast<char>(code));
        bool control = ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
        if (k) press_char(m, k, control ? 0 : ch);
    }
}

void paste_text(TestMachine& m, std::string_view utf8) {
    PasteText p;
    paste_add(p, std::string(utf8));
    pace(m, InputItem{INPUT_PASTE, 0, static_cast<uint16_t>(p.lacked ? 1 : 0), 0, 0, 0, 0});
    m.dev.pastes.push_back(std::move(p));
}

void click_at(TestMachine& m, int16_t row, int16_t col) {
    // Two separate items, so the release arrives only after the program has handled the press.
    // held is left alone: a click does not count as a button the kit holds down, and steps wait
    // for the pressed look to end.
    pace(m, mouse_item(MOUSE_COND_LEFT_DOWN, MOUSE_BUTTON_LEFT, row, col));
    pace(m, mouse_item(MOUSE_COND_LEFT_UP, 0, row, col));
}

void click_at(TestMachine& m, Point cell) { click_at(m, cell.row, cell.col); }

void right_click_at(TestMachine& m, int16_t row, int16_t col) {
    pace(m, mouse_item(MOUSE_COND_RIGHT_DOWN, MOUSE_BUTTON_RIGHT, row, col));
    pace(m, mouse_item(MOUSE_COND_RIGHT_UP, 0, row, col));
}

void right_click_at(TestMachine& m, Point cell) { right_click_at(m, cell.row, cell.col); }

namespace {

// The first cell at or below row where text begins, or {-1, -1}. The row is
// read as UTF-8 with the column each character starts at; the text must
// start and end where characters do, so "e" is not found in "e" + U+0301.
Point find_text_from(const TestMachine& m, int row, std::string_view text) {
    std::string wanted = TextReader(text).utf8 ? utf8_nfc(text) : cp437_to_utf8(text);
    std::string s;
    std::vector<int16_t> colat;  // per byte of s and its end: the column a character starts at, or -1
    for (int r = std::max(row, 0); r < m.dev.rows; ++r) {
        s.clear();
        colat.clear();
        for (int16_t c = 0; c < m.dev.cols; ++c) {
            std::string ch = m.dev.cell_text(r, c);
            if (ch.empty()) continue;  // a tail: its lead gave the character
            colat.push_back(c);
            colat.resize(s.size() + ch.size(), -1);
            s += ch;
        }
        colat.push_back(m.dev.cols);
        for (size_t at = s.find(wanted); at != std::string::npos; at = s.find(wanted, at + 1))
            if (colat[at] >= 0 && colat[at + wanted.size()] >= 0) return {static_cast<int16_t>(r), colat[at]};
    }
    return {-1, -1};
}

}  // namespace

void choose_menu(TestMachine& m, std::string_view title, std::string_view item) {
    Point t = find_text_from(m, 0, title);
    click_at(m, t.row == 0 ? t : Point{-1, -1});
    std::string wanted(item);
    m.dev.steps.push_front([&m, wanted] { click_at(m, find_text_from(m, 1, wanted)); });
}

void mouse_down(TestMachine& m, int16_t row, int16_t col) {
    // held changes when the report is queued, not when it is delivered, so moves queued after it
    // carry the button. device_quiet can still rely on it, because it also requires paced to be
    // empty.
    m.dev.held |= MOUSE_BUTTON_LEFT;
    pace(m, mouse_item(MOUSE_COND_LEFT_DOWN, m.dev.held, row, col));
}

void mouse_move(TestMachine& m, int16_t row, int16_t col) {
    pace(m, mouse_item(MOUSE_COND_MOVE, m.dev.held, row, col));
}

void mouse_up(TestMachine& m, int16_t row, int16_t col) {
    // The bit is cleared before the report is built, since a release reports the buttons that are
    // still down.
    m.dev.held &= static_cast<uint16_t>(~MOUSE_BUTTON_LEFT);
    pace(m, mouse_item(MOUSE_COND_LEFT_UP, m.dev.held, row, col));
}

void wheel_at(TestMachine& m, int16_t row, int16_t col, int notches) {
    // The direction travels as a signed byte in the high half of the buttons word: one notch up is
    // 0xFF00 and one down 0x0100, with the held buttons in the low half. Each notch is an item of
    // its own, and 0 notches queue nothing.
    int8_t step = notches < 0 ? -1 : 1;
    for (int i = 0; i < (notches < 0 ? -notches : notches); ++i)
        pace(m, mouse_item(MOUSE_COND_WHEEL, static_cast<uint16_t>(m.dev.held | static_cast<uint8_t>(step) << 8), row,
                           col));
}

void resize_terminal(TestMachine& m, int16_t rows, int16_t cols) {
    m.dev.disprows = rows;
    m.dev.dispcols = cols;
    pace(m, InputItem{INPUT_RESIZE, 0, 0, 0, static_cast<uint16_t>(cols), static_cast<uint16_t>(rows)});
}

void pass_time(TestMachine& m, int64_t ms) {
    m.dev.skip(ms);
    if (m.dev.lastprogress >= 0) m.dev.lastprogress += ms;
}

void when_quiet(TestMachine& m, std::function<void()> step) {
    // The first step given to an empty queue starts the patience now, so time spent before it does
    // not count against it. It also replaces the -1 that the constructor set. With steps already
    // waiting, the count from the last one run goes on.
    if (m.dev.steps.empty()) m.dev.lastprogress = m.dev.clock;
    m.dev.steps.push_back(std::move(step));
}

size_t steps_left(const TestMachine& m) { return m.dev.steps.size(); }

bool is_quiet(const TestMachine& m) { return device_quiet(m.dev); }

int16_t run_until_quiet(TestMachine& m) {
    TestDevice& d = m.dev;
    int16_t closed = -1;
    int64_t since = d.clock;
    for (;;) {
        // Quiet is tested again after each step, because the step may have queued input that has
        // to be handled before the next step runs or the loop returns.
        if (device_quiet(d)) {
            // As the program would before it sleeps: steps and the caller
            // read what is on the screen now.
            pc_show();
            if (d.steps.empty()) return closed;
            run_step(d);
            since = d.clock;
            continue;
        }
        poll_input();
        if (event_pending()) {
            Event e;
            take_event(&e);
            dispatch_event(&e);
            // A later close overwrites an earlier one, and the loop goes on after it until the
            // program is quiet.
            if (e.msg == MSG_CLOSE) closed = e.wparam;
        }
        if (d.clock - since > d.patience_ms) give_up(d, "the program never became quiet (a capture held?)");
    }
}

uint8_t shown_char(const TestMachine& m, int row, int col) { return m.dev.char_at(row, col); }

uint8_t shown_attr(const TestMachine& m, int row, int col) { return m.dev.attr_at(row, col); }

namespace {

int run_end(const TestMachine& m, int col, int count) {
    // Gives the column one past the run, cut at the page's edge. On an 80-column page, column 75
    // with count 10 gives 85 and is cut to 80, and count -1 gives 80 directly.
    int end = count < 0 ? m.dev.cols : col + count;
    return end > m.dev.cols ? m.dev.cols : end;
}

std::string rect_rows(const Rect& rect, const std::function<std::string(int row, int col, int count)>& one) {
    std::string s;
    // Both edges of the rectangle are inclusive, hence the + 1: left 12 and right 21 make 10
    // cells. The break is added before each row but the first, so none trails at the end.
    for (int row = rect.top; row <= rect.bottom; ++row) {
        if (row > rect.top) s += '\n';
        s += one(row, rect.left, rect.right - rect.left + 1);
    }
    return s;
}

}  // namespace

std::string shown_text(const TestMachine& m, int row, int col, int count) { return m.dev.row_text(row, col, count); }

std::vector<uint8_t> shown_attrs(const TestMachine& m, int row, int col, int count) {
    std::vector<uint8_t> v;
    for (int c = col, end = run_end(m, col, count); c < end; ++c) v.push_back(m.dev.attr_at(row, c));
    return v;
}

std::string shown_text(const TestMachine& m, const Rect& rect) {
    return rect_rows(rect, [&](int row, int col, int count) { return shown_text(m, row, col, count); });
}

std::string shown_attr_map(const TestMachine& m, int row, int col, int count, std::initializer_list<AttrMark> legend) {
    std::string s;
    for (uint8_t a : shown_attrs(m, row, col, count)) {
        char mark = '?';
        // The search does not stop at a match, so if the legend lists an attribute twice, the
        // later mark wins.
        for (const AttrMark& l : legend)
            if (l.attr == a) mark = l.mark;
        s += mark;
    }
    return s;
}

std::string shown_attr_map(const TestMachine& m, const Rect& rect, std::initializer_list<AttrMark> legend) {
    return rect_rows(rect, [&](int row, int col, int count) { return shown_attr_map(m, row, col, count, legend); });
}

std::string shown_screen(const TestMachine& m) { return m.dev.screen_text(); }

std::string shown_text_utf8(const TestMachine& m, int row, int col, int count) {
    return row_utf8(m.dev, row, col, count);
}

// Row by row, so the rows join with '\n' and not its code page 437 glyph.
std::string shown_text_utf8(const TestMachine& m, const Rect& rect) {
    return rect_rows(rect, [&](int row, int col, int count) { return shown_text_utf8(m, row, col, count); });
}

std::string shown_screen_utf8(const TestMachine& m) {
    // Rect edges are inclusive, so a page of 25 by 80 becomes {0, 0, 24, 79}.
    Rect all{0, 0, static_cast<int16_t>(m.dev.rows - 1), static_cast<int16_t>(m.dev.cols - 1)};
    return shown_text_utf8(m, all);
}

Point find_text(const TestMachine& m, std::string_view text) { return find_text_from(m, 0, text); }

int bells(const TestMachine& m) { return m.dev.bells; }

}  // namespace velm
