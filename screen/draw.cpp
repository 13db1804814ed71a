// Drawing into the program's page of text video memory: runs of characters,
// attributes and cells, hot-key texts, saved areas, inversion, frames and
// text layout.
//
// Invariants: a cell is addressed by its index row * video_columns + col in
// the contiguous page, so a run that passes the right edge goes on at the
// start of the next row; any cell whose index lies outside the page
// (0 .. video_cells() - 1) is dropped, never written. Every primitive that
// touches the page itself hides the mouse pointer once around its whole
// access while mouse_active is set and the pointer stands on the cells it
// touches; the composite ones (frames, inverted borders, text layout) act
// only through those and need no hiding of their own, since hides nest.
// What a primitive writes it marks with pc_written, so that the rows go out
// at the next show. Every primitive writes and reads through screen_clip
// (screen/under.h): the cells of windows above the drawing are their
// save-unders, not the screen.
#include "screen/draw.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "screen/cells.h"
#include "screen/cp437.h"

#include "screen/mouse.h"
#include "screen/pc.h"
#include "screen/under.h"
#include "screen/video.h"

namespace velm {

const char frame_sets[4][13] = {
    "\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20\x20",  // blank
    "\xDB\xDF\xDC\xDB\xDB\xDC\xDF\xDB\xDF\xDE\xDC\xDD",  // blocks
    "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3\x20\x20\x20\x20",  // single line
    "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA\x20\x20\x20\x20",  // double line
};

namespace {

// Frame part indexes within a set.
constexpr int PART_TOPLEFT = 0;
constexpr int PART_TOP = 1;
constexpr int PART_TOPRIGHT = 2;
constexpr int PART_RIGHT = 3;
constexpr int PART_BOTTOMRIGHT = 4;
constexpr int PART_BOTTOM = 5;
constexpr int PART_BOTTOMLEFT = 6;
constexpr int PART_LEFT = 7;
constexpr int FRAME_PARTS = 8;

constexpr uint8_t ATTR_BLANK = 0x07;

// The page as one run of cells, its size taken once per call.
struct Page {
    uint8_t* mem;
    int32_t cells;
    int32_t cols;

