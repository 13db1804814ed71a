// The output encoder, checked against a real terminal emulator (libvterm):
// whatever bytes it sends, the emulated terminal must then show our video
// memory cell for cell, in the right colours, with the cursor where it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/term_output.h"

#if QZ_HAVE_VTERM
#include <vterm.h>

using namespace velm;
#endif

namespace {

constexpr int ROWS = 25, COLS = 80;

int ansi(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

struct Page {
    std::array<uint8_t, ROWS * COLS * 2> cells{};
    int16_t currow = 24, curcol = 0;
    uint8_t curstart = 14, curend = 15;
    bool blink = false;

    void set(int row, int col, uint8_t ch, uint8_t attr) {
        cells[(row * COLS + col) * 2] = ch;
        cells[(row * COLS + col) * 2 + 1] = attr;
    }
    uint8_t ch(int row, int col) const { return cells[(row * COLS + col) * 2]; }
    uint8_t attr(int row, int col) const { return cells[(row * COLS + col) * 2 + 1]; }
    ScreenImage image() const {
        ScreenImage im{};
        im.cells = cells.data();
        im.rows = ROWS;
        im.cols = COLS;
        im.currow = currow;
        im.curcol = curcol;
        im.curstart = curstart;
        im.curend = curend;
        im.charheight = 16;
        im.blink = blink;
        return im;
    }
};

// Every character with every attribute somewhere on the page.
Page test_pattern(bool blink) {
    Page p;
    p.blink = blink;
    for (int i = 0; i < ROWS * COLS; ++i)
        p.set(i / COLS, i % COLS, static_cast<uint8_t>(i * 37 + 11), static_cast<uint8_t>(i));
    return p;
}

// The glyphs as they look, row = high nibble, column = low nibble; 0x00,
// 0x20 and 0xFF (no-break space) all show blank here.
const char* const GLYPH_ROWS[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "►◄↕‼¶§▬↨↑↓→←∟↔▲▼", " !\"#$%&'()*+,-./", "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno", "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ", "áíóúñÑªº¿⌐¬½¼¡«»", "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", "αßΓπΣσµτΦΘΩδ∞φε∩", "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ",
};

TEST(TermOutput, CodePage437Glyphs) {
    for (int hi = 0; hi < 16; ++hi) {
        std::string row;
        for (int lo = 0; lo < 16; ++lo) {
            uint8_t code = static_cast<uint8_t>(hi << 4 | lo);
            char buf[3];
            size_t n = cp437_utf8(code, buf);
            row += code == 0xFF ? std::string(" ") : std::string(buf, n);
        }
        EXPECT_EQ(row, GLYPH_ROWS[hi]) << "row " << hi;
    }
    EXPECT_EQ(uint32_t(cp437_glyph(0xFF)), 0xA0u) << "no-break space, a printable blank";
}

TEST(TermOutput, SgrPerAttribute) {
    struct Case {
        uint8_t attr;
        bool blink;
        const char* want;
    };
    const Case cases[] = {
        {0x07, false, "\x1b[0;37;40m"},   // light grey on black
        {0x1F, false, "\x1b[0;97;44m"},   // white on blue: PC blue is ANSI 4
        {0x41, false, "\x1b[0;34;41m"},   // blue on red
        {0x06, false, "\x1b[0;33;40m"},   // brown is ANSI yellow
        {0x0E, false, "\x1b[0;93;40m"},   // yellow
        {0x3C, false, "\x1b[0;91;46m"},   // light red on cyan
        {0x9F, false, "\x1b[0;97;104m"},  // bit 7: light blue background
        {0xF0, false, "\x1b[0;30;107m"},
        {0x9F, true, "\x1b[0;97;44;5m"},  // bit 7: blink
        {0x70, true, "\x1b[0;30;47m"},
    };
    for (const Case& c : cases) EXPECT_EQ(term_sgr(c.attr, c.blink), c.want) << std::hex << int(c.attr) << " blink " << c.blink;
    for (int a = 0; a < 256; ++a)
        for (bool blink : {false, true}) {
            std::string s = term_sgr(static_cast<uint8_t>(a), blink);
            EXPECT_EQ(s.find(";1;"), std::string::npos) << "no bold for bright colours, attr " << a;
            EXPECT_EQ(s.find("[1;"), std::string::npos) << a;
        }
}

// The nearest cube or grey-ramp index to each PC colour, worked out by hand:
// cube levels 0 95 135 175 215 255, greys 8 + 10 n from 232 on.
constexpr int WANT256[16] = {
    16,   // black 000000: cube 0,0,0
    19,   // blue 0000AA: 0,0,175
    34,   // green
    37,   // cyan
    124,  // red
    127,  // magenta
    130,  // brown AA5500: 175,95,0
    248,  // light grey AAAAAA: grey 168, nearer than the cube's 175
    240,  // dark grey 555555: grey 88, nearer than the cube's 95
    63,   // light blue 5555FF: 95,95,255
    83,   // light green
    87,   // light cyan
    203,  // light red
    207,  // light magenta
    227,  // yellow FFFF55: 255,255,95
    231,  // white
};

TEST(TermOutput, PcColoursAsTheNearestFixedIndexes) {
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(term_colour256(pc), WANT256[pc]) << "PC colour " << pc;
    struct Case {
        uint8_t attr;
        bool blink;
        const char* want;
    };
    const Case cases[] = {
        {0x00, false, "\x1b[0;38;5;16;48;5;16m"},
        {0x7F, false, "\x1b[0;38;5;231;48;5;248m"},  // bright white on light grey: readable
        {0x7E, false, "\x1b[0;38;5;227;48;5;248m"},
        {0x9F, false, "\x1b[0;38;5;231;48;5;63m"},   // bit 7: light blue background
        {0x9F, true, "\x1b[0;38;5;231;48;5;19;5m"},  // bit 7: blink
        {0xFF, false, "\x1b[0;38;5;231;48;5;231m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(term_sgr(c.attr, c.blink, true), c.want) << std::hex << int(c.attr) << " blink " << c.blink;
}

TEST(TermOutput, WhichTerminalsGet256Colours) {
    struct Case {
        const char* term;
        const char* colorterm;
        bool want;
    };
    const Case cases[] = {
        {"xterm", nullptr, true},  // Debian's xterm
        {"xterm-256color", nullptr, true},  // VTE, konsole, kitty and most emulators
        {"xterm-kitty", nullptr, true},
        {"tmux-256color", nullptr, true},
        {"tmux", nullptr, true},
        {"screen", nullptr, true},
        {"screen.xterm-256color", nullptr, true},
        {"rxvt-unicode-256color", nullptr, true},
        {"konsole", nullptr, true},
        {"alacritty", nullptr, true},
        {"foot", nullptr, true},
        {"st-256color", nullptr, true},
        {"putty", nullptr, true},
        {"xterm-direct", nullptr, true},
        {"vt100", "truecolor", true},  // the emulator says it has more
        {"ansi", "24bit", true},
        {"linux", nullptr, false},  // the console: 16 colours at most
        {"linux", "truecolor", false},
        {"linux-16color", nullptr, false},
        {"rxvt-unicode", nullptr, false},  // 88 colours
        {"xterm-16color", nullptr, false},
        {"xterm-88color", "truecolor", false},
        {"xterm-color", nullptr, false},
        {"xterm-mono", nullptr, false},
        {"vt100", nullptr, false},
        {"vt220", "rxvt-xpm", false},
        {"ansi", nullptr, false},
        {"dumb", nullptr, false},
        {"", "truecolor", false},
        {nullptr, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(term_has_256_colours(c.term, c.colorterm), c.want)
            << (c.term ? c.term : "(no TERM)") << " / " << (c.colorterm ? c.colorterm : "(no COLORTERM)");
}

// Erases go only where the terminal fills them with the current colours.
TEST(TermOutput, WhichTerminalsEraseInColour) {
    struct Case {
        const char* term;
        bool inscreen, want;
    };
    const Case cases[] = {
        {"xterm-256color", false, true},  // xterm, VTE, konsole and most emulators
        {"xterm-kitty", false, true},
        {"alacritty", false, true},
        {"st-256color", false, true},
        {"st", false, true},
        {"mlterm", false, true},
        {"rxvt-unicode-256color", false, true},
        {"linux", false, true},
        {"tmux-256color", false, false},  // declares no bce
        {"screen-256color", false, false},  // GNU screen's bce is off by default
        {"xterm-256color", true, false},  // TERM of the terminal outside a multiplexer
        {"stterm", false, false},
        {"dumb", false, false},
        {"", false, false},
        {nullptr, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(term_erases_in_colour(c.term, c.inscreen), c.want) << (c.term ? c.term : "(none)") << " " << c.inscreen;
}

TEST(TermOutput, ViewCentresOrCropsToTheNeededRectangle) {
    struct Case {
        Rect need;
        int rows, cols;  // the terminal's size
        bool fits;
        int top, left;     // the screen's corner on the terminal
        int needrows, needcols;
    };
    const Rect WHOLE{0, 0, 0x7FFF, 0x7FFF}, GAME{1, 5, 23, 74};
    const Case cases[] = {
        {WHOLE, 25, 80, true, 0, 0, 25, 80},
        {WHOLE, 40, 120, true, 7, 20, 25, 80},
        {WHOLE, 26, 81, true, 0, 0, 25, 80},  // an odd cell over goes below and right
        {WHOLE, 27, 82, true, 1, 1, 25, 80},
        {WHOLE, 24, 80, false, 0, 0, 25, 80},
        {WHOLE, 25, 79, false, 0, 0, 25, 80},
        {GAME, 25, 80, true, 0, 0, 23, 70},
        {GAME, 24, 80, true, -1, 0, 23, 70},  // screen rows 1-24
        {GAME, 23, 80, true, -1, 0, 23, 70},  // rows 1-23 exactly
        {GAME, 22, 80, false, 0, 0, 23, 70},
        {GAME, 23, 70, true, -1, -5, 23, 70},  // columns 5-74 exactly
        {GAME, 23, 69, false, 0, 0, 23, 70},
        {GAME, 24, 76, true, -1, -2, 23, 70},  // the needed columns centred: 2-77
        {{0, 0, 0, 0}, 1, 1, true, 0, 0, 1, 1},
        {{24, 79, 24, 79}, 1, 1, true, -24, -79, 1, 1},  // the corner cell alone
        {{24, 79, 24, 79}, 3, 3, true, -22, -77, 1, 1},  // centring stops at the screen's edge
        {{20, 0, 40, 79}, 10, 80, true, -15, 0, 5, 80},  // clipped to the screen: rows 20-24
    };
    for (const Case& c : cases) {
        ScreenImage im{};
        im.rows = ROWS;
        im.cols = COLS;
        im.need = c.need;
        TermView v;
        int needrows = 0, needcols = 0;
        bool fits = term_view_of(im, c.rows, c.cols, &v, &needrows, &needcols);
        std::string what = "need " + std::to_string(c.need.top) + "," + std::to_string(c.need.left) + "-" +
                           std::to_string(c.need.bottom) + "," + std::to_string(c.need.right) + " on " +
                           std::to_string(c.cols) + " x " + std::to_string(c.rows);
        EXPECT_EQ(fits, c.fits) << what;
        EXPECT_EQ(needrows, c.needrows) << what;
        EXPECT_EQ(needcols, c.needcols) << what;
        if (!c.fits || !fits) continue;
        EXPECT_EQ(v.top, c.top) << what;
        EXPECT_EQ(v.left, c.left) << what;
        EXPECT_EQ(v.rows, c.rows) << what;
        EXPECT_EQ(v.cols, c.cols) << what;
    }
}

TEST(TermOutput, NoControlByteReachesTheTerminal) {
    TermOutput t;
    std::string out;
    term_output_encode(t, test_pattern(false).image(), out);
    for (size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        EXPECT_TRUE(c >= 0x20 ? c != 0x7F : c == 0x1B) << "byte " << int(c) << " at " << i;
    }
}

TEST(TermOutput, OnlyChangesAreSent) {
    TermOutput t;
    Page p = test_pattern(false);
    std::string out;
    term_output_encode(t, p.image(), out);
    out.clear();
    term_output_encode(t, p.image(), out);
    EXPECT_EQ(out, "") << "nothing changed, cursor included";
    p.set(10, 10, 'x', 0x1F);
    p.set(10, 11, 'y', 0x1F);
    out.clear();
    term_output_encode(t, p.image(), out);
    // One move, one colour, two letters; then the cursor goes back. The last
    // colour sent had a bright white foreground, so only the background goes.
    EXPECT_EQ(out, "\x1b[11;11H\x1b[44mxy\x1b[25;1H");
    p.set(10, 20, 'z', 0x1F);
    out.clear();
    term_output_encode(t, p.image(), out);
    EXPECT_EQ(out, "\x1b[11;21Hz\x1b[25;1H") << "the colour is still set";
    // A one-cell gap of the same colour is cheaper to rewrite than to skip.
    for (int c = 0; c < COLS; ++c) p.set(3, c, ' ', 0x1F);
    out.clear();
    term_output_encode(t, p.image(), out);
    p.set(3, 10, 'x', 0x1F);
    p.set(3, 12, 'y', 0x1F);
    out.clear();
    term_output_encode(t, p.image(), out);
    EXPECT_EQ(out, "\x1b[4;11Hx y\x1b[25;1H");
    term_output_invalidate(t);
    out.clear();
    term_output_encode(t, p.image(), out);
    EXPECT_GT(out.size(), size_t(ROWS * COLS)) << "a repaint when asked";
}

// Rows the image does not name as written are not looked at; a repaint
// sends every row whatever the image names.
TEST(TermOutput, OnlyRowsWrittenAreLookedAt) {
    TermOutput t;
    Page p = test_pattern(false);
    std::string out;
    term_output_encode(t, p.image(), out);
    p.set(3, 10, 'x', 0x1F);
    p.set(7, 10, 'y', 0x1F);
    ScreenImage im = p.image();
    im.written = uint64_t{1} << 7;
    out.clear();
    term_output_encode(t, im, out);
    EXPECT_NE(out.find('y'), std::string::npos);
    EXPECT_EQ(out.find('x'), std::string::npos) << "row 3 is not named";
    im.written = uint64_t{1} << 3;
    out.clear();
    term_output_encode(t, im, out);
    EXPECT_NE(out.find('x'), std::string::npos);
    EXPECT_EQ(out.find('y'), std::string::npos) << "sent already";
    im.written = 0;
    term_output_invalidate(t);
    out.clear();
    term_output_encode(t, im, out);
    EXPECT_GT(out.size(), size_t(ROWS * COLS)) << "a repaint looks at every row";
}

#if QZ_HAVE_VTERM

// A terminal emulator (80 x 25 unless asked) that remembers the cursor's look.
struct Vt {
    VTerm* vt;
    VTermScreen* screen;
    bool cursorvisible = true;
    int cursorshape = VTERM_PROP_CURSORSHAPE_BLOCK;
    VTermScreenCallbacks cb{};
    int rows, cols;

    explicit Vt(int r = ROWS, int c = COLS) : rows(r), cols(c) {
        vt = vterm_new(rows, cols);
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        cb.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
            Vt* self = static_cast<Vt*>(user);
            if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorvisible = val->boolean;
            if (prop == VTERM_PROP_CURSORSHAPE) self->cursorshape = val->number;
            return 1;
        };
        vterm_screen_set_callbacks(screen, &cb, this);
        vterm_screen_reset(screen, 1);
        // What enter() sets up before the first frame.
        feed("\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m");
    }
    ~Vt() { vterm_free(vt); }
    void feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
    VTermPos cursor() {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
        return pos;
    }
};

int colour_index(const VTermColor& c) {
    if (!VTERM_COLOR_IS_INDEXED(&c)) return -1;  // default or RGB: not what we sent
    return c.indexed.idx;
}

// How the terminal is to show the page: where its corner is, and whether
// colours are 256-colour indexes or the 16 ANSI ones.
struct Look {
    int top = 0, left = 0;
    bool colours256 = false;
};

int want_colour(int pc, bool colours256) { return colours256 ? WANT256[pc] : ansi(pc & 7) + (pc & 8); }

// The terminal shows the page: characters as Unicode, colours as chosen,
// blink where bit 7 blinks; every cell of the terminal off the page blank
// in the default colours. A full block that does not blink shows as a blank
// on its colour, and under a visible cursor in its colour on its colour.
void expect_shows(Vt& vt, const Page& p, Look look = {}) {
    int bad = 0;
    for (int tr = 0; tr < vt.rows && bad < 5; ++tr)
        for (int tc = 0; tc < vt.cols && bad < 5; ++tc) {
            VTermScreenCell cell;
            vterm_screen_get_cell(vt.screen, VTermPos{tr, tc}, &cell);
            // Reverse video shows the colours swapped: what is seen counts.
            if (cell.attrs.reverse) std::swap(cell.fg, cell.bg);
            int r = tr - look.top, c = tc - look.left;
            if (r < 0 || r >= ROWS || c < 0 || c >= COLS) {
                bool blank = cell.chars[0] == 0 || cell.chars[0] == ' ';
                if (!blank || !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
                    ++bad;
                    ADD_FAILURE() << "terminal cell (" << tr << "," << tc << ") off the screen shows U+" << std::hex
                                  << uint32_t(cell.chars[0]) << std::dec << " fg " << colour_index(cell.fg) << " bg "
                                  << colour_index(cell.bg);
                }
                continue;
            }
            uint8_t ch = p.ch(r, c), at = p.attr(r, c);
            int fg = want_colour(at & 15, look.colours256);
            int bg = want_colour(p.blink ? (at >> 4) & 7 : at >> 4, look.colours256);
            bool blink = p.blink && (at & 0x80);
            char32_t glyph = cp437_glyph(ch);
            bool anyfg = false;
            if (ch == 0xDB && !blink) {
                glyph = U' ';
                bg = fg;
                anyfg = !(vt.cursorvisible && r == p.currow && c == p.curcol);
            }
            // An erased cell holds no character: a blank.
            bool ok = (cell.chars[0] == glyph || (glyph == U' ' && cell.chars[0] == 0)) && (anyfg || colour_index(cell.fg) == fg) &&
                      colour_index(cell.bg) == bg && bool(cell.attrs.blink) == blink && !cell.attrs.bold;
            if (!ok) {
                ++bad;
                ADD_FAILURE() << "cell (" << r << "," << c << ") char " << int(ch) << " attr " << int(at)
                              << " blink mode " << p.blink << ": shows U+" << std::hex << uint32_t(cell.chars[0])
                              << std::dec << " fg " << colour_index(cell.fg) << " bg " << colour_index(cell.bg)
                              << " blink " << int(cell.attrs.blink) << ", want U+" << std::hex << uint32_t(glyph)
                              << std::dec << " fg " << (anyfg ? -1 : fg) << " bg " << bg;
            }
        }
}

// Terminals of other sizes and colours, and where each puts the screen.
struct Setting {
    int rows, cols;
    Rect need;
    bool colours256;
    int top, left;
    const char* note;
};
constexpr Rect WHOLE{0, 0, 0x7FFF, 0x7FFF}, GAME{1, 5, 23, 74};
const Setting SETTINGS[] = {
    {25, 80, WHOLE, false, 0, 0, "16 colours"},
    {25, 80, WHOLE, true, 0, 0, "256 colours"},
    {40, 120, WHOLE, true, 7, 20, "centred in a larger terminal"},
    {23, 80, GAME, false, -1, 0, "cropped to rows 1-23"},
    {23, 70, GAME, true, -1, -5, "cropped to columns 5-74, the last on the terminal's last column"},
};

// Encodes p for a setting, feeds it to vt and says where the corner went.
Look show_in(Vt& vt, TermOutput& t, const Page& p, const Setting& s, std::string* sent = nullptr) {
    ScreenImage im = p.image();
    im.need = s.need;
    TermView view;
    int nr, nc;
    EXPECT_TRUE(term_view_of(im, s.rows, s.cols, &view, &nr, &nc)) << s.note;
    t.colours256 = s.colours256;
    std::string out;
    term_output_encode(t, im, view, out);
    vt.feed(out);
    if (sent) *sent = out;
    return Look{view.top, view.left, s.colours256};
}

TEST(TermOutputVterm, FullRepaintInEverySetting) {
    for (const Setting& s : SETTINGS)
        for (bool blink : {false, true}) {
            SCOPED_TRACE(std::string(s.note) + (blink ? ", blinking" : ""));
            Vt vt(s.rows, s.cols);
            TermOutput t;
            Page p = test_pattern(blink);
            std::string out;
            Look look = show_in(vt, t, p, s, &out);
            EXPECT_EQ(look.top, s.top);
            EXPECT_EQ(look.left, s.left);
            expect_shows(vt, p, look);
            if (!s.colours256) {
                EXPECT_EQ(out.find("38;5;"), std::string::npos) << "16 colours only";
                EXPECT_EQ(out.find("48;5;"), std::string::npos) << "16 colours only";
            }
        }
}

TEST(TermOutputVterm, SwitchingBlinkRepaintsEveryAttribute) {
    Vt vt;
    TermOutput t;
    Page p = test_pattern(true);
    std::string out;
    term_output_encode(t, p.image(), out);
    vt.feed(out);
    p.blink = false;
    out.clear();
    term_output_encode(t, p.image(), out);
    vt.feed(out);
    expect_shows(vt, p);
}

TEST(TermOutputVterm, SmallChangesKeepTheScreenExact) {
    // Changes at the edges, runs and lone cells, colour-only and character-only.
    struct Change {
        int row, col;
        uint8_t ch, attr;
    };
    const Change steps[][4] = {
        {{0, 0, 0xC9, 0x1F}, {0, 79, 0xBB, 0x1F}, {24, 0, 0xC8, 0x1F}, {24, 79, 0xBC, 0x1F}},
        {{12, 40, 0x00, 0x07}, {12, 41, 0x07, 0x07}, {12, 42, 0x1B, 0x07}, {12, 43, 0x7F, 0x07}},
        {{5, 5, 'A', 0x4E}, {5, 6, 'A', 0x4F}, {5, 70, 'A', 0x4E}, {6, 0, 0xDB, 0xF9}},
        {{24, 79, 0xFF, 0x00}, {24, 78, 0xB0, 0x8F}, {0, 0, ' ', 0x07}, {23, 79, 0x10, 0x70}},
        {{1, 74, 'R', 0x1E}, {1, 5, 'L', 0x1E}, {23, 74, 'r', 0x2F}, {23, 5, 'l', 0x2F}},
    };
    for (bool swaps : {false, true})
    for (const Setting& s : SETTINGS) {
        SCOPED_TRACE(std::string(s.note) + (swaps ? ", reverse video" : ""));
        Vt vt(s.rows, s.cols);
        TermOutput t;
        t.swaps = swaps;
        Page p = test_pattern(false);
        show_in(vt, t, p, s);
        for (const auto& step : steps) {
            for (const Change& c : step) p.set(c.row, c.col, c.ch, c.attr);
            std::string out;
            Look look = show_in(vt, t, p, s, &out);
            EXPECT_LT(out.size(), 160u) << "only the changed cells go out";
            expect_shows(vt, p, look);
        }
        if (s.top < 0) {
            // Cells cropped away are not sent at all.
            p.set(0, 40, 'X', 0x4F);
            std::string out;
            show_in(vt, t, p, s, &out);
            EXPECT_EQ(out, "");
        }
    }
}

// Runs of blanks at a row's end, in its middle and of several colours, and
// moved text: the terminal shows them exactly whether they go as erases
// (libvterm erases in the current colours) or as blanks.
TEST(TermOutputVterm, RunsOfBlanksAndMovesKeepTheScreenExact) {
    struct Run {
        int row, col, len;
        uint8_t ch, attr;
    };
    const Run steps[][3] = {
        {{3, 40, 40, ' ', 0x1F}, {4, 0, 80, ' ', 0x70}, {5, 10, 9, ' ', 0x4E}},    // to the end, a whole row, the least
        {{3, 50, 3, 'x', 0x1F}, {4, 30, 20, ' ', 0x2A}, {5, 10, 8, ' ', 0x07}},    // text in a run, a middle run
        {{6, 20, 12, ' ', 0x1F}, {6, 32, 12, ' ', 0x4F}, {6, 44, 3, ' ', 0x1F}},   // runs side by side
        {{7, 5, 3, ' ', 0x30}, {8, 5, 10, 'I', 0x30}, {9, 5, 10, ' ', 0x9F}},      // a short tail, a blinking one
        {{10, 0, 80, 0xDB, 0x1E}, {11, 70, 10, ' ', 0x1E}, {12, 79, 1, ' ', 0x07}}, // blocks, the last columns
    };
    for (bool erase : {false, true})
        for (bool swaps : {false, true})
        for (const Setting& s : SETTINGS) {
            SCOPED_TRACE(std::string(s.note) + (erase ? ", erasing" : ", blanks only") + (swaps ? ", reverse video" : ""));
            Vt vt(s.rows, s.cols);
            TermOutput t;
            t.erase = erase;
            t.swaps = swaps;
            Page p = test_pattern(false);
            show_in(vt, t, p, s);
            bool erased = false;
            for (const auto& step : steps) {
                for (const Run& r : step)
                    for (int c = r.col; c < r.col + r.len; ++c) p.set(r.row, c, r.ch, r.attr);
                std::string out;
                Look look = show_in(vt, t, p, s, &out);
                erased |= out.find('X') != std::string::npos;
                expect_shows(vt, p, look);
                // A list's scroll: every row's text one row up.
                for (int r = 14; r < 22; ++r)
                    for (int c = 20; c < 40; ++c) p.set(r, c, p.ch(r + 1, c), p.attr(r + 1, c));
                look = show_in(vt, t, p, s, &out);
                expect_shows(vt, p, look);
            }
            EXPECT_EQ(erased, erase);
        }
}

// Erases sent while reverse video is on, following SGR 7, 27 and 0
// through the bytes (and from one frame to the next through rev). Terminals
// differ there: xterm fills erased cells in the colours as set, libvterm as
// shown; so an erase must never come under reverse video.
int erases_under_reverse(const std::string& out, bool& rev) {
    int bad = 0;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] != '\x1b' || out[i + 1] != '[') continue;
        size_t j = i + 2;
        std::vector<int> ps(1, 0);
        for (; j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';'); ++j) {
            if (out[j] == ';') ps.push_back(0);
            else ps.back() = ps.back() * 10 + (out[j] - '0');
        }
        if (j >= out.size()) break;
        if (out[j] == 'X' && rev) ++bad;
        if (out[j] == 'm')
            for (size_t k = 0; k < ps.size(); ++k) {
                if (ps[k] == 38 || ps[k] == 48) k += 2;  // 38;5;n: the colour's own numbers
                else if (ps[k] == 7) rev = true;
                else if (ps[k] == 27 || ps[k] == 0) rev = false;
            }
        i = j;
    }
    return bad;
}

// A list at work: a highlight (the colours of its rows swapped) moving
// and jumping, rows scrolling, texts growing and shrinking, blanks of
// either colour, seeded. With erases and reverse video on, each frame must
// leave the terminal showing the page exactly, and reverse video is used.
TEST(TermOutputVterm, AListAtWorkKeepsTheScreenExact) {
    constexpr uint8_t NORMAL = 0x70, HIGH = 0x07, BAR = 0x78;
    for (const Setting& s : SETTINGS) {
        SCOPED_TRACE(s.note);
        Vt vt(s.rows, s.cols);
        TermOutput t;
        t.erase = true;
        t.swaps = true;
        Page p = test_pattern(false);
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        int top = 0, current = 0;
        auto draw = [&] {
            for (int row = 0; row < 16; ++row) {
                int item = top + row;
                std::string text = item % 7 == 3 ? "Last" : "Item " + std::to_string(item * (item % 5 + 1));
                uint8_t a = item == current ? HIGH : NORMAL;
                for (int c = 0; c < 36; ++c)
                    p.set(3 + row, 21 + c, c < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[c]) : ' ', a);
                p.set(3 + row, 57, row == current % 16 ? 0xF0 : 0xB0, BAR);
            }
        };
        draw();
        show_in(vt, t, p, s);
        bool reversed = false, rev = false;
        int erased = 0;
        for (int step = 0; step < 120; ++step) {
            switch (next(5)) {
            case 0: current = top + static_cast<int>(next(16)); break;                 // a click
            case 1: top += 1, current += 1; break;                                      // Down at the bottom
            case 2: top = std::max(0, top - 1), current = std::max(top, current - 1); break;
            case 3: top = static_cast<int>(next(2000)), current = top + 15; break;      // End, PgDn
            default: current = top + (current - top + 1) % 16; break;                   // Down within the page
            }
            draw();
            std::string out;
            Look look = show_in(vt, t, p, s, &out);
            reversed |= out.find("\x1b[7m") != std::string::npos || out.find(";7;") != std::string::npos ||
                        out.find("[7;") != std::string::npos;
            erased += static_cast<int>(std::count(out.begin(), out.end(), 'X'));
            EXPECT_EQ(erases_under_reverse(out, rev), 0) << "at step " << step;
            expect_shows(vt, p, look);
            if (HasFailure()) return;
        }
        EXPECT_TRUE(reversed) << "the highlight went as reverse video";
        EXPECT_GT(erased, 0) << "and the rows' blanks as erases";
    }
}

// The underline is the terminal's own cursor: no shape is sent for it until
// a block was asked for, and then the terminal's own is asked back.
TEST(TermOutputVterm, CursorFollowsTheHardwareCursor) {
    Vt vt;
    TermOutput t;
    Page p = test_pattern(false);
    struct Case {
        int16_t row, col;
        uint8_t start, end;
        bool visible;
        const char* shape;  // the shape sequence sent, "" for none
        const char* note;
    };
    const Case cases[] = {
        {3, 7, 14, 15, true, "", "the usual two-line cursor: the terminal's own"},
        {3, 8, 8, 15, true, "\x1b[2 q", "lower half: block"},
        {25, 0, 8, 15, false, "", "row below the screen: hidden"},
        {24, 79, 8, 15, true, "", "block again, already the shape"},
        {24, 79, 14, 15, true, "\x1b[0 q", "underline: the terminal's own back"},
        {0, 0, 0x20, 0, false, "", "cursor-off bit in the shape"},
        {5, 5, 14, 15, true, "", "underline shown again"},
    };
    for (const Case& c : cases) {
        p.currow = c.row;
        p.curcol = c.col;
        p.curstart = c.start;
        p.curend = c.end;
        std::string out;
        term_output_encode(t, p.image(), out);
        vt.feed(out);
        EXPECT_EQ(vt.cursorvisible, c.visible) << c.note;
        if (*c.shape)
            EXPECT_NE(out.find(c.shape), std::string::npos) << c.note;
        else
            EXPECT_EQ(out.find(" q"), std::string::npos) << c.note;
        if (c.visible) {
            VTermPos pos = vt.cursor();
            EXPECT_EQ(pos.row, c.row) << c.note;
            EXPECT_EQ(pos.col, c.col) << c.note;
        }
    }
    EXPECT_TRUE(t.shaped);
    EXPECT_EQ(vt.cursorshape, VTERM_PROP_CURSORSHAPE_BLOCK) << "libvterm's own shape is a block";
    // Cells drawn after the cursor moved away still land right.
    p.set(24, 79, 'Q', 0x2E);
    p.set(0, 1, 'R', 0x2E);
    std::string out;
    term_output_encode(t, p.image(), out);
    vt.feed(out);
    expect_shows(vt, p);
}

// Full blocks in every colour, with the cursor moving over them: each is a
// blank of one byte on its colour in both colour paths, and the cursor
// cell's foreground is the block's colour however the block was sent.
TEST(TermOutputVterm, FullBlocksAreBlanksOnTheirColour) {
    for (bool c256 : {false, true}) {
        SCOPED_TRACE(c256 ? "256 colours" : "16 colours");
        Vt vt;
        TermOutput t;
        t.colours256 = c256;
        Page p;
        p.currow = 25;  // hidden
        for (int c = 0; c < COLS; ++c) p.set(0, c, 0xDB, static_cast<uint8_t>(0x70 | (c / 2) % 16));
        p.set(1, 0, 'x', 0x1E);
        p.set(1, 1, 0xDB, 0x1E);  // after text of its own foreground
        p.set(1, 2, 'y', 0x1E);
        std::string out;
        term_output_encode(t, p.image(), out);
        vt.feed(out);
        expect_shows(vt, p, Look{0, 0, c256});
        EXPECT_EQ(out.find("\xe2\x96\x88"), std::string::npos) << "no U+2588 goes out";
        // One block changes colour: its background alone, and one byte.
        p.set(0, 40, 0xDB, 0x7C);
        out.clear();
        term_output_encode(t, p.image(), out);
        vt.feed(out);
        expect_shows(vt, p, Look{0, 0, c256});
        EXPECT_EQ(out, c256 ? "\x1b[1;41H\x1b[48;5;203m " : "\x1b[1;41H\x1b[101m ");
        // The cursor onto blocks sent before, an underline and a block cursor,
        // on a block in the colour of the pen in force and on another.
        const int16_t cols[] = {40, 41, 79, 0, 1};
        for (int16_t col : cols)
            for (uint8_t start : {uint8_t{14}, uint8_t{0}}) {
                p.currow = 0;
                p.curcol = col;
                p.curstart = start;
                out.clear();
                term_output_encode(t, p.image(), out);
                vt.feed(out);
                EXPECT_TRUE(vt.cursorvisible);
                EXPECT_EQ(vt.cursor().col, col);
                expect_shows(vt, p, Look{0, 0, c256});
            }
        // A block drawn where the cursor stands.
        p.currow = 1;
        p.curcol = 1;
        p.set(1, 1, 0xDB, 0x19);
        out.clear();
        term_output_encode(t, p.image(), out);
        vt.feed(out);
        expect_shows(vt, p, Look{0, 0, c256});
        // A blinking block stays a block: a blinking blank would show nothing.
        p.blink = true;
        p.set(2, 0, 0xDB, 0x8E);
        out.clear();
        term_output_encode(t, p.image(), out);
        vt.feed(out);
        expect_shows(vt, p, Look{0, 0, c256});
        EXPECT_NE(out.find("\xe2\x96\x88"), std::string::npos);
    }
}

TEST(TermOutputVterm, CursorOnACroppedCellIsHidden) {
    const Setting& s = SETTINGS[3];  // screen rows 1-23 on terminal rows 0-22
    Vt vt(s.rows, s.cols);
    TermOutput t;
    Page p = test_pattern(false);
    struct Case {
        int16_t row, col;
        bool visible;
        int termrow;
    };
    const Case cases[] = {{1, 10, true, 0}, {0, 10, false, 0}, {23, 79, true, 22}, {24, 0, false, 0}};
    for (const Case& c : cases) {
        p.currow = c.row;
        p.curcol = c.col;
        show_in(vt, t, p, s);
        EXPECT_EQ(vt.cursorvisible, c.visible) << c.row << "," << c.col;
        if (c.visible) {
            VTermPos pos = vt.cursor();
            EXPECT_EQ(pos.row, c.termrow);
            EXPECT_EQ(pos.col, c.col);
        }
    }
}

#else
TEST(TermOutputVterm, NeedsLibvterm) { GTEST_SKIP() << "libvterm is not installed (libvterm-dev)"; }
#endif

}  // namespace
