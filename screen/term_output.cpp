// Terminal output encoder. See term_output.h.
#include "screen/term_output.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#include "screen/cells.h"
#include "screen/cp437.h"

namespace velm {

namespace {

constexpr const char* SEQ_RESET_CLEAR = "\x1b[0m\x1b[H\x1b[2J";  // default colours, home, erase all
constexpr const char* SEQ_CURSOR_SHOW = "\x1b[?25h";
constexpr const char* SEQ_CURSOR_HIDE = "\x1b[?25l";
constexpr const char* SEQ_SHAPE_OWN = "\x1b[0 q";    // the terminal's own cursor shape
constexpr const char* SEQ_SHAPE_BLOCK = "\x1b[2 q";  // steady block
constexpr const char* SEQ_PARK = "\x1b[H";          // the terminal's top-left cell
constexpr const char* CURSOR_STYLES[7] = {"\x1b[0 q", "\x1b[1 q", "\x1b[2 q", "\x1b[3 q",
                                          "\x1b[4 q", "\x1b[5 q", "\x1b[6 q"};

// PC colour bits are blue 1, green 2, red 4; ANSI has red 1, green 2, blue 4.
constexpr int ansi(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// The PC's own palette, 0xRRGGBB.
constexpr uint32_t PC_RGB[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The value of a 256-colour index from 16 on: the 6 x 6 x 6 cube, then the grey ramp.
constexpr uint32_t rgb256(int index) {
    if (index >= 232) {
        uint32_t v = static_cast<uint32_t>(8 + 10 * (index - 232));
        return v << 16 | v << 8 | v;
    }
    constexpr uint32_t LEVEL[6] = {0, 95, 135, 175, 215, 255};
    int i = index - 16;
    return LEVEL[i / 36] << 16 | LEVEL[i / 6 % 6] << 8 | LEVEL[i % 6];
}

constexpr int distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int x = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        d += x * x;
    }
    return d;
}

// Indexes 0-15 are left out: those are what user themes change.
constexpr std::array<uint8_t, 16> nearest256() {
    std::array<uint8_t, 16> out{};
    for (int pc = 0; pc < 16; ++pc) {
        int best = 16;
        for (int i = 17; i < 256; ++i)
            if (distance(rgb256(i), PC_RGB[pc]) < distance(rgb256(best), PC_RGB[pc])) best = i;
        out[pc] = static_cast<uint8_t>(best);
    }
    return out;
}
constexpr std::array<uint8_t, 16> PC_256 = nearest256();

// Without printf: its machinery would be most of what an idle step runs.
void append_num(std::string& out, int v) {
    char buf[12];
    if (v >= 0 && v < 1000) {
        // Rows, columns and colours: up to three digits, the common case.
        char* p = buf;
        if (v >= 100) *p++ = static_cast<char>('0' + v / 100);
        if (v >= 10) *p++ = static_cast<char>('0' + v / 10 % 10);
        *p++ = static_cast<char>('0' + v % 10);
        out.append(buf, p);
        return;
    }
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end);
}

constexpr uint8_t FULL_BLOCK = 0xDB;
constexpr int PEN_BLINK = 0x100;
// The fewest blanks erased: ESC[nX and a move past them cost 8 bytes.
constexpr int ERASE_MIN = 9;

int fg_of(uint8_t attr) { return attr & 0x0F; }
int bg_of(uint8_t attr, bool blink) { return blink ? (attr >> 4) & 7 : attr >> 4; }

// The terminal's colours for a PC attribute: foreground | background << 4,
// PEN_BLINK where bit 7 blinks.
int pen_of(uint8_t attr, bool blink) {
    return fg_of(attr) | bg_of(attr, blink) << 4 | (blink && (attr & 0x80) ? PEN_BLINK : 0);
}

// One frame being encoded: the state, the output, the page and the cell
// the hardware cursor shows on (-1 for none).
struct Frame {
    TermOutput& t;
    std::string& out;
    const uint8_t* cells;
    int cursorcell;
    size_t begun;  // the output's length when the frame began
    const uint32_t* texts;  // the cells' characters, null for none
    // The cell the loop of plain cells writes (its row and the end of the
    // row's columns): a colour change there may look at the blanks after
    // it. Row -1: none.
    int atrow = -1, atcol = 0, atend = 0;
    int endsrow = -1, endscol = 0;  // the row and the column after its last change, once looked for
};

// What a cell goes out as. A full block is a space on its colour: no font
// leaves a gap between rows that way, and it is one byte. Its foreground is
// whatever is set, except under the cursor, which terminals draw in the
// foreground colour (or swapped with it): there it is the block's colour
// too, so the cursor looks as on a full block. A blinking block stays a
// block, since a blinking space would show nothing.
struct Out {
    uint8_t ch;
    int pen;
};

Out out_of(const Frame& f, int index, uint8_t ch, uint8_t attr) {
    int pen = pen_of(attr, f.t.blink);
    if (ch != FULL_BLOCK || (pen & PEN_BLINK)) return {ch, pen};
    int fg = index == f.cursorcell || f.t.pen < 0 || (f.t.pen & PEN_BLINK) ? pen & 0x0F : f.t.pen & 0x0F;
    return {' ', fg | (pen & 0x0F) << 4};
}

void put_cell(Frame& f, int index, uint8_t ch, uint8_t attr);

// The digits of a number of cells or rows (a screen has fewer than 32 768).
int digits(int v) { return v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : v < 10000 ? 4 : 5; }

void append_step(std::string& out, int n, char final) {
    out += "\x1b[";
    if (n > 1) append_num(out, n);
    out += final;
}

// Moves the terminal's cursor, the cheapest way: rewriting a few unchanged
// cells of the current colour, a forward move on the same row, a move from
// where it stands (a row down by VT, up by RI, more by CUD or CUU, then
// backspaces, CUB or CUF), CHA when only the row is known, or CUP. VT moves
// as LF does without CR, and like RI scrolls only at a margin: the row
// moved to is on the terminal, so neither ever does.
void move_to(Frame& f, int row, int col, bool rewrite = false) {
    TermOutput& t = f.t;
    if (t.row == row && t.col == col) return;
    if (rewrite && t.row == row && t.col >= 0 && col > t.col && col - t.col <= 3) {
        size_t cost = 0;
        bool same = true;
        for (int c = t.col; c < col && same; ++c) {
            int i = row * t.cols + c;
            Out o = out_of(f, i, f.cells[2 * i], f.cells[2 * i + 1]);
            char glyph[3];
            same = o.pen == t.pen && !(f.texts && f.texts[i]);
            cost += cp437_utf8(o.ch, glyph);
        }
        if (same && cost <= 3) {
            for (int c = t.col; c < col;) {
                int i = row * t.cols + c;
                put_cell(f, i, f.cells[2 * i], f.cells[2 * i + 1]);
                c = t.col;
            }
            return;
        }
    }
    std::string& out = f.out;
    if (t.row == row && t.col >= 0 && col > t.col) {
        // Forward on the same row: CUF, never longer than CHA or CUP.
        append_step(out, col - t.col, 'C');
        t.col = col;
        return;
    }
    int trow = t.view.top + row + 1, tcol = t.view.left + col + 1;
    if (t.row >= 0 && t.col >= 0) {
        int dr = row - t.row, dc = col - t.col;
        int ar = dr < 0 ? -dr : dr, ac = dc < 0 ? -dc : dc;
        int vlen = ar == 0 ? 0 : ar == 1 ? (dr < 0 ? 2 : 1) : 3 + digits(ar);
        int hlen = ac == 0 ? 0 : dc < 0 && ac <= 3 ? ac : ac == 1 ? 3 : 3 + digits(ac);
        if (vlen + hlen < 4 + digits(trow) + digits(tcol)) {
            if (ar == 1) out += dr < 0 ? "\x1b" "M" : "\v";
            else if (ar) append_step(out, ar, dr < 0 ? 'A' : 'B');
            if (dc < 0 && ac <= 3) out.append(static_cast<size_t>(ac), '\b');
            else if (ac) append_step(out, ac, dc < 0 ? 'D' : 'C');
            t.row = row;
            t.col = col;
            return;
        }
    }
    if (t.row == row && t.row >= 0 && t.col < 0) {
        // The row is known but not the column (after a wide character): CHA.
        out += "\x1b[";
        append_num(out, tcol);
        out += 'G';
    } else {
        out += "\x1b[";
        append_num(out, trow);
        out += ';';
        append_num(out, tcol);
        out += 'H';
    }
    t.row = row;
    t.col = col;
}

// The SGR parameter of each PC colour, made once: foreground or
// background, 16 or 256 colours.
struct ColourText {
    std::array<char, 9> text{};
    uint8_t len = 0;
};

constexpr ColourText colour_text(int pc, bool bg, bool colours256) {
    ColourText c;
    int v = colours256 ? PC_256[pc] : (pc & 8 ? (bg ? 100 : 90) : (bg ? 40 : 30)) + ansi(pc & 7);
    if (colours256)
        for (char ch : {bg ? '4' : '3', '8', ';', '5', ';'}) c.text[c.len++] = ch;
    if (v >= 100) c.text[c.len++] = static_cast<char>('0' + v / 100);
    if (v >= 10) c.text[c.len++] = static_cast<char>('0' + v / 10 % 10);
    c.text[c.len++] = static_cast<char>('0' + v % 10);
    return c;
}

constexpr std::array<ColourText, 64> colour_texts() {
    std::array<ColourText, 64> all{};
    for (int i = 0; i < 64; ++i) all[i] = colour_text(i & 15, (i & 16) != 0, (i & 32) != 0);
    return all;
}
constexpr std::array<ColourText, 64> COLOUR_TEXTS = colour_texts();

void append_colour(std::string& out, int pc, bool bg, bool colours256) {
    const ColourText& c = COLOUR_TEXTS[(pc & 15) | (bg ? 16 : 0) | (colours256 ? 32 : 0)];
    out.append(c.text.data(), c.len);
}

void append_sgr(std::string& out, int pen, bool colours256) {
    out += "\x1b[0;";
    append_colour(out, pen & 0x0F, false, colours256);
    out += ';';
    append_colour(out, (pen >> 4) & 0x0F, true, colours256);
    if (pen & PEN_BLINK) out += ";5";
    out += 'm';
}

int colour_len(int pc, bool bg, bool colours256) {
    if (colours256) return 5 + digits(PC_256[pc]);
    return bg && (pc & 8) ? 3 : 2;
}

// Only what changed, when the terminal's colours are known and no blink
// has to be switched on or off: the halves that differ, or with 256
// colours the swapped pair under reverse video, or all of it after a
// reset, whichever is shortest; straight leaves reverse video off.
bool blanks_follow(const Frame& f, int row, int col, int end);

void change_colour(TermOutput& t, int pen, std::string& out, bool straight = false, const Frame* at = nullptr) {
    if (t.pen < 0 || ((t.pen | pen) & PEN_BLINK)) {
        append_sgr(out, pen, t.colours256);
        t.rev = false;
        return;
    }
    bool c256 = t.colours256;
    bool fgc = (t.pen & 0x0F) != (pen & 0x0F), bgc = (t.pen & 0xF0) != (pen & 0xF0);
    // Reverse video is taken only for the very pair swapped (a highlight).
    bool exact = ((t.pen & 0x0F) << 4 | (t.pen & 0xF0) >> 4) == (pen & 0xFF);
    if (!t.rev && (!exact || !c256 || !t.swaps)) {
        // Without reverse video on or to be had: the halves that changed.
        out += "\x1b[";
        if (fgc) append_colour(out, pen & 0x0F, false, c256);
        if (fgc && bgc) out += ';';
        if (bgc) append_colour(out, (pen >> 4) & 0x0F, true, c256);
        out += 'm';
        return;
    }
    int fg = pen & 0x0F, bg = (pen >> 4) & 0x0F;
    int rawfg = t.rev ? (t.pen >> 4) & 0x0F : t.pen & 0x0F, rawbg = t.rev ? t.pen & 0x0F : (t.pen >> 4) & 0x0F;
    // Lengths of the parameters with their separators, each form.
    int plain = (t.rev ? 3 : 0) + (rawfg != fg ? colour_len(fg, false, c256) + 1 : 0) +
                (rawbg != bg ? colour_len(bg, true, c256) + 1 : 0);
    int reset = 2 + colour_len(fg, false, c256) + 1 + colour_len(bg, true, c256) + 1;
    int swapped = straight || !c256 || !t.swaps ? 1 << 20
                                    : (t.rev ? 0 : 2) + (rawfg != bg ? colour_len(bg, false, c256) + 1 : 0) +
                                          (rawbg != fg ? colour_len(fg, true, c256) + 1 : 0);
    if (plain == 0) return;
    if (reset < plain && reset <= swapped) {
        append_sgr(out, pen, c256);
        t.rev = false;
        return;
    }
    bool rev = swapped < plain;
    // Blanks of this colour to erase after the cell: reverse video would go
    // off for them, the colours sent again in full.
    if (rev && at && at->atrow >= 0 && t.erase && blanks_follow(*at, at->atrow, at->atcol, at->atend)) {
        change_colour(t, pen, out, true);
        return;
    }
    int wantfg = rev ? bg : fg, wantbg = rev ? fg : bg;
    out += "\x1b[";
    bool first = true;
    auto sep = [&] {
        if (!first) out += ';';
        first = false;
    };
    if (rev != t.rev) {
        sep();
        out += rev ? "7" : "27";
    }
    if (rawfg != wantfg) sep(), append_colour(out, wantfg, false, c256);
    if (rawbg != wantbg) sep(), append_colour(out, wantbg, true, c256);
    out += 'm';
    t.rev = rev;
}

void put_cell(Frame& f, int index, uint8_t ch, uint8_t attr) {
    TermOutput& t = f.t;
    Out o = out_of(f, index, ch, attr);
    if (t.pen != o.pen) {
        change_colour(t, o.pen, f.out, false, &f);
        t.pen = o.pen;
    }
    t.blockfg = index == f.cursorcell && ch == FULL_BLOCK ? index : (t.blockfg == index ? -1 : t.blockfg);
    char glyph[3];
    f.out.append(glyph, cp437_utf8(o.ch, glyph));
    // Autowrap is off: at the terminal's last column the cursor stays put.
    if (t.view.left + t.col < t.view.cols - 1) ++t.col;
    else t.col = -1, t.row = -1;
}

// The blanks from cell (row, col) to erase in one go: plain blanks of one
// colour, not the cursor's cell (an erased cell may keep the terminal's own
// foreground, which a cursor could show), to the last that changed. Worth
// it for ERASE_MIN of them, or 3 that end the row's changes: the cursor,
// left where it stood, is then nearer the next row's. 0 when not worth it.
// The column after the last change of row r up to end, found once a row.
[[gnu::noinline]] int changes_end(Frame& f, int r, int c0, int end) {
    if (f.endsrow == r) return f.endscol;
    const uint8_t* now = f.cells + 2 * r * f.t.cols;
    const uint8_t* was = f.t.shown.data() + 2 * r * f.t.cols;
    int c = end;
    for (; c - 4 >= c0 && std::memcmp(now + 2 * (c - 4), was + 2 * (c - 4), 8) == 0; c -= 4) {}
    while (c > c0 && now[2 * (c - 1)] == was[2 * (c - 1)] && now[2 * c - 1] == was[2 * c - 1]) --c;
    f.endsrow = r;
    f.endscol = c;
    return c;
}

// Whether the changed blank at cell i may start a run worth erasing: two
// more changed blanks of its colour follow, and either ERASE_MIN of them
// may, or the row changes no further than a run of fewer could reach.
inline bool erase_may(Frame& f, int i, int r, int col, int end) {
    if (col + 2 >= end) return false;
    const uint8_t* c = f.cells + 2 * i;
    const uint8_t* s = f.t.shown.data() + 2 * i;
    if (s[4] == ' ' && s[5] == c[1]) return false;  // the third unchanged, as most are
    if (!(c[4] == ' ' && c[5] == c[1] && c[2] == ' ' && c[3] == c[1] && (s[2] != ' ' || s[3] != c[1])))
        return false;
    int far = ERASE_MIN - 1;
    if (col + far < end && c[2 * far] == ' ' && c[2 * far + 1] == c[1] && (s[2 * far] != ' ' || s[2 * far + 1] != c[1]))
        return true;
    return changes_end(f, r, col, end) < col + ERASE_MIN;
}

int erase_count(const Frame& f, int row, int col, int end) {
    const TermOutput& t = f.t;
    int i = row * t.cols + col;
    uint8_t attr = f.cells[2 * i + 1];
    if (pen_of(attr, t.blink) & PEN_BLINK) return 0;
    const uint8_t* shown = t.shown.data();
    // The changed blanks in a row from here.
    const uint8_t pair[2] = {' ', attr};
    uint16_t blank;
    std::memcpy(&blank, pair, 2);
    int n = 0, last = end - col;
    if (f.cursorcell >= i && f.cursorcell < i + last) last = f.cursorcell - i;
    for (; n < last; ++n) {
        uint16_t now, was;
        std::memcpy(&now, f.cells + 2 * (i + n), 2);
        std::memcpy(&was, shown + 2 * (i + n), 2);
        if (now != blank || was == blank) break;
    }
    // Reverse video goes off for it: the colours again in full.
    int least = t.rev && t.pen == pen_of(attr, t.blink) ? ERASE_MIN + 16 : ERASE_MIN;
    if (n >= least) return n;
    if (n < 3 || t.rev) return 0;
    // Fewer: only where nothing after them on the row changes.
    size_t rest = static_cast<size_t>(end - col - n) * 2;
    return std::memcmp(shown + 2 * (i + n), f.cells + 2 * (i + n), rest) == 0 ? n : 0;
}

// Whether the cells of attr from col on hold blanks the loop will erase.
[[gnu::noinline]] bool blanks_follow(const Frame& f, int row, int col, int end) {
    int i = row * f.t.cols + col;
    uint8_t attr = f.cells[2 * i + 1];
    const uint8_t* shown = f.t.shown.data();
    bool before = false;  // the cell before is a changed blank
    for (int c = col, j = i; c + 2 < end && f.cells[2 * j + 1] == attr; ++c, ++j) {
        bool changed = f.cells[2 * j] == ' ' && (shown[2 * j] != ' ' || shown[2 * j + 1] != attr);
        if (changed && !before && f.cells[2 * j + 2] == ' ' && f.cells[2 * j + 4] == ' ' &&
            erase_count(f, row, c, end))
            return true;
        before = changed;
    }
    return false;
}

// Erases the blanks of erase_count from (row, col) in one sequence: ECH,
// with reverse video off. Returns the cells erased, 0 for none.
[[gnu::noinline]] int erase_run(Frame& f, int row, int col, int end) {
    TermOutput& t = f.t;
    int i = row * t.cols + col;
    uint8_t attr = f.cells[2 * i + 1];
    int pen = pen_of(attr, t.blink);
    int n = erase_count(f, row, col, end);
    if (!n) return 0;
    move_to(f, row, col, true);
    if (t.pen != pen || t.rev) change_colour(t, pen, f.out, true);
    t.pen = pen;
    f.out += "\x1b[";
    append_num(f.out, n);
    f.out += 'X';
    for (int k = 0; k < n; ++k) {
        t.shown[2 * (i + k)] = ' ';
        t.shown[2 * (i + k) + 1] = attr;
    }
    if (t.blockfg >= i && t.blockfg < i + n) t.blockfg = -1;
    return n;
}

// A cell that may hold a character beyond code page 437, at screen column
// col of a row whose columns before end are on the terminal. Returns the
// cells it covered on the terminal (2 for a double-width character).
int put_char_cell(Frame& f, int index, int col, int end) {
    uint32_t e = f.texts ? f.texts[index] : 0;
    uint8_t ch = f.cells[2 * index], attr = f.cells[2 * index + 1];
    if (!(e & CELL_ID) || (e & CELL_CUT)) {
        put_cell(f, index, ch, attr);
        return 1;
    }
    bool wide = (e & CELL_WIDE) != 0;
    // Half of a double-width character, the other half cropped away: a blank.
    if ((e & CELL_TAIL) || (wide && col + 1 >= end)) {
        put_cell(f, index, ' ', attr);
        return 1;
    }
    TermOutput& t = f.t;
    int pen = pen_of(attr, t.blink);
    if (t.pen != pen) {
        change_colour(t, pen, f.out);
        t.pen = pen;
    }
    if (t.blockfg == index) t.blockfg = -1;
    std::string_view g = grapheme_text(e);
    f.out.append(g.data(), g.size());
    Utf8Seq first = utf8_sequence(reinterpret_cast<const uint8_t*>(g.data()), g.size());
    if (wide || first.len != g.size()) {
        // Terminals differ on the widths of these: the column is found again.
        t.col = -1;
    } else if (t.view.left + t.col < t.view.cols - 1) {
        ++t.col;
    } else {
        t.col = -1, t.row = -1;
    }
    return wide ? 2 : 1;
}

// Kept apart from the code page 437 loops, which stay as lean as they were.
[[gnu::noinline]] void repaint_with_texts(Frame& f, const ScreenImage& image, int r0, int r1, int c0, int c1) {
    for (int r = r0; r < r1; ++r) {
        move_to(f, r, c0);
        for (int c = c0; c < c1; ++c) {
            // Cells the terminal's cursor passed in an unknown column are reached again.
            if (f.t.col < 0) move_to(f, r, c);
            c += put_char_cell(f, r * image.cols + c, c, c1) - 1;
        }
    }
}

// Calls row(r) for each row from r0 to r1 that can differ from what is
// shown, in order: those written since the last image, and every row past
// the 64 the mask holds.
template <class Row>
void for_written_rows(const ScreenImage& image, int r0, int r1, Row&& row) {
    int lim = std::min(r1, 64);
    if (r0 < lim) {
        uint64_t m = image.written >> r0;
        if (lim - r0 < 64) m &= (uint64_t{1} << (lim - r0)) - 1;
        for (; m; m &= m - 1) row(r0 + std::countr_zero(m));
    }
    for (int r = std::max(r0, 64); r < r1; ++r) row(r);
}

// The changes of a screen whose cells hold characters beyond code page 437
// (or held them when last shown), cell by cell.
[[gnu::noinline]] void encode_changes_with_texts(Frame& f, const ScreenImage& image, int r0, int r1, int c0, int c1) {
    TermOutput& t = f.t;
    size_t ncells = static_cast<size_t>(image.rows) * static_cast<size_t>(image.cols);
    if (t.showntexts.size() != ncells) t.showntexts.assign(ncells, 0);
    auto note = [&](int i) {
        t.shown[2 * i] = image.cells[2 * i];
        t.shown[2 * i + 1] = image.cells[2 * i + 1];
        t.showntexts[i] = f.texts ? f.texts[i] : 0;
    };
    for_written_rows(image, r0, r1, [&](int r) {
        for (int c = c0; c < c1; ++c) {
            int i = r * image.cols + c;
            uint32_t e = f.texts ? f.texts[i] : 0;
            if (t.shown[2 * i] == image.cells[2 * i] && t.shown[2 * i + 1] == image.cells[2 * i + 1] &&
                t.showntexts[i] == e)
                continue;
            if ((e & CELL_TAIL) && c > c0 && (f.texts[i - 1] & CELL_WIDE)) {
                // Only the second half changed (its colour): the character goes again.
                move_to(f, r, c - 1);
                put_char_cell(f, i - 1, c - 1, c1);
                note(i - 1);
                note(i);
                continue;
            }
            move_to(f, r, c, true);
            int w = put_char_cell(f, i, c, c1);
            note(i);
            if (w == 2) {
                note(i + 1);
                ++c;
            }
        }
    });
    if (!f.texts && std::all_of(t.showntexts.begin(), t.showntexts.end(), [](uint32_t x) { return x == 0; }))
        t.showntexts.clear();
}

// One axis of a view: where the screen's first cell goes on the terminal.
bool view_axis(int screen, int term, int need0, int need1, int16_t* origin, int* needed) {
    need0 = std::clamp(need0, 0, screen - 1);
    need1 = std::clamp(need1, need0, screen - 1);
    int size = need1 - need0 + 1;
    *needed = size;
    if (term >= screen) {
        *origin = static_cast<int16_t>((term - screen) / 2);
        return true;
    }
    if (term < size) return false;
    int first = std::clamp(need0 - (term - size) / 2, 0, screen - term);
    *origin = static_cast<int16_t>(-first);
    return true;
}

bool starts_with(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

bool ends_with(const char* s, const char* suffix) {
    size_t n = std::strlen(s), m = std::strlen(suffix);
    return n >= m && std::strcmp(s + n - m, suffix) == 0;
}

}  // namespace

bool term_erases_in_colour(const char* term, bool inscreen) {
    // GNU screen erases in the default colours unless its bce is set, and
    // tmux's own terminal types declare no bce.
    if (!term || inscreen) return false;
    for (const char* known : {"xterm", "linux", "vte", "gnome", "kitty", "alacritty", "st-", "konsole", "mlterm",
                              "rxvt", "foot", "wezterm"})
        if (starts_with(term, known)) return true;
    return std::strcmp(term, "st") == 0;
}

uint8_t term_colour256(int pc) { return PC_256[pc & 15]; }

const char* term_cursor_style(int style) { return CURSOR_STYLES[style >= 0 && style <= 6 ? style : 0]; }

bool term_names_few_colours(const char* term) {
    if (term && starts_with(term, "linux")) return true;
    // Names that say how few colours there are (xterm-16color, xterm-color, vt100-mono).
    for (const char* few : {"-mono", "-color", "-8color", "-16color", "-88color"})
        if (term && ends_with(term, few)) return true;
    return false;
}

bool term_has_256_colours(const char* term, const char* colorterm) {
    if (!term || !*term || term_names_few_colours(term)) return false;
    if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) return true;
    if (std::strstr(term, "256color") || ends_with(term, "-direct")) return true;
    // Terminals whose every version has the 256 colours; rxvt-unicode without
    // 256color in its name has 88.
    for (const char* known : {"xterm", "tmux", "screen", "kitty", "konsole", "alacritty", "foot", "wezterm", "vte",
                              "gnome", "iterm", "putty", "mintty", "st-"})
        if (starts_with(term, known)) return true;
    return false;
}