    Page() : mem(video_buffer), cells(video_cells()), cols(video_columns) {}
    int32_t index(int32_t row, int32_t col) const { return row * cols + col; }
    // Null for a cell outside the page.
    uint8_t* cell(int32_t i) const { return (i >= 0 && i < cells) ? mem + 2 * i : nullptr; }
};

// The cells of a run (count cells from index first, wrapping at the rows'
// ends) that lie on the page: [begin, end), empty when none do.
struct Run {
    int32_t begin, end;
    Run(const Page& page, int32_t first, int32_t count)
        : begin(first < 0 ? 0 : first), end(count <= 0 ? begin : std::min(first + count, page.cells)) {
        if (end < begin) end = begin;
    }
    uint8_t* cells(const Page& page) const { return page.mem + 2 * begin; }
    // The page's rows this run wrote go out at the next show.
    void written(const Page& page) const {
        if (end > begin) pc_rows_written(cells(page), 2 * static_cast<size_t>(end - begin));
    }
    // Its cells take new characters: what they held beyond code page 437 goes.
    void cleared(const Page& page) const { cells_clear(cells(page), end - begin); }
    bool under() const { return clip_meets_run(begin, end - begin); }
};

[[gnu::noinline, gnu::cold]] void draw_run(const Run& run, const Edit& e) {
    Under under;
    for (int32_t i = run.begin; i < run.end; ++i) under.draw(i, e);
    under.done();
}

// Hides the pointer for as long as it lives, when it stands on the cells
// between first and last (page indexes): elsewhere drawing cannot touch it.
class PointerHidden {
public:
    PointerHidden(const Page& page, int32_t first, int32_t last) {
        if (!mouse_active || last < first) return;
        int16_t buttons, row, col;
        mouse_state(&buttons, &row, &col);
        int32_t at = page.index(row, col);
        hid = at >= first && at <= last;
        if (hid) mouse_hide();
    }
    PointerHidden(const Page& page, const Run& run) : PointerHidden(page, run.begin, run.end - 1) {}
    // The cells of rows top to bottom, columns left to right; a rectangle
    // that passes a row's end is taken as all the cells from its first to
    // its last.
    PointerHidden(const Page& page, int32_t top, int32_t left, int32_t bottom, int32_t right) {
        if (!mouse_active || top > bottom || left > right) return;
        int16_t buttons, row, col;
        mouse_state(&buttons, &row, &col);
        if (left >= 0 && right < page.cols)
            hid = row >= top && row <= bottom && col >= left && col <= right;
        else
            hid = page.index(row, col) >= page.index(top, left) && page.index(row, col) <= page.index(bottom, right);
        if (hid) mouse_hide();
    }
    ~PointerHidden() {
        if (hid) mouse_show();
    }
    PointerHidden(const PointerHidden&) = delete;
    PointerHidden& operator=(const PointerHidden&) = delete;

private:
    bool hid = false;
};

// Number of rows (or columns) from a to b inclusive. Compared both as
// unsigned words (a negative first edge before a positive last one yields
// nothing) and as signed ones, so that a last edge above the first can never
// stretch over tens of thousands of cells and past the caller's buffer.
int32_t span(int16_t a, int16_t b) {
    if (a > b || static_cast<uint16_t>(a) > static_cast<uint16_t>(b)) return 0;
    return static_cast<int32_t>(b) - a + 1;
}

int16_t clamp_byte(int32_t v) { return static_cast<int16_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The BIOS scroll done by hand through the clip, as the BIOS does it: a
// double-width character across a side is cut first, then each row is read
// as the drawer sees it before it is drawn over.
[[gnu::noinline, gnu::cold]] void scroll_under(const Page& page, bool up, uint8_t lines, uint8_t attr, int32_t t,
                                               int32_t l, int32_t b, int32_t r) {
    int32_t height = b - t + 1;
    int32_t n = (lines == 0 || lines >= height) ? height : lines;
    Under under;
    auto cut_side = [&](int32_t row, int32_t inner, int32_t outer, uint32_t half, uint32_t other) {
        if (outer < 0 || outer >= page.cols) return;
        UnderCell in = under.read(page.index(row, inner)), out = under.read(page.index(row, outer));
        if (!(in.text & half) || out.text != (other | (in.text & CELL_ID))) return;
        under.draw(page.index(row, outer), Edit{EDIT_CHAR, ' ', 0, CELL_CUT | (in.text & CELL_ID)});
        under.draw(page.index(row, inner), Edit{EDIT_CHAR, ' ', 0, 0});
    };
    for (int32_t row = t; row <= b; ++row) {
        cut_side(row, l, l - 1, CELL_TAIL, CELL_WIDE);
        cut_side(row, r, r + 1, CELL_WIDE, CELL_TAIL);
    }
    auto row_from = [&](int32_t row, int32_t from) {
        for (int32_t col = l; col <= r; ++col) {
            UnderCell c = {' ', attr, 0};
            if (from >= 0) c = under.read(page.index(from, col));
            under.draw(page.index(row, col), Edit{EDIT_CHAR | EDIT_ATTR, c.ch, c.attr, c.text});
        }
    };
    if (up)
        for (int32_t row = t; row <= b; ++row) row_from(row, row + n <= b ? row + n : -1);
    else
        for (int32_t row = b; row >= t; --row) row_from(row, row - n >= t ? row - n : -1);
    under.done();
}

// The BIOS scroll services take byte coordinates and the active page; keep
// the rectangle on the screen so that no coordinate wraps.
using BiosScroll = void (*)(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                           uint8_t right);

void scroll_clipped(BiosScroll scroll, int16_t lines, int16_t attr, int16_t top, int16_t left, int16_t bottom,
                    int16_t right) {
    Page page;
    int32_t t = top < 0 ? 0 : top, l = left < 0 ? 0 : left;
    // Only whole rows that lie in video memory.
    int32_t rows = page.cols > 0 ? page.cells / page.cols : 0;
    int32_t b = bottom < rows ? bottom : rows - 1;
    int32_t r = right < page.cols ? right : page.cols - 1;
    if (t > b || l > r) return;
    PointerHidden hidden(page, t, l, b, r);
    if (screen_clip.count && clip_meets(t, l, b, r)) {
        scroll_under(page, scroll == bios_scroll_up, static_cast<uint8_t>(lines), static_cast<uint8_t>(attr), t, l, b,
                     r);
        return;
    }
    scroll(static_cast<uint8_t>(lines), static_cast<uint8_t>(attr), static_cast<uint8_t>(clamp_byte(t)),
           static_cast<uint8_t>(clamp_byte(l)), static_cast<uint8_t>(clamp_byte(b)),
           static_cast<uint8_t>(clamp_byte(r)));
}

}  // namespace

void fill_rect(int16_t lines, int16_t attr, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    scroll_clipped(bios_scroll_up, lines, attr, top, left, bottom, right);
}

void fill_rect(int16_t lines, int16_t attr, const Rect& rect) {
    fill_rect(lines, attr, rect.top, rect.left, rect.bottom, rect.right);
}

void scroll_rect_down(int16_t lines, int16_t attr, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    scroll_clipped(bios_scroll_down, lines, attr, top, left, bottom, right);
}

void write_at_cursor(int16_t ch, int16_t attr, int16_t count) {
    Page page;
    uint8_t row = 0, col = 0;
    bios_get_cursor(static_cast<uint8_t>(video_page), &row, &col);
    // Cells past the end of the page are dropped, not left to the BIOS.
    int32_t first = page.index(row, col);
    int32_t room = page.cells - first;
    int32_t n = count < room ? count : room;
    PointerHidden hidden(page, first, first + n - 1);
    if (n > 0 && clip_meets_run(first, n)) {
        draw_run(Run(page, first, n), Edit{EDIT_CHAR | EDIT_ATTR, static_cast<uint8_t>(ch), static_cast<uint8_t>(attr), 0});
        return;
    }
    if (n > 0)
        bios_write_at_cursor(static_cast<uint8_t>(video_page), static_cast<uint8_t>(ch), static_cast<uint8_t>(attr),
                             static_cast<uint16_t>(n));
}

void put_chars(int16_t row, int16_t col, int16_t ch, int16_t count) {
    Page page;
    Run run(page, page.index(row, col), count);
    PointerHidden hidden(page, run);
    if (run.under()) {
        draw_run(run, Edit{EDIT_CHAR, static_cast<uint8_t>(ch), 0, 0});
        return;
    }
    uint8_t* c = run.cells(page);
    for (int32_t i = run.begin; i < run.end; ++i, c += 2) c[0] = static_cast<uint8_t>(ch);
    run.cleared(page);
    run.written(page);
}

void put_attrs(int16_t row, int16_t col, int16_t attr, int16_t count) {
    Page page;
    Run run(page, page.index(row, col), count);
    PointerHidden hidden(page, run);
    if (run.under()) {
        draw_run(run, Edit{EDIT_ATTR, 0, static_cast<uint8_t>(attr), 0});
        return;
    }
    uint8_t* c = run.cells(page);
    for (int32_t i = run.begin; i < run.end; ++i, c += 2) c[1] = static_cast<uint8_t>(attr);
    run.written(page);
}

void put_cells(int16_t row, int16_t col, int16_t ch, int16_t attr, int16_t count) {
    Page page;
    Run run(page, page.index(row, col), count);
    PointerHidden hidden(page, run);
    if (run.under()) {
        draw_run(run, Edit{EDIT_CHAR | EDIT_ATTR, static_cast<uint8_t>(ch), static_cast<uint8_t>(attr), 0});
        return;
    }
    uint8_t* c = run.cells(page);
    for (int32_t i = run.begin; i < run.end; ++i, c += 2) {
        c[0] = static_cast<uint8_t>(ch);
        c[1] = static_cast<uint8_t>(attr);
    }
    run.cleared(page);
    run.written(page);
}

namespace {

// The cells of a hot-key text from page index i on: put(i, ch, attr) for
// each, the attribute to be written only when attr is nonzero; returns the
// index past the last.
template <typename Put>
int32_t text_cells(const char* text, int32_t limit, int32_t i, int16_t attr, int16_t hotattr, Put put) {
    int32_t written = 0;
    bool marker = false;  // the previous byte was a hot-key marker
    for (const char* p = text; *p && written < limit; ++p) {
        uint8_t ch = static_cast<uint8_t>(*p);
        if (hotattr && ch == '&' && !marker) {
            marker = true;
            continue;
        }
        // "&&" gives a plain '&'; any other byte after a marker is the hot key.
        uint8_t a = static_cast<uint8_t>(marker && ch != '&' ? hotattr : attr);
        marker = false;
        put(i, ch, a);
        ++i;
        ++written;
    }
    return i;
}

[[gnu::noinline, gnu::cold]] void text_under(const Page& page, const char* text, int32_t limit, int32_t i,
                                             int16_t attr, int16_t hotattr) {
    Under under;
    auto what = static_cast<uint8_t>(attr ? EDIT_CHAR | EDIT_ATTR : EDIT_CHAR);
    text_cells(text, limit, i, attr, hotattr, [&](int32_t at, uint8_t ch, uint8_t a) {
        if (page.cell(at)) under.draw(at, Edit{what, ch, a, 0});
    });
    under.done();
}

}  // namespace

void put_text_cp437(int16_t row, int16_t col, const char* text, int16_t count, int16_t attr, int16_t hotattr) {
    if (!text) return;
    Page page;
    int32_t limit = count == -1 ? static_cast<int32_t>(std::strlen(text)) : count;
    int32_t i = page.index(row, col);
    int32_t first = i;
    // At most limit cells: the pointer is hidden if it stands on any of them.
    Run run(page, i, limit);
    PointerHidden hidden(page, run);
    if (run.under()) {
        text_under(page, text, limit, i, attr, hotattr);
        return;
    }
    i = text_cells(text, limit, i, attr, hotattr, [page, attr](int32_t at, uint8_t ch, uint8_t a) {
        if (uint8_t* c = page.cell(at)) {
            c[0] = ch;
            if (attr) c[1] = a;
        }
    });
    Run(page, first, i - first).cleared(page);
    run.written(page);
}

// The cells of each row of a rectangle that lie on the page, as a run
// within the row's cells k = 0 .. cols - 1: [from, to).
template <typename Fn>
void rect_rows(const Page& page, const Rect& rect, Fn fn) {
    int32_t rows = span(rect.top, rect.bottom), cols = span(rect.left, rect.right);
    for (int32_t r = 0; r < rows; ++r) {
        int32_t first = page.index(rect.top + r, rect.left);
        Run run(page, first, cols);
        int32_t from = std::min(run.begin - first, cols), to = std::clamp(run.end - first, from, cols);
        fn(r, cols, from, to, run);
    }
}

// rect_rows for a restore: a rectangle wholly on the page, each row within
// the screen's width, as whole rows without clipping each.
template <typename Fn>
void restore_rows(const Page& page, const Rect& rect, Fn& row_of) {
    int32_t rows = span(rect.top, rect.bottom), cols = span(rect.left, rect.right);
    if (rows > 0 && cols > 0 && rect.left >= 0 && rect.right < page.cols && rect.top >= 0 &&
        page.index(rect.bottom, rect.right) < page.cells) {
        for (int32_t r = 0; r < rows; ++r) {
            Run run(page, page.index(rect.top + r, rect.left), cols);
            row_of(r, cols, 0, cols, run);
        }
    } else {
        rect_rows(page, rect, row_of);
    }
}

namespace {

// save_rect_cells through the clip: each cell as the drawer sees it.
[[gnu::noinline, gnu::cold]] void save_covered(const Page& page, const Rect& rect, uint8_t* buffer, uint32_t* texts) {
    Under under;
    rect_rows(page, rect, [&](int32_t r, int32_t cols, int32_t from, int32_t to, const Run& run) {
        size_t base = static_cast<size_t>(r) * static_cast<size_t>(cols);
        for (int32_t k = 0; k < cols; ++k) {
            UnderCell c = k >= from && k < to ? under.read(run.begin + k - from) : UnderCell{' ', ATTR_BLANK, 0};
            buffer[2 * (base + k)] = c.ch;
            buffer[2 * (base + k) + 1] = c.attr;
            if (texts) texts[base + k] = c.text;
        }
    });
}

}  // namespace

void save_rect(const Rect& rect, uint8_t* buffer) { save_rect_cells(rect, buffer, nullptr); }

void save_rect_cells(const Rect& rect, uint8_t* buffer, uint32_t* texts) {
    if (!buffer) return;
    Page page;
    PointerHidden hidden(page, rect.top, rect.left, rect.bottom, rect.right);
    if (screen_clip.count && clip_meets(rect.top, rect.left, rect.bottom, rect.right)) {
        save_covered(page, rect, buffer, texts);
        return;
    }
    rect_rows(page, rect, [&](int32_t r, int32_t cols, int32_t from, int32_t to, const Run& run) {
        size_t base = static_cast<size_t>(r) * static_cast<size_t>(cols);
        uint8_t* row = buffer + 2 * base;
        // A cell off the page saves as a blank, so the buffer never holds garbage.
        for (int32_t k = 0; k < cols; ++k) {
            if (k == from && to > from) {
                std::memcpy(row + 2 * k, run.cells(page), 2 * static_cast<size_t>(to - from));
                k = to - 1;
                continue;
            }
            row[2 * k] = ' ';
            row[2 * k + 1] = ATTR_BLANK;
        }
        if (!texts) return;
        std::fill(texts + base, texts + base + cols, 0u);
        const uint32_t* e = to > from ? cell_entry(run.cells(page)) : nullptr;
        if (e) std::copy(e, e + (to - from), texts + base + from);
    });
}

bool rect_has_characters(const Rect& rect) {
    Page page;
    bool any = false;
    if (screen_clip.count && clip_meets(rect.top, rect.left, rect.bottom, rect.right)) {
        Under under;
        rect_rows(page, rect, [&](int32_t, int32_t, int32_t from, int32_t to, const Run& run) {
            for (int32_t k = 0; k < to - from && !any; ++k) any = (under.read(run.begin + k).text & CELL_ID) != 0;
        });
        return any;
    }
    if (!cell_tables.any) return false;
    rect_rows(page, rect, [&](int32_t, int32_t, int32_t from, int32_t to, const Run& run) {
        const uint32_t* e = to > from ? cell_entry(run.cells(page)) : nullptr;
        for (int32_t k = 0; e && k < to - from && !any; ++k) any = (e[k] & CELL_ID) != 0;
    });
    return any;
}

namespace {

bool same_entries(const uint32_t* now, const uint32_t* saved, size_t n) {
    for (size_t k = 0; k < n; ++k)
        if ((now ? now[k] : 0) != (saved ? saved[k] : 0)) return false;
    return true;
}

// A double-width character put back at a side of the rectangle: whole again
// where its other half, outside, is still the blank its cut left; a blank
// where anything has written there since.
void join_sides(uint8_t* cell, int32_t n) {
    uint32_t* e = cell_entry(cell);
    if (!e) return;
    if (e[0] & CELL_TAIL) {
        uint32_t id = e[0] & CELL_ID;
        uint32_t* before = cell_entry(cell - 2);
        if (before == e - 1 && *before == (CELL_CUT | id)) {
            *before = CELL_WIDE | id;
            cell[-2] = grapheme_code(id);
            pc_rows_written(cell - 2, 2);
        } else if (before != e - 1 || *before != (CELL_WIDE | id)) {
            e[0] = 0;
        }
    }
    uint8_t* last = cell + 2 * (n - 1);
    uint32_t* el = e + (n - 1);
    if (*el & CELL_WIDE) {
        uint32_t id = *el & CELL_ID;
        uint32_t* after = cell_entry(last + 2);
        if (after == el + 1 && *after == (CELL_CUT | id)) {
            *after = CELL_TAIL | id;
            pc_rows_written(last + 2, 2);
        } else if (after != el + 1 || *after != (CELL_TAIL | id)) {
            *el = 0;
            last[0] = ' ';
        }
    }
}

void restore(const Rect& rect, const uint8_t* buffer, const uint32_t* texts) {
    if (!buffer) return;
    Page page;
    PointerHidden hidden(page, rect.top, rect.left, rect.bottom, rect.right);
    // Rows that already hold these cells are left alone: only the others
    // are written, and marked with one mark from the first to the last.
    int32_t first = page.cells, last = -1;
    auto row_of = [&](int32_t r, int32_t cols, int32_t from, int32_t to, const Run& run) {
        if (to <= from) return;
        size_t at = static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(from);
        const uint8_t* row = buffer + 2 * at;
        const uint32_t* saved = texts ? texts + at : nullptr;
        size_t n = static_cast<size_t>(to - from), bytes = 2 * n;
        uint8_t* cells = run.cells(page);
        uint32_t* now = cell_tables.any ? cell_entry(cells) : nullptr;
        if (std::memcmp(cells, row, bytes) == 0 && (!(now || saved) || same_entries(now, saved, n))) return;
        run.cleared(page);
        std::memcpy(cells, row, bytes);
        if (saved && !same_entries(nullptr, saved, n)) {
            if (uint32_t* e = cell_entry_made(cells)) {
                std::copy(saved, saved + n, e);
                join_sides(cells, static_cast<int32_t>(n));
            }
        }
        first = std::min(first, run.begin);
        last = std::max(last, run.end - 1);
    };
    restore_rows(page, rect, row_of);
    if (last >= first) pc_rows_written(page.mem + 2 * first, 2 * static_cast<size_t>(last - first + 1));
}

}  // namespace

namespace {

// restore_rect_cells through the clip: the cells the windows above hold go
// into their save-unders.
[[gnu::noinline, gnu::cold]] void restore_covered(const Page& page, const Rect& rect, const uint8_t* buffer,
                                                const uint32_t* texts) {
    Under under;
    rect_rows(page, rect, [&](int32_t r, int32_t cols, int32_t from, int32_t to, const Run& run) {
        size_t base = static_cast<size_t>(r) * static_cast<size_t>(cols);
        for (int32_t k = from; k < to; ++k)
            under.draw(run.begin + k - from, Edit{EDIT_CHAR | EDIT_ATTR, buffer[2 * (base + k)],
                                                  buffer[2 * (base + k) + 1], texts ? texts[base + k] : 0});
    });
    under.done();
}

}  // namespace

void restore_rect(const Rect& rect, const uint8_t* buffer) {
    if (buffer && screen_clip.count && clip_meets(rect.top, rect.left, rect.bottom, rect.right)) {
        Page page;
        PointerHidden hidden(page, rect.top, rect.left, rect.bottom, rect.right);
        restore_covered(page, rect, buffer, nullptr);
        return;
    }
    if (cell_tables.any) {
        restore(rect, buffer, nullptr);
        return;
    }
    // No cell holds a character beyond code page 437: the bytes are all there is.
    if (!buffer) return;
    Page page;
    PointerHidden hidden(page, rect.top, rect.left, rect.bottom, rect.right);
    // Rows that already hold these cells are left alone: only the others
    // are written, and marked with one mark from the first to the last.
    int32_t first = page.cells, last = -1;
    auto row_of = [&](int32_t r, int32_t cols, int32_t from, int32_t to, const Run& run) {
        if (to <= from) return;
        const uint8_t* row = buffer + 2 * (static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(from));
        size_t bytes = 2 * static_cast<size_t>(to - from);
        if (std::memcmp(run.cells(page), row, bytes) == 0) return;
        std::memcpy(run.cells(page), row, bytes);
        first = std::min(first, run.begin);
        last = std::max(last, run.end - 1);
    };
    restore_rows(page, rect, row_of);
    if (last >= first) pc_rows_written(page.mem + 2 * first, 2 * static_cast<size_t>(last - first + 1));
}

void restore_rect_cells(const Rect& rect, const uint8_t* buffer, const uint32_t* texts) {
    if (buffer && screen_clip.count && clip_meets(rect.top, rect.left, rect.bottom, rect.right)) {
        Page page;
        PointerHidden hidden(page, rect.top, rect.left, rect.bottom, rect.right);
        restore_covered(page, rect, buffer, texts);
        return;
    }
    restore(rect, buffer, texts);
}

void invert_cells(int16_t row, int16_t col, int16_t count) {
    Page page;
    Run run(page, page.index(row, col), count);
    PointerHidden hidden(page, run);
    if (run.under()) {
        draw_run(run, Edit{EDIT_FLIP, 0, 0, 0});
        return;
    }
    uint8_t* c = run.cells(page);
    for (int32_t i = run.begin; i < run.end; ++i, c += 2) c[1] = static_cast<uint8_t>(~c[1]);
    run.written(page);
}

void invert_frame(const Rect& rect) {
    int16_t width = static_cast<int16_t>(rect.right - rect.left + 1);
    invert_cells(rect.top, rect.left, width);
    for (int32_t row = rect.top + 1; row < rect.bottom; ++row) {
        invert_cells(static_cast<int16_t>(row), rect.left, 1);
        // One column wide: the left cell is the right cell, inverted once.
        if (rect.right != rect.left) invert_cells(static_cast<int16_t>(row), rect.right, 1);
    }
    if (rect.bottom != rect.top) invert_cells(rect.bottom, rect.left, width);
}

int16_t text_width_cp437(const char* text) {
    if (!text) return 0;
    int16_t width = 0;
    for (const char* p = text; *p && *p != '\n'; ++p) {
        if (*p == '&') {
            // The marker is not shown; whatever follows it takes one cell.
            if (p[1] == 0 || p[1] == '\n') break;
            ++p;
        }
        ++width;
    }
    return width;
}

void draw_frame(const Rect& rect, int16_t attr, int16_t style, int16_t flags) {
    if (flags & FRAME_FILL) fill_rect(0, attr, rect);
    int32_t width = static_cast<int32_t>(rect.right) - rect.left + 1;
    int32_t height = static_cast<int32_t>(rect.bottom) - rect.top + 1;
    if (width <= 1 || height <= 1) return;
    // Only styles 0 to 5 exist; anything else draws no border.
    if (style < FRAME_BLANK || style > FRAME_DOUBLE_3D) return;
    const char* set = frame_sets[style <= FRAME_DOUBLE ? style : style - 2];

    std::array<int16_t, FRAME_PARTS> colour;
    colour.fill(attr);
    if (style == FRAME_BLOCK) {
        colour[PART_TOPLEFT] = 0x0F;
        colour[PART_TOPRIGHT] = 0x78;
        colour[PART_BOTTOMRIGHT] = 0x08;
        colour[PART_BOTTOMLEFT] = 0x7F;
        colour[PART_LEFT] = 0x0F;
        colour[PART_RIGHT] = 0x08;
        colour[PART_TOP] = static_cast<int16_t>((attr | 0x0F) & 0xFF);
        colour[PART_BOTTOM] = static_cast<int16_t>((attr & 0xF0) | 0x08);
    } else if (style == FRAME_SINGLE_3D || style == FRAME_DOUBLE_3D) {
        int16_t light = (flags & FRAME_SUNKEN) ? 0x78 : 0x7F;
        int16_t dark = (flags & FRAME_SUNKEN) ? 0x7F : 0x78;
        colour[PART_TOPLEFT] = colour[PART_TOP] = colour[PART_LEFT] = colour[PART_BOTTOMLEFT] = light;
        colour[PART_TOPRIGHT] = colour[PART_RIGHT] = colour[PART_BOTTOMRIGHT] = colour[PART_BOTTOM] = dark;
    }
    auto part = [&](int16_t row, int16_t col, int p, int32_t count) {
        put_cells(row, col, static_cast<uint8_t>(set[p]), colour[p], static_cast<int16_t>(count));
    };

    part(rect.top, rect.left, PART_TOPLEFT, 1);
    part(rect.top, rect.right, PART_TOPRIGHT, 1);
    part(rect.bottom, rect.right, PART_BOTTOMRIGHT, 1);
    part(rect.bottom, rect.left, PART_BOTTOMLEFT, 1);
    int16_t inner = static_cast<int16_t>(rect.left + 1);
    if (width > 2) {
        part(rect.top, inner, PART_TOP, width - 2);
        part(rect.bottom, inner, PART_BOTTOM, width - 2);
    }
    if (height > 2) {
        for (int32_t row = rect.top + 1; row < rect.bottom; ++row) {
            part(static_cast<int16_t>(row), rect.right, PART_RIGHT, 1);
            part(static_cast<int16_t>(row), rect.left, PART_LEFT, 1);
        }
    }
}

void draw_centered_text_cp437(const char* text, const Rect& rect, int16_t attr, int16_t hotattr) {
    if (!text) return;
    int32_t lines = 1;
    for (const char* p = text; *p; ++p)
        if (*p == '\n') ++lines;
    int32_t width = static_cast<int32_t>(rect.right) - rect.left + 1;
    int32_t height = static_cast<int32_t>(rect.bottom) - rect.top + 1;
    int32_t row = rect.top + (height - lines) / 2;
    for (const char* line = text;; ++row) {
        const char* end = std::strchr(line, '\n');
        int32_t bytes = end ? end - line : static_cast<int32_t>(std::strlen(line));
        int32_t length = hotattr ? text_width_cp437(line) : bytes;
        put_text_cp437(static_cast<int16_t>(row), static_cast<int16_t>(rect.left + (width - length) / 2), line,
                 static_cast<int16_t>(length), attr, hotattr);
        if (!end) break;
        line = end + 1;
    }
}

void draw_wrapped_text_cp437(const char* text, const Rect& rect, int16_t attr, int16_t leftalign, int16_t hotattr) {
    if (!text) return;
    int32_t w = static_cast<int32_t>(rect.right) - rect.left + 1;
    // No room on a row: a hard break would never move on.
    if (w < 1) return;
    const char* p = text;
    const char* end = text + std::strlen(text);
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    for (uint16_t row = static_cast<uint16_t>(rect.top); row <= static_cast<uint16_t>(rect.bottom) && p < end;
         ++row) {
        int32_t rest = static_cast<int32_t>(end - p);
        const char* line = p;
        int32_t k;
        const char* newline = static_cast<const char*>(std::memchr(p, '\n', rest < w + 1 ? rest : w + 1));
        if (rest <= w && !newline) {
            k = rest;
            p = end;
        } else if (newline) {
            k = static_cast<int32_t>(newline - p);
            p = newline + 1;
        } else {
            const char* r = p + w;
            while (r > p && !blank(*r)) --r;
            if (blank(*r)) {
                k = static_cast<int32_t>(r - p);
                p = r;
                while (p < end && blank(*p)) ++p;
            } else {
                k = w;
                p += w;
            }
        }
        int32_t col = leftalign ? rect.left : rect.left + w - k;
        put_text_cp437(static_cast<int16_t>(row), static_cast<int16_t>(col), line, static_cast<int16_t>(k), attr,
                       hotattr);
    }
}

}  // namespace velm
