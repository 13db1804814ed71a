// Drawing under the windows above: see under.h.
#include "screen/under.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "screen/cells.h"
#include "screen/pc.h"

namespace velm {

namespace {

constexpr int16_t SCREEN = -1;

bool holds(const Rect& r, int32_t row, int32_t col) {
    return row >= r.top && row <= r.bottom && col >= r.left && col <= r.right;
}

int32_t cols() { return video_columns; }

// The byte pair of cell i in a place, or null where the place has none.
uint8_t* cell_in(int16_t place, int32_t i) {
    if (place == SCREEN) return i >= 0 && i < video_cells() ? video_buffer + 2 * i : nullptr;
    const ScreenCover& c = screen_clip.covers[place];
    int32_t row = i / cols(), col = i % cols();
    if (!c.saved || !holds(c.rect, row, col)) return nullptr;
    int32_t width = c.rect.right - c.rect.left + 1;
    return c.saved + 2 * ((row - c.rect.top) * width + (col - c.rect.left));
}

// The entry of cell i in a place, made (all its place's entries zero) when
// make is set and there are none yet; null where none is kept.
uint32_t* entry_in(int16_t place, int32_t i, bool make) {
    uint8_t* cell = cell_in(place, i);
    if (!cell) return nullptr;
    if (place == SCREEN) return make ? cell_entry_made(cell) : cell_entry(cell);
    const ScreenCover& c = screen_clip.covers[place];
    if (!c.texts) return nullptr;
    if (!*c.texts) {
        if (!make || !screen_clip.make) return nullptr;
        size_t n = static_cast<size_t>(c.rect.bottom - c.rect.top + 1) * static_cast<size_t>(c.rect.right - c.rect.left + 1);
        // Without the memory the character is lost, its look-alike kept.
        *c.texts = static_cast<uint32_t*>(screen_clip.make(n * sizeof(uint32_t)));
        if (!*c.texts) return nullptr;
    }
    return *c.texts + (cell - c.saved) / 2;
}

// The entry of cell n beside cell i in the same place and row; null past a
// save-under's edge, off the row or where none is kept.
uint32_t* beside(int16_t place, int32_t i, int32_t n) {
    if (n < 0 || n / cols() != i / cols()) return nullptr;
    return entry_in(place, n, false);
}

}  // namespace

bool clip_meets(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    for (int16_t k = 0; k < screen_clip.count; ++k) {
        const Rect& r = screen_clip.covers[k].rect;
        if (top <= r.bottom && bottom >= r.top && left <= r.right && right >= r.left) return true;
    }
    return false;
}

bool clip_meets_run_slow(int32_t first, int32_t count) {
    int32_t n = cols();
    if (count <= 0 || n <= 0) return false;
    int32_t last = first + count - 1;
    first = std::max(first, 0);
    if (last < first) return false;
    int32_t top = first / n, bottom = last / n;
    if (top == bottom) return clip_meets(top, first % n, bottom, last % n);
    return clip_meets(top, 0, bottom, n - 1);
}

Under::Under() : first(INT32_MAX), last(-1) {}

Under::~Under() { std::free(list); }

void Under::wrote(int16_t place, int32_t i) {
    if (count == room) {
        int32_t more = room ? 2 * room : 64;
        void* p = std::realloc(list, static_cast<size_t>(more) * sizeof(Written));
        // Without room a pair stays as drawn, halves and all, until redrawn.
        if (!p) return;
        list = static_cast<Written*>(p);
        room = more;
    }
    list[count++] = {place, i};
}

void Under::draw(int32_t i, Edit e) {
    int32_t row = i / cols(), col = i % cols();
    auto put = [&](int16_t place, uint8_t* c) {
        if (e.what & EDIT_CHAR) {
            c[0] = e.ch;
            uint32_t* en = entry_in(place, i, e.text != 0);
            uint32_t old = en ? *en : 0;
            if (en) *en = e.text;
            if (old || (en && e.text)) wrote(place, i);
        }
        if (e.what & EDIT_ATTR) c[1] = e.attr;
        if (e.what & EDIT_FLIP) c[1] = static_cast<uint8_t>(~c[1]);
        if (place == SCREEN) {
            first = std::min(first, i);
            last = std::max(last, i);
        }
    };
    for (int16_t k = 0; k < screen_clip.count; ++k) {
        const ScreenCover& c = screen_clip.covers[k];
        if (!holds(c.rect, row, col)) continue;
        if (uint8_t* s = cell_in(k, i)) put(k, s);
        if (holds(c.solid, row, col)) return;
        Rect shade{static_cast<int16_t>(c.solid.top + 1), static_cast<int16_t>(c.solid.left + 2),
                   static_cast<int16_t>(c.solid.bottom + 1), static_cast<int16_t>(c.solid.right + 2)};
        if (c.shadow && holds(shade, row, col)) {
            e.what &= EDIT_CHAR;
            if (!e.what) return;
        }
    }
    if (uint8_t* s = cell_in(SCREEN, i)) put(SCREEN, s);
}

namespace {

// Where the drawer's cell i is kept: the save-under of the lowest window
// of the clip that holds it, or the screen.
int16_t place_of(int32_t i) {
    int32_t row = i / cols(), col = i % cols();
    for (int16_t k = 0; k < screen_clip.count; ++k)
        if (holds(screen_clip.covers[k].rect, row, col) && screen_clip.covers[k].saved) return k;
    return SCREEN;
}

uint32_t entry_of(int16_t place, int32_t i) {
    const uint32_t* e = entry_in(place, i, false);
    return e ? *e : 0;
}

}  // namespace

UnderCell Under::read(int32_t i) const {
    int16_t place = place_of(i);
    const uint8_t* c = cell_in(place, i);
    if (!c) return {' ', 0x07, 0};
    uint32_t e = entry_of(place, i);
    if (e & CELL_CUT) {
        // Cut only where its other half went under a window: to the drawer
        // it is whole.
        uint32_t id = e & CELL_ID;
        int32_t col = i % cols();
        if (col + 1 < cols() && place_of(i + 1) != place && entry_of(place_of(i + 1), i + 1) == (CELL_TAIL | id))
            return {grapheme_code(id), c[1], CELL_WIDE | id};
        if (col > 0 && place_of(i - 1) != place && entry_of(place_of(i - 1), i - 1) == (CELL_WIDE | id))
            return {' ', c[1], CELL_TAIL | id};
    }
    return {c[0], c[1], e};
}

void Under::done() {
    // Each half written first, then the halves beside them: a half put
    // back beside its cut other half joins it before that blank is taken
    // for a lone one.
    for (int pass = 0; pass < 2; ++pass)
    for (int32_t k = 0; k < count; ++k) {
        int16_t place = list[k].place;
        int32_t i = list[k].i;
        uint32_t* e = entry_in(place, i, false);
        if (!e) continue;
        auto mark = [&](int32_t n) {
            if (place != SCREEN) return;
            first = std::min(first, n);
            last = std::max(last, n);
        };
        auto cut = [&](int32_t n, uint32_t* en) {
            *en = CELL_CUT | (*en & CELL_ID);
            cell_in(place, n)[0] = ' ';
            mark(n);
        };
        uint32_t id = *e & CELL_ID;
        if (pass == 1) {
            // A half beside it that was this cell's other half.
            if (uint32_t* l = beside(place, i, i - 1))
                if ((*l & CELL_WIDE) && *e != (CELL_TAIL | (*l & CELL_ID))) cut(i - 1, l);
            if (uint32_t* r = beside(place, i, i + 1))
                if ((*r & CELL_TAIL) && *e != (CELL_WIDE | (*r & CELL_ID))) cut(i + 1, r);
        } else if (*e & CELL_WIDE) {
            if (uint32_t* t = beside(place, i, i + 1)) {
                if (*t == (CELL_CUT | id)) {
                    *t = CELL_TAIL | id;
                    mark(i + 1);
                } else if (*t != (CELL_TAIL | id)) {
                    cut(i, e);
                }
            }
        } else if (*e & CELL_TAIL) {
            if (uint32_t* l = beside(place, i, i - 1)) {
                if (*l == (CELL_CUT | id)) {
                    *l = CELL_WIDE | id;
                    cell_in(place, i - 1)[0] = grapheme_code(id);
                    mark(i - 1);
                } else if (*l != (CELL_WIDE | id)) {
                    cut(i, e);
                }
            }
        }
    }
    count = 0;
    if (last >= first) pc_rows_written(video_buffer + 2 * first, 2 * static_cast<size_t>(last - first + 1));
    first = INT32_MAX;
    last = -1;
}

}  // namespace velm