bool term_view_of(const ScreenImage& image, int rows, int cols, TermView* view, int* needrows, int* needcols) {
    view->rows = static_cast<int16_t>(rows);
    view->cols = static_cast<int16_t>(cols);
    bool tall = view_axis(image.rows, rows, image.need.top, image.need.bottom, &view->top, needrows);
    bool wide = view_axis(image.cols, cols, image.need.left, image.need.right, &view->left, needcols);
    return tall && wide;
}

std::string term_sgr(uint8_t attr, bool blink, bool colours256) {
    std::string s;
    append_sgr(s, pen_of(attr, blink), colours256);
    return s;
}

int8_t term_cursor_look(const ScreenImage& image) {
    if (image.currow < 0 || image.currow >= image.rows || image.curcol < 0 || image.curcol >= image.cols)
        return TERM_CURSOR_HIDDEN;
    if (image.curstart & 0x20) return TERM_CURSOR_HIDDEN;  // the BIOS's cursor-off bit
    int h = image.charheight ? image.charheight : 16;
    // Lower half or more of the cell: a block; a few lines at the bottom: an underline.
    return image.curstart <= h / 2 && image.curend >= image.curstart ? TERM_CURSOR_BLOCK : TERM_CURSOR_UNDERLINE;
}

void term_output_invalidate(TermOutput& t) {
    t.valid = false;
    t.pen = -1;
    t.blockfg = -1;
    t.row = t.col = -1;
    t.rev = false;
    t.cursor = TERM_CURSOR_UNKNOWN;
    t.caretrgb = -1;
    t.parked = false;
}

