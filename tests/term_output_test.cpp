// The output encoder, checked against a real terminal emulator (libvterm):
// whatever bytes it sends, the emulated terminal must then show our video
// memory cell for cell, in the right colours, with the cursor where it is.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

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

#if QZ_HAVE_VTERM

// An 80 x 25 terminal emulator that remembers the cursor's look.
struct Vt {
    VTerm* vt;
    VTermScreen* screen;
    bool cursorvisible = true;
    int cursorshape = VTERM_PROP_CURSORSHAPE_BLOCK;
    VTermScreenCallbacks cb{};

    Vt() {
        vt = vterm_new(ROWS, COLS);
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

// The terminal shows the page: characters as Unicode, colours as the
// 16-colour indexes, blink where bit 7 blinks.
void expect_shows(Vt& vt, const Page& p) {
    int bad = 0;
    for (int r = 0; r < ROWS && bad < 5; ++r)
        for (int c = 0; c < COLS && bad < 5; ++c) {
            VTermScreenCell cell;
            vterm_screen_get_cell(vt.screen, VTermPos{r, c}, &cell);
            uint8_t ch = p.ch(r, c), at = p.attr(r, c);
            int fg = ansi(at & 7) + (at & 8);
            int bgpc = p.blink ? (at >> 4) & 7 : at >> 4;
            int bg = ansi(bgpc & 7) + (bgpc & 8);
            bool blink = p.blink && (at & 0x80);
            bool ok = cell.chars[0] == cp437_glyph(ch) && colour_index(cell.fg) == fg &&
                      colour_index(cell.bg) == bg && bool(cell.attrs.blink) == blink && !cell.attrs.bold;
            if (!ok) {
                ++bad;
                ADD_FAILURE() << "cell (" << r << "," << c << ") char " << int(ch) << " attr " << int(at)
                              << " blink mode " << p.blink << ": shows U+" << std::hex << uint32_t(cell.chars[0])
                              << std::dec << " fg " << colour_index(cell.fg) << " bg " << colour_index(cell.bg)
                              << " blink " << int(cell.attrs.blink) << ", want U+" << std::hex
                              << uint32_t(cp437_glyph(ch)) << std::dec << " fg " << fg << " bg " << bg;
            }
        }
}

TEST(TermOutputVterm, FullRepaintInBothBlinkModes) {
    for (bool blink : {false, true}) {
        Vt vt;
        TermOutput t;
        Page p = test_pattern(blink);
        std::string out;
        term_output_encode(t, p.image(), out);
        vt.feed(out);
        expect_shows(vt, p);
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
    Vt vt;
    TermOutput t;
    Page p = test_pattern(false);
    std::string out;
    term_output_encode(t, p.image(), out);
    vt.feed(out);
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
    };
    for (const auto& step : steps) {
        for (const Change& c : step) p.set(c.row, c.col, c.ch, c.attr);
        out.clear();
        term_output_encode(t, p.image(), out);
        EXPECT_LT(out.size(), 120u) << "only the changed cells go out";
        vt.feed(out);
        expect_shows(vt, p);
    }
}

TEST(TermOutputVterm, CursorFollowsTheHardwareCursor) {
    Vt vt;
    TermOutput t;
    Page p = test_pattern(false);
    struct Case {
        int16_t row, col;
        uint8_t start, end;
        bool visible;
        int shape;
        const char* note;
    };
    const Case cases[] = {
        {3, 7, 14, 15, true, VTERM_PROP_CURSORSHAPE_UNDERLINE, "the usual two-line cursor"},
        {3, 8, 8, 15, true, VTERM_PROP_CURSORSHAPE_BLOCK, "lower half: block"},
        {25, 0, 8, 15, false, VTERM_PROP_CURSORSHAPE_BLOCK, "row below the screen: hidden"},
        {24, 79, 14, 15, true, VTERM_PROP_CURSORSHAPE_UNDERLINE, "last cell, shown again"},
        {0, 0, 0x20, 0, false, VTERM_PROP_CURSORSHAPE_UNDERLINE, "cursor-off bit in the shape"},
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
        EXPECT_EQ(vt.cursorshape, c.shape) << c.note;
        if (c.visible) {
            VTermPos pos = vt.cursor();
            EXPECT_EQ(pos.row, c.row) << c.note;
            EXPECT_EQ(pos.col, c.col) << c.note;
        }
    }
    // Cells drawn after the cursor moved away still land right.
    p.set(24, 79, 'Q', 0x2E);
    p.set(0, 1, 'R', 0x2E);
    std::string out;
    term_output_encode(t, p.image(), out);
    vt.feed(out);
    expect_shows(vt, p);
}

#else
TEST(TermOutputVterm, NeedsLibvterm) { GTEST_SKIP() << "libvterm is not installed (libvterm-dev)"; }
#endif

}  // namespace
