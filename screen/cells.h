// The characters of video memory's cells beyond code page 437.
//
// Video memory stays (character, attribute) byte pairs, written by the game
// and every code page 437 program as before. Beside each segment, once the
// first character code page 437 lacks is written there (and only then), a
// table holds one entry a cell:
//   0                  the byte is the character;
//   id                 a grapheme (UTF-8, NFC) of one cell, kept by id;
//   CELL_WIDE | id     the first cell of a double-width grapheme,
//   CELL_TAIL | id     its second cell;
//   CELL_CUT | id      a blank where the other half of a double-width one
//                      was overwritten (shown as the space under it; a
//                      save-under put back beside it joins the halves again).
// The byte under a grapheme's cell is what a code page 437 reader should see:
// its look-alike (cp437_from_unicode) or CP437_MISSING; a tail's is a space.
//
// Invariants: a CELL_WIDE entry is followed by the CELL_TAIL of the same id,
// and a tail is preceded by its lead, within one row; whatever writes one
// half turns the other into a CELL_CUT blank. Ids stay valid for the life of
// the process, so a saved entry or one a device keeps never changes meaning.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velm {

constexpr uint32_t CELL_ID = 0x1FFFFFFF;
constexpr uint32_t CELL_CUT = 0x20000000;
constexpr uint32_t CELL_TAIL = 0x40000000;
constexpr uint32_t CELL_WIDE = 0x80000000;

// The tables; cells_any is false while neither exists, which is all a code
// page 437 write asks.
struct CellTables {
    bool any;
    uint32_t* colour;  // one entry a cell of the colour segment, or null
    uint32_t* mono;    // the same for the monochrome segment
};
extern CellTables cell_tables;

// The entry of a cell of video memory (a pointer to its character byte), or
// null when that segment has no table or the cell lies in neither.
uint32_t* cell_entry(const uint8_t* cell);
// The same, making the segment's table (all zero) when it has none yet;
// null only for a cell outside video memory or when memory runs out.
uint32_t* cell_entry_made(const uint8_t* cell);

// Cells [cell, cell + n) are written: their entries become 0, and the other
// half of a double-width grapheme cut at either end becomes a blank (its
// row marked written). Inline: every code page 437 write asks.
void cells_clear_slow(uint8_t* cell, int32_t n);
inline void cells_clear(uint8_t* cell, int32_t n) {
    if (cell_tables.any && n > 0) cells_clear_slow(cell, n);
}
// Before the cells [first, last] of one row are moved or written as a
// block: a double-width grapheme across either end becomes two blanks.
void cells_cut_edges(uint8_t* first, uint8_t* last);
// Copies bytes of video memory (whole cells) and the cells' entries, as
// memmove does.
void cells_move(uint8_t* to, const uint8_t* from, size_t bytes);
// Forgets the table of a segment (SEG_COLOUR or SEG_MONO); every cell's
// byte is its character again.
void cells_drop(uint16_t segment);

// The grapheme's id (1 .. CELL_ID), kept for good; 0 when no more can be
// kept. code is the byte shown for it where only code page 437 is read.
uint32_t grapheme_id(std::string_view nfc, uint8_t code);
// An entry's grapheme ("" for 0) and the byte shown for it.
std::string_view grapheme_text(uint32_t entry);
uint8_t grapheme_code(uint32_t entry);
// A cell's character as UTF-8: its grapheme, or its byte's glyph; a tail
// gives "" and a CELL_CUT blank " ".
std::string cell_utf8(uint8_t ch, uint32_t entry);

// A cell's entry made to show grapheme id at a cell (the lead's and the
// tail's when wide), after the bytes were written and cells_clear ran.
void cells_set(uint8_t* cell, uint32_t id, bool wide);

}  // namespace velm