namespace {

// The caret's colour: the text colour of the cell it stands on, which the
// field's colours are chosen to be read against; white or black where the
// text has the field's own colour.
int32_t caret_rgb(uint8_t attr, bool blink) {
    int pen = pen_of(attr, blink);
    int fg = pen & 0x0F, bg = (pen >> 4) & 0x0F;
    if (fg != bg) return static_cast<int32_t>(PC_RGB[fg]);
    uint32_t v = PC_RGB[bg];
    int luma = ((v >> 16) & 0xFF) * 3 + ((v >> 8) & 0xFF) * 6 + (v & 0xFF);
    return luma >= 1280 ? 0x000000 : 0xFFFFFF;
}

void send_caret_colour(TermOutput& t, int32_t rgb, std::string& out) {
    static const char hex[] = "0123456789abcdef";
    out += "\x1b]12;#";
    for (int shift = 20; shift >= 0; shift -= 4) out += hex[(rgb >> shift) & 0xF];
    out += "\x1b\\";
    t.caretrgb = rgb;
    t.careted = true;
}

}  // namespace

namespace {

// The hardware cursor after the cells: hidden (and parked), or shown in its
// shape and colour. Kept out of line: the cell loops stay as tight as they
// were before the cursor had more to do.
[[gnu::noinline]] void place_cursor(Frame& f, const ScreenImage& image, const TermView& view, int8_t look) {
    TermOutput& t = f.t;
    std::string& out = f.out;
    if (look == TERM_CURSOR_HIDDEN) {
        if (t.cursor != TERM_CURSOR_HIDDEN) out += SEQ_CURSOR_HIDE;
        if (out.size() != f.begun) t.parked = false;
        if (t.park && !t.parked) {
            out += SEQ_PARK;
            t.row = -view.top;
            t.col = -view.left;
            t.parked = true;
        }
    } else {
        t.parked = false;
        int i = f.cursorcell;
        if (image.cells[2 * i] == FULL_BLOCK && t.blockfg != i && !(f.texts && f.texts[i])) {
            // A full block sent while the cursor was elsewhere: again, in its colour.
            move_to(f, image.currow, image.curcol);
            put_cell(f, i, image.cells[2 * i], image.cells[2 * i + 1]);
        }
        move_to(f, image.currow, image.curcol);
        bool block = look == TERM_CURSOR_BLOCK;
        if (t.shapes && block != t.block) {
            out += block ? SEQ_SHAPE_BLOCK : t.userstyle >= 0 ? term_cursor_style(t.userstyle) : SEQ_SHAPE_OWN;
            t.block = block;
            t.shaped = true;
        }
        if (t.carets) {
            int32_t rgb = caret_rgb(image.cells[2 * i + 1], image.blink);
            if (rgb != t.caretrgb) send_caret_colour(t, rgb, out);
        }
        if (t.cursor != look) out += SEQ_CURSOR_SHOW;
    }
    t.cursor = look;
}

}  // namespace

