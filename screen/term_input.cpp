// Terminal input decoder. See term_input.h for the contract.
//
// Every step looks at the pending bytes from their first byte and either
// finishes one key or mouse report, asks for more, or drops a whole
// sequence. A byte that cannot belong to the sequence in progress (a
// control byte or Esc inside a CSI) ends it: the broken part is dropped and
// the byte is decoded afresh, so one lost byte never swallows later keys.
#include "screen/term_input.h"
#include "screen/keys.h"

#include <algorithm>

#include "screen/cp437.h"
#include "screen/pc.h"

namespace velm {

namespace {

constexpr uint8_t ESC = 0x1B;

constexpr uint16_t KEY_ESC = 0x011B;
constexpr uint16_t KEY_ENTER = 0x1C0D;
constexpr uint16_t KEY_TAB = 0x0F09;
constexpr uint16_t KEY_BACKTAB = 0x0F00;
constexpr uint16_t KEY_BACKSPACE = 0x0E08;
constexpr uint16_t KEY_KP5 = 0x4C35;


// The key word of each byte below 80h typed on its own (0 for Esc, which
// needs the wait, and for nothing else).
constexpr std::array<uint16_t, 128> make_byte_keys() {
    std::array<uint16_t, 128> k{};
    auto put = [&k](char c, uint8_t scan) { k[static_cast<uint8_t>(c)] = static_cast<uint16_t>(scan << 8 | static_cast<uint8_t>(c)); };
    for (int i = 0; i < 26; ++i) {
        put(static_cast<char>('a' + i), LETTER_SCANS[i]);
        put(static_cast<char>('A' + i), LETTER_SCANS[i]);
        k[1 + i] = static_cast<uint16_t>(LETTER_SCANS[i] << 8 | (1 + i));  // Ctrl+letter
    }
    const char* digits = "1234567890";
    const char* shifted = "!@#$%^&*()";
    for (int i = 0; i < 10; ++i) {
        put(digits[i], static_cast<uint8_t>(0x02 + i));
        put(shifted[i], static_cast<uint8_t>(0x02 + i));
    }
    const char* punct = "-_=+[{]};:'\"`~\\|,<.>/?";
    const uint8_t punctscan[] = {0x0C, 0x0C, 0x0D, 0x0D, 0x1A, 0x1A, 0x1B, 0x1B, 0x27, 0x27, 0x28,
                                 0x28, 0x29, 0x29, 0x2B, 0x2B, 0x33, 0x33, 0x34, 0x34, 0x35, 0x35};
    for (int i = 0; punct[i]; ++i) put(punct[i], punctscan[i]);
    put(' ', 0x39);
    k[0x00] = 0x0300;          // Ctrl+Space / Ctrl+2
    k[0x08] = KEY_BACKSPACE;   // ^H: Backspace on terminals whose erase key is ^H
    k[0x09] = KEY_TAB;
    k[0x0A] = KEY_ENTER;       // keypad Enter in a tmux pane, Ctrl+J, Ctrl+Enter
    k[0x0D] = KEY_ENTER;
    k[0x1B] = 0;
    k[0x1C] = 0x2B1C;
    k[0x1D] = 0x1B1D;
    k[0x1E] = 0x071E;
    k[0x1F] = 0x0C1F;
    k[0x7F] = KEY_BACKSPACE;
    return k;
}
constexpr std::array<uint16_t, 128> BYTE_KEYS = make_byte_keys();

// The gray editing and cursor keys.
enum Gray { G_UP, G_DOWN, G_RIGHT, G_LEFT, G_HOME, G_END, G_PGUP, G_PGDN, G_INS, G_DEL, G_COUNT };
constexpr std::array<uint16_t, G_COUNT> GRAY_PLAIN = {0x4800, 0x5000, 0x4D00, 0x4B00, 0x4700,
                                                      0x4F00, 0x4900, 0x5100, 0x5200, 0x5300};
// Ctrl+key; 0 where AH=00h gives no word.
constexpr std::array<uint16_t, G_COUNT> GRAY_CTRL = {0, 0, 0x7400, 0x7300, 0x7700, 0x7500, 0x8400, 0x7600, 0, 0};

// Modifier bits, as in the terminal's parameter minus one.
constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4;

uint16_t gray_key(int g, int mod) {
    if (mod & MOD_ALT) return 0;
    if (mod & MOD_CTRL) return GRAY_CTRL[g];
    return GRAY_PLAIN[g];  // Shift+gray key is the plain word
}

// F1-F10 (f = 0..9); F11 and F12 have no AH=00h word.
uint16_t function_key(int f, int mod) {
    if (f < 0 || f > 9) return 0;
    uint16_t base = 0x3B00;
    if (mod & MOD_ALT) base = 0x6800;
    else if (mod & MOD_CTRL) base = 0x5E00;
    else if (mod & MOD_SHIFT) base = 0x5400;
    return static_cast<uint16_t>(base + (f << 8));
}

enum StepKind { STEP_DONE, STEP_MORE, STEP_DROP };

struct Step {
    StepKind kind;
    size_t used;
    int count = 0;
    std::array<InputItem, 4> items{};
};

Step more() { return Step{STEP_MORE, 0}; }
Step drop(size_t used) { return Step{STEP_DROP, used}; }

Step done(size_t used, uint16_t word) {
    Step s{STEP_DONE, used};
    if (word) {
        s.items[0].kind = INPUT_KEY;
        s.items[0].key = word;
        s.count = 1;
    }
    return s;
}

void add_mouse(Step& s, uint16_t cond, uint16_t buttons, int row, int col) {
    InputItem& it = s.items[s.count++];
    it.kind = INPUT_MOUSE;
    it.cond = cond;
    it.buttons = buttons;
    it.x = static_cast<uint16_t>(col * 8);
    it.y = static_cast<uint16_t>(row * 8);
}

enum MouseAction { M_PRESS, M_RELEASE, M_MOTION };

// One mouse report; button 0 left, 1 middle, 2 right, -1 every held button.
// A move to a new cell goes first as its own call, since the driver's
// handler takes one condition per call.
Step mouse_report(TermInput& in, size_t used, MouseAction act, int button, int x, int y) {
    static constexpr uint16_t BIT[3] = {0x01, 0x04, 0x02};
    static constexpr uint16_t DOWN[3] = {0x02, 0x20, 0x08};
    static constexpr uint16_t UP[3] = {0x04, 0x40, 0x10};
    int col = std::clamp(x - 1 - in.left, 0, in.cols - 1), row = std::clamp(y - 1 - in.top, 0, in.rows - 1);
    Step s{STEP_DONE, used};
    bool moved = row != in.mouserow || col != in.mousecol;
    in.mouserow = static_cast<int16_t>(row);
    in.mousecol = static_cast<int16_t>(col);
    if (moved) add_mouse(s, 0x01, in.held, row, col);
    if (act == M_PRESS && button >= 0) {
        in.held |= BIT[button];
        add_mouse(s, DOWN[button], in.held, row, col);
    } else if (act == M_RELEASE) {
        for (int b = 0; b < 3; ++b) {
            if (button >= 0 ? b != button : !(in.held & BIT[b])) continue;
            in.held &= static_cast<uint16_t>(~BIT[b]);
            add_mouse(s, UP[b], in.held, row, col);
        }
    }
    return s;
}

// Mouse button code (X10 and urxvt use it minus 32, SGR as it is).
Step mouse_code(TermInput& in, size_t used, int code, bool release, int x, int y) {
    if (code & (64 | 128)) return drop(used);  // wheel and extra buttons
    int b = code & 3;
    static constexpr int BUTTON[4] = {0, 1, 2, -1};  // X order: left, middle, right, none
    if (code & 32) return mouse_report(in, used, M_MOTION, -1, x, y);
    if (release || b == 3) return mouse_report(in, used, M_RELEASE, release ? BUTTON[b] : -1, x, y);
    return mouse_report(in, used, M_PRESS, BUTTON[b], x, y);
}

// Bytes of a UTF-8 sequence with this lead byte, 0 for a byte that cannot lead.
size_t utf8_length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// A UTF-8 character at p: done (its CP437 code, or nothing), more, or drop.
Step utf8_char(const uint8_t* p, size_t n, size_t skip) {
    size_t len = utf8_length(p[0]);
    if (len == 0) return drop(skip + 1);
    char32_t cp = p[0] & (0xFF >> (len + 1));
    for (size_t i = 1; i < len; ++i) {
        if (i >= n) return more();
        if ((p[i] & 0xC0) != 0x80) return drop(skip + i);
        cp = cp << 6 | (p[i] & 0x3F);
    }
    static constexpr char32_t MIN[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < MIN[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return drop(skip + len);
    if (skip) return drop(skip + len);  // Alt with a non-ASCII key: no BIOS word
    int code = cp437_from_unicode(cp);
    if (code < 0) return drop(len);
    return done(len, static_cast<uint16_t>(code));
}

bool numlock(uint8_t shift) { return (shift & SHIFT_NUMLOCK) != 0; }

// Keypad keys in application mode: ESC O p..y and n.
uint16_t keypad_digit(uint8_t final, uint8_t shift) {
    static constexpr uint8_t SCAN[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    static constexpr int GRAY[10] = {G_INS, G_END, G_DOWN, G_PGDN, G_LEFT, -1, G_RIGHT, G_HOME, G_UP, G_PGUP};
    int d = final - 'p';
    if (numlock(shift)) return static_cast<uint16_t>(SCAN[d] << 8 | ('0' + d));
    return GRAY[d] < 0 ? 0 : GRAY_PLAIN[GRAY[d]];
}

// The key of a final byte shared by CSI and SS3 forms (arrows, Home, End,
// keypad 5, F1-F4); -1 when the final means nothing there.
int cursor_final(uint8_t final, int mod, uint8_t shift) {
    switch (final) {
    case 'A': return gray_key(G_UP, mod);
    case 'B': return gray_key(G_DOWN, mod);
    case 'C': return gray_key(G_RIGHT, mod);
    case 'D': return gray_key(G_LEFT, mod);
    case 'H': return gray_key(G_HOME, mod);
    case 'F': return gray_key(G_END, mod);
    case 'E':
    case 'G': return numlock(shift) ? KEY_KP5 : 0;
    default: return -1;
    }
}

struct Params {
    int n = 0;
    std::array<int, 4> v{};
};

// Splits "1;5" into numbers; false for forms no key uses (sub-parameters, too many).
bool parse_params(const uint8_t* p, size_t n, Params& out) {
    if (n == 0) return true;
    out.n = 1;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] == ';') {
            if (out.n == static_cast<int>(out.v.size())) return false;
            ++out.n;
        } else if (p[i] >= '0' && p[i] <= '9') {
            int& v = out.v[out.n - 1];
            v = std::min(v * 10 + (p[i] - '0'), 100000);
        } else {
            return false;
        }
    }
    return true;
}

// The modifier bits of a key report: ESC[1;mX, ESC[n;m~, or old ESC[mX.
int modifier(const Params& ps, bool single_is_mod) {
    int m = 1;
    if (ps.n >= 2) m = ps.v[1];
    else if (single_is_mod && ps.n == 1 && ps.v[0] > 1) m = ps.v[0];
    return std::max(m - 1, 0) & 7;
}

uint16_t tilde_key(int code, int mod) {
    switch (code) {
    case 1: case 7: return gray_key(G_HOME, mod);
    case 4: case 8: return gray_key(G_END, mod);
    case 2: return gray_key(G_INS, mod);
    case 3: return gray_key(G_DEL, mod);
    case 5: return gray_key(G_PGUP, mod);
    case 6: return gray_key(G_PGDN, mod);
    case 11: case 12: case 13: case 14: case 15: return function_key(code - 11, mod);
    case 17: case 18: case 19: case 20: case 21: return function_key(code - 12, mod);
    // The Linux console's Shift+F3-F10 (F13-F20).
    case 25: case 26: return function_key(code - 23, MOD_SHIFT);
    case 28: case 29: return function_key(code - 24, MOD_SHIFT);
    case 31: case 32: case 33: case 34: return function_key(code - 25, MOD_SHIFT);
    default: return 0;  // F11, F12, paste markers, unknown
    }
}

// ESC [ ... : p[0] is Esc, p[1] '['.
Step csi(TermInput& in, const uint8_t* p, size_t n, uint8_t shift) {
    if (n < 3) return more();
    if (p[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
        if (n < 4) return more();
        if (p[3] >= 'A' && p[3] <= 'E') return done(4, function_key(p[3] - 'A', 0));
        return (p[3] >= 0x20 && p[3] < 0x7F) ? drop(4) : drop(3);
    }
    if (p[2] == 'M') {  // X10 mouse: three bytes follow, each plus 32
        if (n < 6) return more();
        if (p[3] < 32 || p[4] < 33 || p[5] < 33) return drop(6);
        int code = p[3] - 32;
        return mouse_code(in, 6, code, false, p[4] - 32, p[5] - 32);
    }
    size_t i = 2;
    uint8_t priv = 0;
    if (p[i] >= 0x3C && p[i] <= 0x3F) priv = p[i++];
    size_t pstart = i;
    while (i < n && p[i] >= 0x30 && p[i] <= 0x3F) ++i;
    size_t pend = i;
    while (i < n && p[i] >= 0x20 && p[i] <= 0x2F) ++i;
    if (i >= n) return more();
    uint8_t final = p[i];
    if (final < 0x40 || final > 0x7E) return drop(i);  // broken: decode that byte afresh
    size_t used = i + 1;
    if (pend != i) return drop(used);  // intermediates: no key has them
    Params ps;
    if (!parse_params(p + pstart, pend - pstart, ps)) return drop(used);
    if (priv == '<') {  // SGR mouse: ESC[<b;x;yM press or motion, m release
        if ((final != 'M' && final != 'm') || ps.n != 3) return drop(used);
        return mouse_code(in, used, ps.v[0], final == 'm', ps.v[1], ps.v[2]);
    }
    if (priv) return drop(used);  // replies to queries, private forms
    if (final == 'M' && ps.n == 3) {  // urxvt mouse: code plus 32 in decimal
        if (ps.v[0] < 32) return drop(used);
        return mouse_code(in, used, ps.v[0] - 32, false, ps.v[1], ps.v[2]);
    }
    int c = cursor_final(final, modifier(ps, true), shift);
    if (c >= 0) return done(used, static_cast<uint16_t>(c));
    switch (final) {
    case 'P': case 'Q': case 'R': case 'S':
        // Modified F1-F4: ESC[1;mP. A bare ESC[P is not a key.
        if (ps.n == 0 || ps.v[0] != 1) return drop(used);
        return done(used, function_key(final - 'P', modifier(ps, false)));
    case 'Z': return done(used, KEY_BACKTAB);
    case 'a': return done(used, GRAY_PLAIN[G_UP]);  // rxvt Shift+arrows
    case 'b': return done(used, GRAY_PLAIN[G_DOWN]);
    case 'c': return done(used, GRAY_PLAIN[G_RIGHT]);
    case 'd': return done(used, GRAY_PLAIN[G_LEFT]);
    case '~':
        if (ps.n == 0) return drop(used);
        return done(used, tilde_key(ps.v[0], modifier(ps, false)));
    default: return drop(used);
    }
}

// ESC O ...: p[0] is Esc, p[1] 'O'. Old xterms put a modifier before the final.
Step ss3(TermInput& in, const uint8_t* p, size_t n, uint8_t shift) {
    size_t i = 2;
    while (i < n && ((p[i] >= '0' && p[i] <= '9') || p[i] == ';')) ++i;
    if (i >= n) return more();
    uint8_t final = p[i];
    if (final < 0x40 || final > 0x7E) return drop(i);
    size_t used = i + 1;
    Params ps;
    if (!parse_params(p + 2, i - 2, ps)) return drop(used);
    int mod = modifier(ps, true);
    int c = cursor_final(final, mod, shift);
    if (c >= 0) return done(used, static_cast<uint16_t>(c));
    if (final >= 'p' && final <= 'y') return done(used, keypad_digit(final, shift));
    if (in.linuxkeys) {
        switch (final) {  // the console's keypad / * - in application mode
        case 'Q': return done(used, 0x352F);
        case 'R': return done(used, 0x372A);
        case 'S': return done(used, 0x4A2D);
        default: break;
        }
    }
    switch (final) {
    case 'P': case 'Q': case 'R': case 'S': return done(used, function_key(final - 'P', mod));
    case 'M': return done(used, KEY_ENTER);
    case 'j': return done(used, 0x372A);
    case 'k': case 'l': return done(used, 0x4E2B);
    case 'm': return done(used, 0x4A2D);
    case 'o': return done(used, 0x352F);
    case 'n': return done(used, numlock(shift) ? 0x532E : 0x5300);
    case 'X': return done(used, 0x0D3D);  // keypad =
    case 'c': return done(used, 0x7400);  // rxvt Ctrl+Right / Ctrl+Left
    case 'd': return done(used, 0x7300);
    default: return drop(used);
    }
}

// Alt+key as Esc followed by the key.
Step alt_key(const uint8_t* p, size_t n) {
    uint8_t c = p[1];
    if (c >= 'a' && c <= 'z') return done(2, static_cast<uint16_t>(LETTER_SCANS[c - 'a'] << 8));
    if (c >= 'A' && c <= 'Z') return done(2, static_cast<uint16_t>(LETTER_SCANS[c - 'A'] << 8));
    if (c >= '1' && c <= '9') return done(2, static_cast<uint16_t>((0x78 + c - '1') << 8));
    if (c == '0') return done(2, 0x8100);
    if (c == '-') return done(2, 0x8200);
    if (c == '=') return done(2, 0x8300);
    if (c == '\t') return done(2, KEY_BACKTAB);  // the Linux console's Shift+Tab
    if (c >= 0x80) return utf8_char(p + 1, n - 1, 1);
    return drop(2);  // Alt with punctuation, Backspace, Enter, controls: no word
}

Step step(TermInput& in, const uint8_t* p, size_t n, uint8_t shift) {
    uint8_t b = p[0];
    if (b == ESC) {
        if (n < 2) return more();
        if (p[1] == ESC) return done(1, KEY_ESC);  // Esc, then a new sequence
        if (p[1] == '[') return csi(in, p, n, shift);
        if (p[1] == 'O') return ss3(in, p, n, shift);
        return alt_key(p, n);
    }
    if (b >= 0x80) return utf8_char(p, n, 0);
    return done(1, BYTE_KEYS[b]);
}

void emit(const Step& s, std::vector<InputItem>& out) {
    for (int i = 0; i < s.count; ++i) out.push_back(s.items[i]);
}

}  // namespace

void term_input_feed(TermInput& in, const uint8_t* bytes, size_t n, uint8_t shift,
                     std::vector<InputItem>& out) {
    size_t i = 0;
    while (i < n) {
        if (in.skipping) {
            // The tail of an overlong sequence: up to its final byte.
            uint8_t b = bytes[i];
            if (b >= 0x20 && b <= 0x3F) { ++i; continue; }
            in.skipping = false;
            if (b >= 0x40 && b <= 0x7E) ++i;
            continue;
        }
        // Take bytes one at a time into the pending sequence, so a sequence
        // split across reads decodes exactly as a whole one.
        in.pending[in.npending++] = bytes[i++];
        while (in.npending > 0) {
            Step s = step(in, in.pending.data(), in.npending, shift);
            if (s.kind == STEP_MORE) {
                if (in.npending == in.pending.size()) {
                    in.npending = 0;
                    in.skipping = true;
                }
                break;
            }
            if (s.kind == STEP_DONE) emit(s, out);
            size_t used = std::max<size_t>(s.used, 1);
            std::copy(in.pending.begin() + used, in.pending.begin() + in.npending, in.pending.begin());
            in.npending -= used;
        }
    }
}

void term_input_quiet(TermInput& in, int64_t quiet_ms, uint8_t, std::vector<InputItem>& out) {
    if (quiet_ms < TERM_ESC_WAIT_MS) return;
    // A sequence cut off in its overlong tail is over too: the next key the
    // player types must not be taken for its final byte.
    in.skipping = false;
    if (in.npending == 0) return;
    const uint8_t* p = in.pending.data();
    uint16_t word = 0;
    if (in.npending == 1 && p[0] == ESC) word = KEY_ESC;
    else if (in.npending == 2 && p[0] == ESC && p[1] == 'O') word = 0x1800;  // Alt+O
    // Anything else unfinished (ESC [ alone is Alt+[, which has no word) is dropped.
    in.npending = 0;
    if (word) {
        InputItem it{};
        it.kind = INPUT_KEY;
        it.key = word;
        out.push_back(it);
    }
}

}  // namespace velm
