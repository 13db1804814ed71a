// The characters of video memory's cells beyond code page 437. See cells.h.
#include "screen/cells.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "screen/cp437.h"
#include "screen/pc.h"

namespace velm {

// Keeps a second table beside video memory, with one 32-bit entry for each two-byte cell, for
// characters a single byte cannot name. An entry holds a grapheme's id, its index in pool, plus
// flags; 0 means the byte alone decides. A double-width grapheme fills two neighbouring cells, a
// CELL_WIDE lead and a CELL_TAIL, and the clearing and edge functions keep half a pair from being
// left behind. Tables are made on first use, and cell_tables publishes their addresses so that
// callers can skip the work while there are none.
CellTables cell_tables{};

namespace {

// Outside Pc, which is plain memory cleared by pc_reset.
struct Table {
    // Empty until a grapheme is first stored in the segment, then half as many entries as the
    // segment has bytes.
    std::vector<uint32_t> entries;
};
Table colour, mono;

struct Grapheme {
    std::string text;
    uint8_t code;
};
// Kept for good: an id never changes meaning. Index 0 is no grapheme.
std::vector<Grapheme> pool(1);
// Finds the id of a text already in pool, so equal texts share one id.
std::unordered_map<std::string, uint32_t> ids;

// std::less orders pointers into unrelated memory reliably, where a bare < does not. A null first
// is never a match.
bool inside(const uint8_t* p, const uint8_t* first, size_t size) {
    std::less_equal<const uint8_t*> le;
    std::less<const uint8_t*> lt;
    return first && le(first, p) && lt(p, first + size);
}

// Must follow each filling or freeing of a table, because cell_tables holds bare pointers into the
// vectors.
void update() {
    cell_tables.colour = colour.entries.empty() ? nullptr : colour.entries.data();
    cell_tables.mono = mono.entries.empty() ? nullptr : mono.entries.data();
    cell_tables.any = cell_tables.colour || cell_tables.mono;
}

// The segment a cell lies in: its table, first byte and size.
struct Place {
    Table* table;
    const uint8_t* first;
    size_t size;
};

// False for memory outside both segments, such as an ordinary buffer; place is then left unset.
bool place_of(const uint8_t* cell, Place* place) {
    for (uint16_t segment : {SEG_COLOUR, SEG_MONO}) {
        const uint8_t* first = pc_segment(segment);
        size_t size = pc_segment_size(segment);
        if (inside(cell, first, size)) {
            *place = {segment == SEG_COLOUR ? &colour : &mono, first, size};
            return true;
        }
    }
    return false;
}

uint32_t* entry_in(const Place& place, const uint8_t* cell) {
    // Either byte of a cell gives the same index: offsets 160 and 161 both give 80.
    size_t index = static_cast<size_t>(cell - place.first) / 2;
    return index < place.table->entries.size() ? place.table->entries.data() + index : nullptr;
}

// One half of a double-width grapheme left alone: a blank that remembers it.
void cut(uint8_t* cell, uint32_t* entry) {
    // The attribute byte stays, so the blank keeps its colours. Masking with CELL_ID drops the
    // wide and tail flags, so the cell no longer counts as half of a pair.
    cell[0] = ' ';
    *entry = CELL_CUT | (*entry & CELL_ID);
    pc_rows_written(cell, 2);
}

// The same for a half inside what is about to be moved or written.
void blank(uint8_t* cell, uint32_t* entry) {
    cell[0] = ' ';
    *entry = 0;
    pc_rows_written(cell, 2);
}

}  // namespace

// Never makes a table: null means that no entry exists for the cell.
uint32_t* cell_entry(const uint8_t* cell) {
    if (!cell_tables.any) return nullptr;
    Place place;
    if (!place_of(cell, &place) || place.table->entries.empty()) return nullptr;
    return entry_in(place, cell);
}

uint32_t* cell_entry_made(const uint8_t* cell) {
    Place place;
    if (!place_of(cell, &place)) return nullptr;
    if (place.table->entries.empty()) {
        // All zero at first, so the cells already on the screen keep their meaning.
        place.table->entries.assign(place.size / 2, 0);
        update();
    }
    return entry_in(place, cell);
}

// For n cells about to be overwritten, cut short at the end of the table. n must be at least 1,
// since the last entry is read as count - 1.
void cells_clear_slow(uint8_t* cell, int32_t n) {
    Place place;
    if (!place_of(cell, &place) || place.table->entries.empty()) return;
    uint32_t* e = entry_in(place, cell);
    size_t first = static_cast<size_t>(cell - place.first) / 2, total = place.table->entries.size();
    if (!e) return;
    size_t count = std::min(static_cast<size_t>(n), total - first);
    // Clearing cells 5-9 when a pair lies in 4 and 5 would leave a lead without its tail, so cell
    // 4 is cut. The next test does the same at the far end.
    if ((e[0] & CELL_TAIL) && first > 0 && (e[-1] & CELL_WIDE)) cut(cell - 2, e - 1);
    if ((e[count - 1] & CELL_WIDE) && first + count < total && (e[count] & CELL_TAIL))
        cut(cell + 2 * count, e + count);
    std::memset(e, 0, count * sizeof *e);
}

// Splits pairs that straddle either end of a span, last included. For cells 10-19 with a pair in
// 19 and 20, cell 20 becomes a cut blank and 19 a plain one, so no half travels with the span.
void cells_cut_edges(uint8_t* first, uint8_t* last) {
    Place place;
    if (!cell_tables.any || !place_of(first, &place) || place.table->entries.empty()) return;
    uint32_t* e0 = entry_in(place, first);
    uint32_t* e1 = entry_in(place, last);
    if (!e0 || !e1) return;
    size_t i0 = static_cast<size_t>(first - place.first) / 2, total = place.table->entries.size();
    size_t i1 = static_cast<size_t>(last - place.first) / 2;
    if ((*e0 & CELL_TAIL) && i0 > 0 && (e0[-1] & CELL_WIDE)) {
        cut(first - 2, e0 - 1);
        blank(first, e0);
    }
    if ((*e1 & CELL_WIDE) && i1 + 1 < total && (e1[1] & CELL_TAIL)) {
        cut(last + 2, e1 + 1);
        blank(last, e1);
    }
}

void cells_move(uint8_t* to, const uint8_t* from, size_t bytes) {
    // memmove because the two ranges may overlap, as in scrolling; the entries are moved the same
    // way.
    std::memmove(to, from, bytes);
    if (!cell_tables.any || bytes < 2) return;
    size_t n = bytes / 2;
    uint32_t* ef = cell_entry(from);
    // A source with entries needs a table at the destination. Without them an existing table is
    // only zeroed there, or old graphemes would show over the new bytes.
    uint32_t* et = ef ? cell_entry_made(to) : cell_entry(to);
    if (!et) return;
    if (ef) std::memmove(et, ef, n * sizeof *et);
    else std::memset(et, 0, n * sizeof *et);
}

void cells_drop(uint16_t segment) {
    Table& t = segment == SEG_MONO ? mono : colour;
    // Swapping with an empty vector gives the memory back, which clear() need not do. The pool is
    // untouched, so ids stay valid.
    std::vector<uint32_t>().swap(t.entries);
    update();
}

uint32_t grapheme_id(std::string_view nfc, uint8_t code) {
    std::string key(nfc);
    auto it = ids.find(key);
    if (it != ids.end()) return it->second;
    // An id must fit the CELL_ID bits of an entry. When they run out the answer is 0, which
    // cells_set ignores.
    if (pool.size() > CELL_ID) return 0;
    uint32_t id = static_cast<uint32_t>(pool.size());
    pool.push_back({key, code});
    ids.emplace(std::move(key), id);
    return id;
}

// The view points into pool: use it before the next grapheme_id call, which may move the texts.
std::string_view grapheme_text(uint32_t entry) {
    uint32_t id = entry & CELL_ID;
    return id && id < pool.size() ? std::string_view(pool[id].text) : std::string_view();
}

uint8_t grapheme_code(uint32_t entry) {
    uint32_t id = entry & CELL_ID;
    return id && id < pool.size() ? pool[id].code : CP437_MISSING;
}

std::string cell_utf8(uint8_t ch, uint32_t entry) {
    // The lead has already given the whole text, so a tail adds nothing. A cut cell still has an
    // id but reads as its blank.
    if (entry & CELL_TAIL) return {};
    if (entry & CELL_ID && !(entry & CELL_CUT)) return std::string(grapheme_text(entry));
    char glyph[3];
    return std::string(glyph, cp437_utf8(ch, glyph));
}

void cells_set(uint8_t* cell, uint32_t id, bool wide) {
    if (!id) return;
    uint32_t* e = cell_entry_made(cell);
    if (!e) return;
    // A lead with no room for its tail would break the pairs: it stays one cell.
    wide = wide && cell_entry(cell + 2) == e + 1;
    *e = id | (wide ? CELL_WIDE : 0);
    // The tail carries the id as well, so whichever half is cut remembers the grapheme.
    if (wide) e[1] = CELL_TAIL | id;
}

}  // namespace velm
