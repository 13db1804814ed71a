// Terminal output encoder. See term_output.h.
#include "screen/term_output.h"

#include <charconv>
#include <cstring>

#include "screen/cp437.h"

namespace velm {

namespace {

constexpr const char* SEQ_RESET_CLEAR = "\x1b[0m\x1b[H\x1b[2J";  // default colours, home, erase all
constexpr const char* SEQ_CURSOR_SHOW = "\x1b[?25h";
constexpr const char* SEQ_CURSOR_HIDE = "\x1b[?25l";
constexpr const char* SEQ_SHAPE_UNDERLINE = "\x1b[4 q";  // steady underline
constexpr const char* SEQ_SHAPE_BLOCK = "\x1b[2 q";      // steady block

// PC colour bits are blue 1, green 2, red 4; ANSI has red 1, green 2, blue 4.
int ansi(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// Without printf: its machinery would be most of what an idle step runs.
void append_num(std::string& out, int v) {
    char buf[12];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end);
}

void put_cell(TermOutput& t, uint8_t ch, uint8_t attr, std::string& out);

// Moves the terminal's cursor, the cheapest way: rewriting a few unchanged
// cells of the current colour, a forward move on the same row, or CUP.
void move_to(TermOutput& t, int row, int col, std::string& out, const uint8_t* cells = nullptr) {
    if (t.row == row && t.col == col) return;
    if (cells && t.row == row && t.col >= 0 && col > t.col && col - t.col <= 3) {
        size_t cost = 0;
        bool same = true;
        for (int c = t.col; c < col && same; ++c) {
            const uint8_t* cell = cells + 2 * (row * t.cols + c);
            char glyph[3];
            same = cell[1] == t.attr;
            cost += cp437_utf8(cell[0], glyph);
        }
        if (same && cost <= 3) {
            for (int c = t.col; c < col;) {
                const uint8_t* cell = cells + 2 * (row * t.cols + c);
                put_cell(t, cell[0], cell[1], out);
                c = t.col;
            }
            return;
        }
    }
    if (t.row == row && t.col >= 0 && col > t.col) {
        // Forward on the same row: CUF is shorter than CUP.
        out += "\x1b[";
        if (col - t.col > 1) append_num(out, col - t.col);
        out += 'C';
    } else {
        out += "\x1b[";
        append_num(out, row + 1);
        out += ';';
        append_num(out, col + 1);
        out += 'H';
    }
    t.row = row;
    t.col = col;
}

int fg_sgr(uint8_t attr) {
    int fg = attr & 0x0F;
    return (fg & 8 ? 90 : 30) + ansi(fg & 7);
}

int bg_sgr(uint8_t attr, bool blink) {
    int bg = blink ? (attr >> 4) & 7 : attr >> 4;
    return (bg & 8 ? 100 : 40) + ansi(bg & 7);
}

// Only the half that changed, when the terminal's colours are known and no
// blink attribute has to be switched off; otherwise the whole of it.
void change_colour(TermOutput& t, uint8_t attr, std::string& out) {
    bool blinkbit = t.blink && (attr & 0x80);
    bool known = t.attr >= 0 && !(t.blink && (t.attr & 0x80)) && !blinkbit;
    if (!known) {
        out += term_sgr(attr, t.blink);
        return;
    }
    auto prev = static_cast<uint8_t>(t.attr);
    bool fg = fg_sgr(prev) != fg_sgr(attr), bg = bg_sgr(prev, t.blink) != bg_sgr(attr, t.blink);
    out += "\x1b[";
    if (fg) append_num(out, fg_sgr(attr));
    if (fg && bg) out += ';';
    if (bg) append_num(out, bg_sgr(attr, t.blink));
    out += 'm';
}

void put_cell(TermOutput& t, uint8_t ch, uint8_t attr, std::string& out) {
    if (t.attr != attr) {
        change_colour(t, attr, out);
        t.attr = attr;
    }
    char glyph[3];
    out.append(glyph, cp437_utf8(ch, glyph));
    // Autowrap is off: at the last column the cursor stays put.
    if (t.col < t.cols - 1) ++t.col;
    else t.col = -1, t.row = -1;
}

}  // namespace

std::string term_sgr(uint8_t attr, bool blink) {
    std::string s = "\x1b[0;";
    append_num(s, fg_sgr(attr));
    s += ';';
    append_num(s, bg_sgr(attr, blink));
    if (blink && (attr & 0x80)) s += ";5";
    s += 'm';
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
    t.attr = -1;
    t.row = t.col = -1;
    t.cursor = TERM_CURSOR_UNKNOWN;
}

void term_output_encode(TermOutput& t, const ScreenImage& image, std::string& out) {
    size_t ncells = static_cast<size_t>(image.rows) * static_cast<size_t>(image.cols);
    if (!t.valid || t.rows != image.rows || t.cols != image.cols || t.blink != image.blink) {
        term_output_invalidate(t);
        t.rows = image.rows;
        t.cols = image.cols;
        t.blink = image.blink;
        t.shown.assign(ncells * 2, 0);
        out += SEQ_RESET_CLEAR;
        t.row = t.col = 0;  // after SGR 0 the terminal's default colours stand: attr stays unknown
        for (int r = 0; r < image.rows; ++r) {
            move_to(t, r, 0, out);
            for (int c = 0; c < image.cols; ++c) {
                size_t i = (static_cast<size_t>(r) * image.cols + c) * 2;
                put_cell(t, image.cells[i], image.cells[i + 1], out);
                t.shown[i] = image.cells[i];
                t.shown[i + 1] = image.cells[i + 1];
            }
        }
        t.valid = true;
    } else {
        size_t rowbytes = static_cast<size_t>(image.cols) * 2;
        for (int r = 0; r < image.rows; ++r) {
            // Most rows are unchanged on most shows.
            size_t start = static_cast<size_t>(r) * rowbytes;
            if (std::memcmp(t.shown.data() + start, image.cells + start, rowbytes) == 0) continue;
            for (int c = 0; c < image.cols; ++c) {
                size_t i = (static_cast<size_t>(r) * image.cols + c) * 2;
                uint8_t ch = image.cells[i], at = image.cells[i + 1];
                if (t.shown[i] == ch && t.shown[i + 1] == at) continue;
                move_to(t, r, c, out, image.cells);
                put_cell(t, ch, at, out);
                t.shown[i] = ch;
                t.shown[i + 1] = at;
            }
        }
    }
    int8_t look = term_cursor_look(image);
    if (look == TERM_CURSOR_HIDDEN) {
        if (t.cursor != TERM_CURSOR_HIDDEN) out += SEQ_CURSOR_HIDE;
    } else {
        move_to(t, image.currow, image.curcol, out);
        if (t.cursor != look) {
            if (t.shapes) out += look == TERM_CURSOR_BLOCK ? SEQ_SHAPE_BLOCK : SEQ_SHAPE_UNDERLINE;
            out += SEQ_CURSOR_SHOW;
        }
    }
    t.cursor = look;
}

}  // namespace velm
