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
#include <cctype>
#include <string_view>

#include "screen/cp437.h"
#include "screen/mouse.h"
#include "screen/pc.h"

namespace velm {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t BEL = 0x07;

constexpr uint16_t KEY_KP5 = 0x4C35;

// The key word of each byte below 80h typed on its own (0 for Esc, which
// needs the wait, and for nothing else).
constexpr std::array<uint16_t, 128> make_byte_keys() {
    std::array<uint16_t, 128> k{};
    auto put = [&k](char c, uint8_t scan) { k[static_cast<uint8_t>(c)] = make_key(scan, static_cast<uint8_t>(c)); };
    for (int i = 0; i < 26; ++i) {
        put(static_cast<char>('a' + i), LETTER_SCANS[i]);
        put(static_cast<char>('A' + i), LETTER_SCANS[i]);
        k[1 + i] = make_key(LETTER_SCANS[i], static_cast<uint8_t>(1 + i));  // Ctrl+letter
    }
    for (int i = 0; i < 10; ++i) {
        put(DIGIT_ROW[i], static_cast<uint8_t>(SCAN_DIGIT_1 + i));
        put(SHIFTED_DIGIT_ROW[i], static_cast<uint8_t>(SCAN_DIGIT_1 + i));
    }
    for (const PunctKey& p : PUNCT_KEYS) {
        put(p.plain, p.scan);
        put(p.shifted, p.scan);
    }
    k[' '] = KEY_SPACE;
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
constexpr std::array<uint16_t, G_COUNT> GRAY_PLAIN = {KEY_UP,   KEY_DOWN, KEY_RIGHT, KEY_LEFT,   KEY_HOME,
                                                      KEY_END,  KEY_PGUP, KEY_PGDN,  KEY_INSERT, KEY_DELETE};
// Ctrl+key; 0 where AH=00h gives no word.
constexpr std::array<uint16_t, G_COUNT> GRAY_CTRL = {0, 0, KEY_CTRL_RIGHT, KEY_CTRL_LEFT, 0x7700, 0x7500, 0x8400, 0x7600,
                                                     0, 0};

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
    uint16_t base = KEY_F1;
    if (mod & MOD_ALT) base = 0x6800;
    else if (mod & MOD_CTRL) base = 0x5E00;
    else if (mod & MOD_SHIFT) base = 0x5400;
    return static_cast<uint16_t>(base + (f << 8));
}

enum StepKind { STEP_DONE, STEP_MORE, STEP_DROP, STEP_STRING, STEP_PASTE };  // a control string, a paste begins

struct Step {
    StepKind kind;
    size_t used;
    int count = 0;
    std::array<InputItem, 4> items{};
};

Step more() { return Step{STEP_MORE, 0}; }
Step drop(size_t used) { return Step{STEP_DROP, used}; }

// A key whose word says its character, if any (key_word_char).
Step done(size_t used, uint16_t word) {
    Step s{STEP_DONE, used};
    if (word) {
        s.items[0].kind = INPUT_KEY;
        s.items[0].key = word;
        s.items[0].ch = key_word_char(word);
        s.count = 1;
    }
    return s;
}

void add_mouse(Step& s, uint16_t cond, uint16_t buttons, int row, int col) {
    InputItem& it = s.items[s.count++];
    it.kind = INPUT_MOUSE;
    it.cond = cond;
    it.buttons = buttons;
    it.x = static_cast<uint16_t>(col * MOUSE_CELL_PIXELS);
    it.y = static_cast<uint16_t>(row * MOUSE_CELL_PIXELS);
}

enum MouseAction { M_PRESS, M_RELEASE, M_MOTION };

// One mouse report; button 0 left, 1 middle, 2 right, -1 every held button.
// A move to a new cell goes first as its own call, since the driver's
// handler takes one condition per call.
Step mouse_report(TermInput& in, size_t used, MouseAction act, int button, int x, int y) {
    static constexpr uint16_t BIT[3] = {MOUSE_BUTTON_LEFT, MOUSE_BUTTON_MIDDLE, MOUSE_BUTTON_RIGHT};
    static constexpr uint16_t DOWN[3] = {MOUSE_COND_LEFT_DOWN, MOUSE_COND_MIDDLE_DOWN, MOUSE_COND_RIGHT_DOWN};
    static constexpr uint16_t UP[3] = {MOUSE_COND_LEFT_UP, MOUSE_COND_MIDDLE_UP, MOUSE_COND_RIGHT_UP};
    int col = std::clamp(x - 1 - in.left, 0, in.cols - 1), row = std::clamp(y - 1 - in.top, 0, in.rows - 1);
    Step s{STEP_DONE, used};
    bool moved = row != in.mouserow || col != in.mousecol;
    in.mouserow = static_cast<int16_t>(row);
    in.mousecol = static_cast<int16_t>(col);
    if (moved) add_mouse(s, MOUSE_COND_MOVE, in.held, row, col);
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

// A wheel notch (delta -1 up, 1 down): one driver call at the pointer's
// cell with the notches in the high byte of the button word, as wheel
// drivers report it. The pointer's cell is not taken as a move.
Step wheel_report(TermInput& in, size_t used, int delta, int x, int y) {
    int col = std::clamp(x - 1 - in.left, 0, in.cols - 1), row = std::clamp(y - 1 - in.top, 0, in.rows - 1);
    Step s{STEP_DONE, used};
    add_mouse(s, MOUSE_COND_WHEEL, static_cast<uint16_t>(in.held | (static_cast<uint8_t>(delta) << 8)), row, col);
    return s;
}

// Mouse button code (X10 and urxvt use it minus 32, SGR as it is).
Step mouse_code(TermInput& in, size_t used, int code, bool release, int x, int y) {
    // Buttons 64 and 65 are the wheel's up and down; 66 and 67 (sideways)
    // and the extra buttons from 128 are dropped.
    if ((code & (128 | 64 | 32 | 2)) == 64)
        return release ? drop(used) : wheel_report(in, used, (code & 1) ? 1 : -1, x, y);
    if (code & (64 | 128)) return drop(used);
    int b = code & 3;
    static constexpr int BUTTON[4] = {0, 1, 2, -1};  // X order: left, middle, right, none
    if (code & 32) return mouse_report(in, used, M_MOTION, -1, x, y);
    if (release || b == 3) return mouse_report(in, used, M_RELEASE, release ? BUTTON[b] : -1, x, y);
    return mouse_report(in, used, M_PRESS, BUTTON[b], x, y);
}

// A UTF-8 character at p: done (the character, with its CP437 code or
// KEY_NOCHAR for one code page 437 lacks), more, or drop. A C1 control is
// no character: KEY_NOCHAR alone, as before.
Step utf8_char(const uint8_t* p, size_t n, size_t skip) {
    Utf8Seq u = utf8_sequence(p, n);
    if (u.status == UTF8_MORE) return more();
    if (u.status == UTF8_BAD) return drop(skip + u.len);
    if (skip) return drop(skip + u.len);  // Alt with a non-ASCII key: no BIOS word
    int code = cp437_from_typed(u.ch);
    Step s = done(u.len, code < 0 ? KEY_NOCHAR : static_cast<uint16_t>(code));
    s.items[0].ch = u.ch < 0xA0 ? 0 : u.ch;
    return s;
}

bool numlock(uint8_t shift) { return (shift & SHIFT_NUMLOCK) != 0; }

// Keypad keys in application mode: ESC O p..y, digit d = final - 'p'.
uint16_t keypad_digit(int d, uint8_t shift) {
    static constexpr uint8_t SCAN[10] = {scan_of(KEY_INSERT), scan_of(KEY_END),  scan_of(KEY_DOWN),  scan_of(KEY_PGDN),
                                         scan_of(KEY_LEFT),   scan_of(KEY_KP5),  scan_of(KEY_RIGHT), scan_of(KEY_HOME),
                                         scan_of(KEY_UP),     scan_of(KEY_PGUP)};
    static constexpr int GRAY[10] = {G_INS, G_END, G_DOWN, G_PGDN, G_LEFT, -1, G_RIGHT, G_HOME, G_UP, G_PGUP};
    if (numlock(shift)) return static_cast<uint16_t>(SCAN[d] << 8 | ('0' + d));
    return GRAY[d] < 0 ? 0 : GRAY_PLAIN[GRAY[d]];
}

// The parameter forms a key's sequence comes in. A modifier parameter is
// one plus the modifier bits (2 to 16); terminals leave it out when no
// modifier is held, so 1 is no modifier parameter.
constexpr uint8_t FORM_BARE = 1;   // no parameters: ESC [ A; ESC [ n ~ with its number alone
constexpr uint8_t FORM_OLD = 2;    // the modifier alone: ESC [ 5 D, ESC O 5 D (old xterm)
constexpr uint8_t FORM_XTERM = 4;  // ESC [ 1 ; m A; ESC [ n ; m ~
constexpr uint8_t FORM_CURSOR = FORM_BARE | FORM_OLD | FORM_XTERM;

enum What : uint8_t {
    W_GRAY,         // gray key arg, modifiers apply
    W_FKEY,         // F1-F10, arg 0-9, modifiers apply
    W_FKEY_SHIFT,   // Shift+F1-F10 sent as a key of its own
    W_KP5,          // keypad 5: a word only with the emulated Num Lock
    W_KPDIGIT,      // keypad digit arg in application mode
    W_KPDOT,        // keypad . in application mode
    W_WORD,         // the word arg, whatever the state
    W_NONE,         // a key with no AH=00h word
};

// One key's sequence: its final byte (or its number before '~'), the
// parameter forms it comes in, and what it gives.
struct KeyForm {
    uint8_t id;
    uint8_t forms;
    What what;
    uint16_t arg;
};

// ESC [ ... final.
constexpr KeyForm CSI_KEYS[] = {
    {'A', FORM_CURSOR, W_GRAY, G_UP},
    {'B', FORM_CURSOR, W_GRAY, G_DOWN},
    {'C', FORM_CURSOR, W_GRAY, G_RIGHT},
    {'D', FORM_CURSOR, W_GRAY, G_LEFT},
    {'H', FORM_CURSOR, W_GRAY, G_HOME},
    {'F', FORM_CURSOR, W_GRAY, G_END},
    {'E', FORM_CURSOR, W_KP5, 0},     // xterm keypad 5
    {'G', FORM_BARE, W_KP5, 0},       // the Linux console's keypad 5
    {'P', FORM_XTERM, W_FKEY, 0},     // modified F1-F4 only: a bare ESC [ P is no key
    {'Q', FORM_XTERM, W_FKEY, 1},
    {'R', FORM_XTERM, W_FKEY, 2},
    {'S', FORM_XTERM, W_FKEY, 3},
    {'Z', FORM_BARE, W_WORD, KEY_SHIFTTAB},
    {'a', FORM_BARE, W_GRAY, G_UP},   // rxvt Shift+arrows
    {'b', FORM_BARE, W_GRAY, G_DOWN},
    {'c', FORM_BARE, W_GRAY, G_RIGHT},
    {'d', FORM_BARE, W_GRAY, G_LEFT},
};

// ESC [ n ~ and ESC [ n ; m ~.
constexpr KeyForm TILDE_KEYS[] = {
    {1, FORM_BARE | FORM_XTERM, W_GRAY, G_HOME},  // tmux and the Linux console
    {2, FORM_BARE | FORM_XTERM, W_GRAY, G_INS},
    {3, FORM_BARE | FORM_XTERM, W_GRAY, G_DEL},
    {4, FORM_BARE | FORM_XTERM, W_GRAY, G_END},   // tmux and the Linux console
    {5, FORM_BARE | FORM_XTERM, W_GRAY, G_PGUP},
    {6, FORM_BARE | FORM_XTERM, W_GRAY, G_PGDN},
    {7, FORM_BARE, W_GRAY, G_HOME},               // rxvt
    {8, FORM_BARE, W_GRAY, G_END},
    {11, FORM_BARE, W_FKEY, 0},                   // PuTTY and rxvt F1-F4
    {12, FORM_BARE, W_FKEY, 1},
    {13, FORM_BARE, W_FKEY, 2},
    {14, FORM_BARE, W_FKEY, 3},
    {15, FORM_BARE | FORM_XTERM, W_FKEY, 4},
    {17, FORM_BARE | FORM_XTERM, W_FKEY, 5},
    {18, FORM_BARE | FORM_XTERM, W_FKEY, 6},
    {19, FORM_BARE | FORM_XTERM, W_FKEY, 7},
    {20, FORM_BARE | FORM_XTERM, W_FKEY, 8},
    {21, FORM_BARE | FORM_XTERM, W_FKEY, 9},
    {23, FORM_BARE | FORM_XTERM, W_NONE, 0},      // F11
    {24, FORM_BARE | FORM_XTERM, W_NONE, 0},      // F12
    {25, FORM_BARE, W_FKEY_SHIFT, 2},             // the Linux console's Shift+F3-F10 (F13-F20)
    {26, FORM_BARE, W_FKEY_SHIFT, 3},
    {28, FORM_BARE, W_FKEY_SHIFT, 4},
    {29, FORM_BARE, W_FKEY_SHIFT, 5},
    {31, FORM_BARE, W_FKEY_SHIFT, 6},
    {32, FORM_BARE, W_FKEY_SHIFT, 7},
    {33, FORM_BARE, W_FKEY_SHIFT, 8},
    {34, FORM_BARE, W_FKEY_SHIFT, 9},
    {201, FORM_BARE, W_NONE, 0},                  // a paste's end marker with no paste begun
};

// ESC O ... final.
constexpr KeyForm SS3_KEYS[] = {
    {'A', FORM_BARE | FORM_OLD, W_GRAY, G_UP},  // cursor-key mode
    {'B', FORM_BARE | FORM_OLD, W_GRAY, G_DOWN},
    {'C', FORM_BARE | FORM_OLD, W_GRAY, G_RIGHT},
    {'D', FORM_BARE | FORM_OLD, W_GRAY, G_LEFT},
    {'H', FORM_BARE | FORM_OLD, W_GRAY, G_HOME},
    {'F', FORM_BARE | FORM_OLD, W_GRAY, G_END},
    {'E', FORM_BARE, W_KP5, 0},                 // tmux's keypad 5
    {'P', FORM_BARE | FORM_OLD, W_FKEY, 0},     // F1-F4
    {'Q', FORM_BARE | FORM_OLD, W_FKEY, 1},
    {'R', FORM_BARE | FORM_OLD, W_FKEY, 2},
    {'S', FORM_BARE | FORM_OLD, W_FKEY, 3},
    {'p', FORM_BARE, W_KPDIGIT, 0},             // the keypad in application mode
    {'q', FORM_BARE, W_KPDIGIT, 1},
    {'r', FORM_BARE, W_KPDIGIT, 2},
    {'s', FORM_BARE, W_KPDIGIT, 3},
    {'t', FORM_BARE, W_KPDIGIT, 4},
    {'u', FORM_BARE, W_KPDIGIT, 5},
    {'v', FORM_BARE, W_KPDIGIT, 6},
    {'w', FORM_BARE, W_KPDIGIT, 7},
    {'x', FORM_BARE, W_KPDIGIT, 8},
    {'y', FORM_BARE, W_KPDIGIT, 9},
    {'n', FORM_BARE, W_KPDOT, 0},
    {'M', FORM_BARE, W_WORD, KEY_ENTER},
    {'j', FORM_BARE, W_WORD, 0x372A},           // keypad *
    {'k', FORM_BARE, W_WORD, 0x4E2B},           // keypad +
    {'l', FORM_BARE, W_WORD, 0x4E2B},           // the Linux console's keypad +
    {'m', FORM_BARE, W_WORD, 0x4A2D},           // keypad -
    {'o', FORM_BARE, W_WORD, 0x352F},           // keypad /
    {'X', FORM_BARE, W_WORD, 0x0D3D},           // keypad =
    {'a', FORM_BARE, W_NONE, 0},                // rxvt Ctrl+Up, Ctrl+Down
    {'b', FORM_BARE, W_NONE, 0},
    {'c', FORM_BARE, W_WORD, 0x7400},           // rxvt Ctrl+Right, Ctrl+Left
    {'d', FORM_BARE, W_WORD, 0x7300},
};

// The Linux console's keypad / * - in application mode, in place of F2-F4.
constexpr KeyForm LINUX_SS3_KEYS[] = {
    {'Q', FORM_BARE, W_WORD, 0x352F},
    {'R', FORM_BARE, W_WORD, 0x372A},
    {'S', FORM_BARE, W_WORD, 0x4A2D},
};

template <size_t N>
const KeyForm* find_key(const KeyForm (&table)[N], int id) {
    for (const KeyForm& k : table)
        if (k.id == id) return &k;
    return nullptr;
}

bool modifier_ok(int m) { return m >= 2 && m <= 16; }

int modifier_bits(int m) { return (m - 1) & 7; }  // the Meta bit has no meaning here

// The modifier bits of a key's parameters after its number (if any), or -1
// when they are in none of the key's forms.
int form_modifier(const KeyForm& k, const int* v, int n, bool numbered) {
    if (n == 0) return (k.forms & FORM_BARE) ? 0 : -1;
    if (numbered) return n == 1 && (k.forms & FORM_XTERM) && modifier_ok(v[0]) ? modifier_bits(v[0]) : -1;
    if (n == 1) return (k.forms & FORM_OLD) && modifier_ok(v[0]) ? modifier_bits(v[0]) : -1;
    if (n == 2) return (k.forms & FORM_XTERM) && v[0] == 1 && modifier_ok(v[1]) ? modifier_bits(v[1]) : -1;
    return -1;
}

uint16_t key_word(const KeyForm& k, int mod, uint8_t shift) {
    switch (k.what) {
    case W_GRAY: return gray_key(k.arg, mod);
    case W_FKEY: return function_key(k.arg, mod);
    case W_FKEY_SHIFT: return function_key(k.arg, MOD_SHIFT);
    case W_KP5: return (mod & (MOD_ALT | MOD_CTRL)) || !numlock(shift) ? 0 : KEY_KP5;
    case W_KPDIGIT: return keypad_digit(k.arg, shift);
    case W_KPDOT: return numlock(shift) ? make_key(scan_of(KEY_DELETE), '.') : KEY_DELETE;
    case W_WORD: return k.arg;
    case W_NONE: return 0;
    }
    return 0;
}

// Done with the key's word when the parameters are in one of its forms;
// dropped whole otherwise.
Step key_step(const KeyForm* k, const int* v, int n, bool numbered, uint8_t shift, size_t used) {
    if (!k) return drop(used);
    int mod = form_modifier(*k, v, n, numbered);
    if (mod < 0) return drop(used);
    return done(used, key_word(*k, mod, shift));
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
    if (final == '~') {
        if (ps.n == 0) return drop(used);
        if (ps.n == 1 && ps.v[0] == 200) return Step{STEP_PASTE, used};
        return key_step(find_key(TILDE_KEYS, ps.v[0]), ps.v.data() + 1, ps.n - 1, true, shift, used);
    }
    return key_step(find_key(CSI_KEYS, final), ps.v.data(), ps.n, false, shift, used);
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
    const KeyForm* k = in.linuxkeys ? find_key(LINUX_SS3_KEYS, final) : nullptr;
    if (!k) k = find_key(SS3_KEYS, final);
    return key_step(k, ps.v.data(), ps.n, false, shift, used);
}

// The second byte of a control string's introducer: DCS, SOS, OSC, PM, APC.
bool string_introducer(uint8_t c) { return c == 'P' || c == 'X' || c == ']' || c == '^' || c == '_'; }

// Alt+key as Esc followed by the key.
Step alt_key(const uint8_t* p, size_t n) {
    uint8_t c = p[1];
    if (c >= 'a' && c <= 'z') return done(2, static_cast<uint16_t>(LETTER_SCANS[c - 'a'] << 8));
    if (c >= 'A' && c <= 'Z') return done(2, static_cast<uint16_t>(LETTER_SCANS[c - 'A'] << 8));
    if (c >= '1' && c <= '9') return done(2, static_cast<uint16_t>((0x78 + c - '1') << 8));
    if (c == '0') return done(2, 0x8100);
    if (c == '-') return done(2, 0x8200);
    if (c == '=') return done(2, 0x8300);
    if (c == '\t') return done(2, KEY_SHIFTTAB);  // the Linux console's Shift+Tab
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
        if (string_introducer(p[1])) return Step{STEP_STRING, 2};
        return alt_key(p, n);
    }
    if (b >= 0x80) return utf8_char(p, n, 0);
    return done(1, BYTE_KEYS[b]);
}

void emit(const Step& s, std::vector<InputItem>& out) {
    for (int i = 0; i < s.count; ++i) out.push_back(s.items[i]);
}

void begin_string(TermInput& in, uint8_t introducer) {
    in.string = introducer;
    in.stringesc = false;
    in.stringlen = 0;
    in.stringhead.clear();
}

// A control string that ended: the answers to the device's own queries.
// DECRQSS for the cursor style answers "1$r<Ps> q" (0$r: not known); a
// palette colour comes as "4;<index>;rgb:..."; the cursor colour as
// "12;rgb:<r>/<g>/<b>", one to four hex digits each, kept only in that form
// since it is sent back to the terminal.
bool rgb_colour_form(std::string_view s) {
    if (s.substr(0, 4) != "rgb:") return false;
    s.remove_prefix(4);
    for (int part = 0; part < 3; ++part) {
        size_t n = 0;
        while (n < s.size() && n < 5 && std::isxdigit(static_cast<unsigned char>(s[n]))) ++n;
        if (n < 1 || n > 4) return false;
        s.remove_prefix(n);
        if (part < 2) {
            if (s.empty() || s[0] != '/') return false;
            s.remove_prefix(1);
        }
    }
    return s.empty();
}

void take_answer(TermInput& in) {
    const std::string& h = in.stringhead;
    if (in.string == 'P' && h.size() == 6 && h.compare(0, 3, "1$r") == 0 && h[3] >= '0' && h[3] <= '6' &&
        h.compare(4, 2, " q") == 0)
        in.cursorstyle = static_cast<int8_t>(h[3] - '0');
    else if (in.string == 'P' && h.size() == 5 && h.compare(0, 3, "1$r") == 0 && h.compare(3, 2, " q") == 0)
        in.cursorstyle = 0;  // an empty style is the default one
    if (in.string == ']' && h.compare(0, 2, "4;") == 0 && h.find(";rgb:") != std::string::npos)
        in.paletteanswered = true;
    if (in.string == ']' && h.compare(0, 3, "12;") == 0 && rgb_colour_form(std::string_view(h).substr(3)))
        in.cursorcolour = h.substr(3);
}

void feed_byte(TermInput& in, uint8_t b, uint8_t shift, std::vector<InputItem>& out);

// Takes a byte into the pending sequence and decodes what is complete. Bytes
// go in one at a time, so a sequence split across reads decodes exactly as a
// whole one.
void pend_byte(TermInput& in, uint8_t b, uint8_t shift, std::vector<InputItem>& out) {
    in.pending[in.npending++] = b;
    while (in.npending > 0) {
        Step s = step(in, in.pending.data(), in.npending, shift);
        if (s.kind == STEP_MORE) {
            if (in.npending == in.pending.size()) {
                in.npending = 0;
                in.skipping = true;
            }
            return;
        }
        if (s.kind == STEP_DONE) emit(s, out);
        size_t used = std::max<size_t>(s.used, 1);
        uint8_t introducer = s.kind == STEP_STRING ? in.pending[1] : 0;
        std::copy(in.pending.begin() + used, in.pending.begin() + in.npending, in.pending.begin());
        in.npending -= used;
        if (s.kind == STEP_STRING || s.kind == STEP_PASTE) {
            // Whatever is pending behind the introducer is the string's (or paste's) own.
            std::array<uint8_t, TERM_SEQ_MAX> rest;
            size_t nrest = in.npending;
            std::copy(in.pending.begin(), in.pending.begin() + nrest, rest.begin());
            in.npending = 0;
            if (s.kind == STEP_STRING) {
                begin_string(in, introducer);
            } else {
                in.pasting = true;
                in.pasteend = 0;
                in.paste = PasteText{};
            }
            for (size_t i = 0; i < nrest; ++i) feed_byte(in, rest[i], shift, out);
            return;
        }
    }
}

// A byte of a control string: false when it is not the string's and must
// be decoded as input of its own.
bool string_byte(TermInput& in, uint8_t b, uint8_t shift, std::vector<InputItem>& out) {
    if (in.stringesc) {
        if (b == '\\') take_answer(in);
        begin_string(in, 0);
        if (b == '\\') return true;  // ST
        // Any other Esc ends the string and starts a sequence: keys are not lost.
        pend_byte(in, ESC, shift, out);
        return false;
    }
    if (b == ESC) {
        in.stringesc = true;
        return true;
    }
    if (b == BEL && in.string == ']') {
        take_answer(in);
        begin_string(in, 0);
        return true;
    }
    if (in.stringhead.size() < TERM_ANSWER_MAX) in.stringhead.push_back(static_cast<char>(b));
    if (++in.stringlen <= TERM_STRING_MAX) return true;
    begin_string(in, 0);  // too long to be an answer: given up
    return false;
}

constexpr char PASTE_END[] = "\x1b[201~";
constexpr int PASTE_END_LEN = sizeof PASTE_END - 1;

// A byte of a paste: text, or part of the end marker. The paste's content
// is not escaped, so a broken marker is text (its Esc a control, left out).
void paste_byte(TermInput& in, uint8_t b, std::vector<InputItem>& out) {
    if (b == static_cast<uint8_t>(PASTE_END[in.pasteend])) {
        if (++in.pasteend < PASTE_END_LEN) return;
        paste_end(in.paste);
        InputItem it{};
        it.kind = INPUT_PASTE;
        it.cond = in.paste.lacked ? 1 : 0;
        out.push_back(it);
        in.pastes.push_back(std::move(in.paste));
        in.paste = PasteText{};
        in.pasting = false;
        in.pasteend = 0;
        return;
    }
    for (int i = 1; i < in.pasteend; ++i) paste_add(in.paste, static_cast<uint8_t>(PASTE_END[i]));
    in.pasteend = 0;
    if (b == ESC) {
        in.pasteend = 1;
        return;
    }
    paste_add(in.paste, b);
}

void feed_byte(TermInput& in, uint8_t b, uint8_t shift, std::vector<InputItem>& out) {
    if (in.pasting) {
        paste_byte(in, b, out);
        return;
    }
    if (in.string && string_byte(in, b, shift, out)) return;
    if (in.skipping) {
        // The tail of an overlong sequence: up to its final byte.
        if (b >= 0x20 && b <= 0x3F) return;
        in.skipping = false;
        if (b >= 0x40 && b <= 0x7E) return;
    }
    pend_byte(in, b, shift, out);
}

}  // namespace

