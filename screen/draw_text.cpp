// A program's texts drawn into cells: read by the text rule of cp437.h and,
// when UTF-8, kept whole: each grapheme in NFC in a cell (two for a
// double-width one), its character beside the byte a code page 437 reader
// sees (screen/cells.h). Texts that are code page 437 go the way they always
// went, through the _cp437 calls.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cells.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/mouse.h"
#include "screen/pc.h"
#include "screen/under.h"
#include "screen/unicode.h"
#include "screen/video.h"

namespace velm {

namespace {

// A program's text as codes, converted once before it is measured and
// drawn: a short text on the stack, a longer one on the heap. An ASCII text
// is its own codes; where the heap fails the bytes are taken as codes.
class Codes {
public:
    explicit Codes(const char* text) : codes(text) {
        if (!text) return;
        size_t n = 0;
        bool ascii = true;
        for (; text[n]; ++n) ascii = ascii && static_cast<uint8_t>(text[n]) < 0x80;
        if (ascii) return;
        char* buf = n < sizeof small ? small : static_cast<char*>(std::malloc(n + 1));
        if (!buf) return;
        if (buf != small) heap = buf;
        utf8_to_cp437(text, buf, n + 1);
        codes = buf;
    }
    ~Codes() { std::free(heap); }
    Codes(const Codes&) = delete;
    Codes& operator=(const Codes&) = delete;
    const char* get() const { return codes; }

private:
    const char* codes;
    char* heap = nullptr;
    char small[256];
};

// Whether a text is drawn by graphemes: UTF-8 by the text rule with a
// character whose glyph code page 437 lacks. A text of such glyphs alone
// (ASCII among them) is one code a character, as it always was, and needs
// no Unicode tables: so a code page 437 program never touches their pages.
bool by_graphemes(const char* text) {
    if (!text) return false;
    const char* p = text;
    while (*p && static_cast<uint8_t>(*p) < 0x80) ++p;
    if (!*p) return false;
    TextReader r(text);
    if (!r.utf8) return false;
    while (!r.done())
        if (r.next_typed() < 0) return true;
    return false;
}

// One grapheme of a text laid out in cells.
struct Piece {
    uint32_t at, len;  // its bytes in the laid-out text
    int16_t width;     // cells: 1 or 2
    uint8_t code;      // the byte written for it
    uint32_t id;       // its character's id where the byte is not it, else 0
    bool amp, blank, newline;
};

struct Laid {
    std::string text;  // the text in NFC
    std::vector<Piece> pieces;
};

// The byte code page 437 shows for a character: 1.02's look-alike or the square.
uint8_t code_of(char32_t c) {
    int k = cp437_from_unicode(c);
    return k < 0 ? CP437_MISSING : static_cast<uint8_t>(k);
}

void classify(Piece& piece, std::string_view g) {
    size_t first = 0;
    char32_t c = utf8_first(g, &first);
    int16_t w = grapheme_width(g);
    piece.amp = g == "&";
    piece.blank = g == " " || g == "\t";
    piece.newline = g.find('\n') != std::string_view::npos;
    piece.width = w == 2 ? 2 : 1;
    piece.id = 0;
    if (w < 0) {  // a control: the square, as every text showed it
        piece.code = code_of(c);
        return;
    }
    int k = cp437_from_unicode(c);
    if (first == g.size() && k >= 0 && cp437_glyph(static_cast<uint8_t>(k)) == c) {
        piece.code = static_cast<uint8_t>(k);
        return;
    }
    if (char_width(c) == 0) {
        // A mark with nothing before it to join stands on a space of its own.
        piece.code = ' ';
        std::string spaced(1, ' ');
        spaced.append(g);
        piece.id = grapheme_id(spaced, ' ');
        return;
    }
    piece.code = code_of(c);
    piece.id = grapheme_id(g, piece.code);
}

Laid lay_out(std::string_view utf8) {
    Laid laid;
    laid.text = utf8_nfc(utf8);
    std::string_view text = laid.text;
    for (size_t at = 0; at < text.size();) {
        size_t end = next_grapheme(text, at);
        std::string_view g = text.substr(at, end - at);
        // A zero-width character joins the cell before it; with none before, it is left out.
        if (grapheme_width(g) == 0) {
            if (!laid.pieces.empty() && !laid.pieces.back().newline) {
                Piece& prev = laid.pieces.back();
                prev.len += static_cast<uint32_t>(g.size());
                classify(prev, text.substr(prev.at, prev.len));
            }
        } else {
            Piece piece{static_cast<uint32_t>(at), static_cast<uint32_t>(g.size()), 1, 0, 0, false, false, false};
            classify(piece, g);
            laid.pieces.push_back(piece);
        }
        at = end;
    }
    return laid;
}

using Pieces = std::vector<Piece>::const_iterator;

// Cells a line takes: with hot-key marks, each marker is left out and the
// piece after it counts; without, every piece counts.
int32_t width_of(Pieces first, Pieces last, bool hot) {
    int32_t width = 0;
    for (Pieces p = first; p != last && !p->newline; ++p) {
        if (hot && p->amp) {
            if (p + 1 == last || (p + 1)->newline) break;
            ++p;
        }
        width += p->width;
    }
    return width;
}

// put_text_cp437 for pieces: at most limit cells from (row, col), the
// pieces' bytes written and marked, then their characters set. A
// double-width piece cut by the limit, or standing in the screen's last
// column, is drawn as blanks.
void put_pieces(int16_t row, int16_t col, Pieces first, Pieces last, int32_t limit, int16_t attr, int16_t hotattr) {
    uint8_t* mem = video_buffer;
    int32_t cells = video_cells(), cols = video_columns;
    if (!mem || limit <= 0) return;
    int32_t start = static_cast<int32_t>(row) * cols + col;
    int32_t i = start;
    bool hid = false;
    if (mouse_active) {
        int16_t buttons, mrow, mcol;
        mouse_state(&buttons, &mrow, &mcol);
        int32_t at = static_cast<int32_t>(mrow) * cols + mcol;
        hid = at >= start && at < start + limit;
        if (hid) mouse_hide();
    }
    // Under a window above, each cell goes through the clip with its entry.
    Under* under = nullptr;
    Under clipped;
    if (clip_meets_run(start, limit)) under = &clipped;
    auto put = [&](int32_t k, uint8_t ch, uint8_t a, uint32_t text = 0) {
        if (k < 0 || k >= cells) return;
        if (under) {
            under->draw(k, Edit{static_cast<uint8_t>(attr ? EDIT_CHAR | EDIT_ATTR : EDIT_CHAR), ch, a, text});
            return;
        }
        mem[2 * k] = ch;
        if (attr) mem[2 * k + 1] = a;
    };
    struct Set {
        int32_t at;
        uint32_t id;
        bool wide;
    };
    std::vector<Set> sets;
    int32_t written = 0;
    bool marker = false;
    for (Pieces p = first; p != last && written < limit; ++p) {
        if (hotattr && p->amp && !marker) {
            marker = true;
            continue;
        }
        uint8_t a = static_cast<uint8_t>(marker && !p->amp ? hotattr : attr);
        marker = false;
        if (written + p->width > limit) {
            for (; written < limit; ++written) put(i++, ' ', a);
            break;
        }
        bool cut = p->width == 2 && (cols <= 0 || (i % cols + cols) % cols == cols - 1 || i + 1 >= cells);
        bool set = p->id && !cut;
        bool wide = p->width == 2;
        put(i, cut ? ' ' : p->code, a, set ? p->id | (wide ? CELL_WIDE : 0) : 0);
        if (wide) put(i + 1, ' ', a, set ? CELL_TAIL | p->id : 0);
        if (set && !under && i >= 0 && i < cells) sets.push_back({i, p->id, wide});
        i += p->width;
        written += p->width;
    }
    if (under) {
        under->done();
        if (hid) mouse_show();
        return;
    }
    int32_t from = std::max(start, 0), to = std::min(i, cells);
    if (to > from) {
        cells_clear(mem + 2 * from, to - from);
        pc_rows_written(mem + 2 * from, 2 * static_cast<size_t>(to - from));
    }
    for (const Set& s : sets) cells_set(mem + 2 * s.at, s.id, s.wide);
    if (hid) mouse_show();
}

// Splits pieces into lines at each newline piece.
template <typename Fn>
void each_line(const Laid& laid, Fn fn) {
    Pieces p = laid.pieces.begin(), end = laid.pieces.end();
    for (;;) {
        Pieces nl = std::find_if(p, end, [](const Piece& x) { return x.newline; });
        fn(p, nl);
        if (nl == end) break;
        p = nl + 1;
    }
}

}  // namespace

void put_text(int16_t row, int16_t col, const char* text, int16_t count, int16_t attr, int16_t hotattr) {
    if (!by_graphemes(text)) {
        put_text_cp437(row, col, Codes(text).get(), count, attr, hotattr);
        return;
    }
    Laid laid = lay_out(text);
    int32_t limit = count;
    if (count == -1) {
        limit = 0;
        for (const Piece& p : laid.pieces) limit += p.width;
    }
    put_pieces(row, col, laid.pieces.begin(), laid.pieces.end(), limit, attr, hotattr);
}

int16_t put_grapheme(int16_t row, int16_t col, const char* text, int16_t attr) {
    if (!text || !*text) return 0;
    if (!by_graphemes(text)) {
        char one[2] = {Codes(text).get()[0], 0};
        put_text_cp437(row, col, one, 1, attr, 0);
        return 1;
    }
    Laid laid = lay_out(text);
    if (laid.pieces.empty()) return 0;
    int16_t width = laid.pieces.front().width;
    put_pieces(row, col, laid.pieces.begin(), laid.pieces.begin() + 1, width, attr, 0);
    return width;
}

int16_t text_width(const char* text) {
    if (!by_graphemes(text)) return text_width_cp437(Codes(text).get());
    Laid laid = lay_out(text);
    return static_cast<int16_t>(std::min<int32_t>(width_of(laid.pieces.begin(), laid.pieces.end(), true), 0x7FFF));
}

void draw_centered_text(const char* text, const Rect& rect, int16_t attr, int16_t hotattr) {
    if (!by_graphemes(text)) {
        draw_centered_text_cp437(Codes(text).get(), rect, attr, hotattr);
        return;
    }
    Laid laid = lay_out(text);
    int32_t lines = 1 + static_cast<int32_t>(std::count_if(laid.pieces.begin(), laid.pieces.end(),
                                                           [](const Piece& p) { return p.newline; }));
    int32_t width = static_cast<int32_t>(rect.right) - rect.left + 1;
    int32_t height = static_cast<int32_t>(rect.bottom) - rect.top + 1;
    int32_t row = rect.top + (height - lines) / 2;
    each_line(laid, [&](Pieces first, Pieces last) {
        int32_t length = width_of(first, last, hotattr != 0);
        put_pieces(static_cast<int16_t>(row), static_cast<int16_t>(rect.left + (width - length) / 2), first, last,
                   length, attr, hotattr);
        ++row;
    });
}

void draw_wrapped_text(const char* text, const Rect& rect, int16_t attr, int16_t leftalign, int16_t hotattr) {
    if (!by_graphemes(text)) {
        draw_wrapped_text_cp437(Codes(text).get(), rect, attr, leftalign, hotattr);
        return;
    }
    int32_t w = static_cast<int32_t>(rect.right) - rect.left + 1;
    if (w < 1) return;
    Laid laid = lay_out(text);
    Pieces p = laid.pieces.begin(), end = laid.pieces.end();
    for (uint16_t row = static_cast<uint16_t>(rect.top); row <= static_cast<uint16_t>(rect.bottom) && p != end;
         ++row) {
        // The pieces that fit in w cells, up to a newline.
        Pieces q = p;
        int32_t cw = 0;
        while (q != end && !q->newline && cw + q->width <= w) cw += (q++)->width;
        Pieces line = p, lineend;
        if (q == end) {
            lineend = q;
            p = end;
        } else if (q->newline) {
            lineend = q;
            p = q + 1;
        } else {
            // Back to the last blank, the one just past the line included.
            Pieces r = q;
            while (r != p && !r->blank) --r;
            if (r->blank) {
                lineend = r;
                p = r;
                while (p != end && p->blank) ++p;
            } else if (q != p) {
                lineend = q;  // a hard break; a double-width one that does not fit goes on the next row
                p = q;
            } else {
                lineend = p + 1;  // wider than the rectangle: shown cut, as a blank
                p = lineend;
            }
        }
        int32_t k = 0;
        for (Pieces x = line; x != lineend; ++x) k += x->width;
        int32_t cells = std::min(k, w);
        int32_t col = leftalign ? rect.left : rect.left + w - cells;
        put_pieces(static_cast<int16_t>(row), static_cast<int16_t>(col), line, lineend, cells, attr, hotattr);
    }
}

std::string cell_text(int16_t row, int16_t col) {
    if (!video_buffer || row < 0 || col < 0 || col >= video_columns) return {};
    int32_t i = static_cast<int32_t>(row) * video_columns + col;
    if (i >= video_cells()) return {};
    const uint8_t* cell = video_buffer + 2 * i;
    const uint32_t* e = cell_entry(cell);
    return cell_utf8(cell[0], e ? *e : 0);
}

int16_t cell_width(int16_t row, int16_t col) {
    if (!video_buffer || row < 0 || col < 0 || col >= video_columns) return 0;
    int32_t i = static_cast<int32_t>(row) * video_columns + col;
    if (i >= video_cells()) return 0;
    const uint32_t* e = cell_entry(video_buffer + 2 * i);
    uint32_t entry = e ? *e : 0;
    return entry & CELL_TAIL ? 0 : entry & CELL_WIDE ? 2 : 1;
}

}  // namespace velm