void term_output_encode(TermOutput& t, const ScreenImage& image, std::string& out) {
    TermView whole;
    whole.rows = image.rows;
    whole.cols = image.cols;
    term_output_encode(t, image, whole, out);
}

void term_output_encode(TermOutput& t, const ScreenImage& image, const TermView& view, std::string& out) {
    size_t ncells = static_cast<size_t>(image.rows) * static_cast<size_t>(image.cols);
    bool sameview = t.view.top == view.top && t.view.left == view.left && t.view.rows == view.rows &&
                    t.view.cols == view.cols;
    // The part of the screen the terminal has room for.
    int r0 = std::max(0, -view.top), r1 = std::min<int>(image.rows, view.rows - view.top);
    int c0 = std::max(0, -view.left), c1 = std::min<int>(image.cols, view.cols - view.left);
    int8_t look = term_cursor_look(image);
    if (look != TERM_CURSOR_HIDDEN && (image.currow < r0 || image.currow >= r1 || image.curcol < c0 || image.curcol >= c1))
        look = TERM_CURSOR_HIDDEN;  // cropped away
    Frame f{t, out, image.cells, look == TERM_CURSOR_HIDDEN ? -1 : image.currow * image.cols + image.curcol,
            out.size(), image.texts};
    if (!t.valid || !sameview || t.rows != image.rows || t.cols != image.cols || t.blink != image.blink) {
        term_output_invalidate(t);
        t.rows = image.rows;
        t.cols = image.cols;
        t.blink = image.blink;
        t.view = view;
        t.shown.assign(image.cells, image.cells + ncells * 2);
        if (image.texts) t.showntexts.assign(image.texts, image.texts + ncells);
        else t.showntexts.clear();
        out += SEQ_RESET_CLEAR;
        // After SGR 0 the terminal's default colours stand: the pen stays unknown.
        if (view.top <= 0 && view.left <= 0) t.row = -view.top, t.col = -view.left;
        if (f.texts) {
            repaint_with_texts(f, image, r0, r1, c0, c1);
        } else {
            for (int r = r0; r < r1; ++r) {
                move_to(f, r, c0);
                for (int c = c0; c < c1; ++c) {
                    int i = r * image.cols + c;
                    put_cell(f, i, image.cells[2 * i], image.cells[2 * i + 1]);
                }
            }
        }
        t.valid = true;
    } else if (image.texts || !t.showntexts.empty()) {
        encode_changes_with_texts(f, image, r0, r1, c0, c1);
    } else {
        size_t rowbytes = static_cast<size_t>(image.cols) * 2;
        // Only rows written since the last image can differ, and of those
        // most are unchanged.
        for_written_rows(image, r0, r1, [&](int r) {
            size_t start = static_cast<size_t>(r) * rowbytes + static_cast<size_t>(c0) * 2;
            if (std::memcmp(t.shown.data() + start, image.cells + start, static_cast<size_t>(c1 - c0) * 2) == 0)
                return;
            for (int c = c0; c < c1; ++c) {
                int i = r * image.cols + c;
                // Four unchanged cells at a time.
                uint64_t was, now;
                if (c + 4 <= c1) {
                    std::memcpy(&was, t.shown.data() + 2 * i, 8);
                    std::memcpy(&now, image.cells + 2 * i, 8);
                    if (was == now) {
                        c += 3;
                        continue;
                    }
                }
                uint8_t ch = image.cells[2 * i], at = image.cells[2 * i + 1];
                if (t.shown[2 * i] == ch && t.shown[2 * i + 1] == at) continue;
                if (ch == ' ' && t.erase && erase_may(f, i, r, c, c1)) {
                    int n = erase_run(f, r, c, c1);
                    if (n) {
                        c += n - 1;
                        continue;
                    }
                }
                move_to(f, r, c, true);
                f.atrow = r, f.atcol = c, f.atend = c1;
                put_cell(f, i, ch, at);
                f.atrow = -1;
                t.shown[2 * i] = ch;
                t.shown[2 * i + 1] = at;
            }
        });
    }
    // Most frames leave a hidden cursor as it was.
    if (look == TERM_CURSOR_HIDDEN && t.cursor == TERM_CURSOR_HIDDEN && (!t.park || (t.parked && out.size() == f.begun)))
        return;
    place_cursor(f, image, view, look);
}

}  // namespace velm