void term_input_feed(TermInput& in, const uint8_t* bytes, size_t n, uint8_t shift,
                     std::vector<InputItem>& out) {
    for (size_t i = 0; i < n; ++i) feed_byte(in, bytes[i], shift, out);
}

void term_input_quiet(TermInput& in, int64_t quiet_ms, uint8_t, std::vector<InputItem>& out) {
    if (quiet_ms < term_input_wait_ms(in)) return;
    if (in.pasting) {
        // The end marker was lost: the paste is given up, and keys typed now are keys.
        in.pasting = false;
        in.pasteend = 0;
        in.paste = PasteText{};
        return;
    }
    // A sequence or string cut off is over too: the next key the player
    // types must not be taken for its end.
    in.skipping = false;
    uint16_t word = 0;
    const uint8_t* p = in.pending.data();
    if (in.string) {
        // An introducer with nothing after it was Alt+Shift+letter.
        if (in.stringlen == 0 && !in.stringesc && in.string == 'P') word = 0x1900;
        if (in.stringlen == 0 && !in.stringesc && in.string == 'X') word = 0x2D00;
        begin_string(in, 0);
    } else if (in.npending == 1 && p[0] == ESC) {
        word = KEY_ESC;
    } else if (in.npending == 2 && p[0] == ESC && p[1] == 'O') {
        word = 0x1800;  // Alt+O
    }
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
