// Text modes of other sizes than 80 x 25, and the screen that follows the
// display's size.
//
// Invariant: the BIOS data (columns, rows - 1, page size, page start) always
// describes pages that lie wholly inside pc_segment's memory for at least
// the active page. The large memory is only used (and only allocated) once a
// mode needs it, so an 80 x 25 program keeps the adapter's 32 KiB alone.
#include <algorithm>
#include <vector>

#include "screen/cells.h"
#include "screen/mouse.h"
#include "screen/pc.h"

namespace velm {

namespace {

constexpr uint16_t CRTC_MONO = 0x3B4;
constexpr int PAGE_ALIGN = 256;  // the BIOS rounds a page up to this
constexpr int LARGE_PAGES = 2;   // the user's page and the program's

std::vector<uint8_t> large;

bool mono() { return bda_word(BDA_CRTC) == CRTC_MONO; }

int page_bytes(int rows, int cols) { return (rows * cols * 2 + PAGE_ALIGN - 1) / PAGE_ALIGN * PAGE_ALIGN; }

void clamp_mouse() {
    int cols = bda_word(BDA_COLUMNS), rows = bda_byte(BDA_ROWS) + 1;
    pc.mousex = static_cast<uint16_t>(std::min<int>(pc.mousex, cols * MOUSE_CELL_PIXELS - 1));
    pc.mousey = static_cast<uint16_t>(std::min<int>(pc.mousey, rows * MOUSE_CELL_PIXELS - 1));
}

}  // namespace

int pc_pages() {
    if (mono()) return 1;
    int size = std::max<int>(bda_word(BDA_PAGESIZE), 1);
    return std::min<int>(PC_PAGES, static_cast<int>(pc_segment_size(SEG_COLOUR)) / size);
}

bool bios_set_text_size(int rows, int cols) {
    if (mono() || rows < 1 || cols < 1 || rows > TEXT_MAX_ROWS || cols > TEXT_MAX_COLS) return false;
    int size = page_bytes(rows, cols);
    int page = bda_byte(BDA_PAGE);
    if (page >= PC_PAGES || page * size > 0xFFFF) return false;
    // Every page is blank after, and the memory may move.
    cells_drop(SEG_COLOUR);
    size_t need = static_cast<size_t>(std::max(page + 1, LARGE_PAGES)) * static_cast<size_t>(size);
    pc.largemem = need > pc.colourmem.size();
    // Only as much as the mode needs, and none once the adapter's own will do.
    if (pc.largemem) {
        large.resize(need);
        large.shrink_to_fit();
    } else {
        std::vector<uint8_t>().swap(large);
    }
    pc.large = large.data();
    pc.largesize = large.size();
    set_bda_word(BDA_COLUMNS, static_cast<uint16_t>(cols));
    set_bda_byte(BDA_ROWS, static_cast<uint8_t>(rows - 1));
    set_bda_word(BDA_PAGESIZE, static_cast<uint16_t>(size));
    set_bda_word(BDA_PAGESTART, static_cast<uint16_t>(page * size));
    uint8_t* mem = pc_segment(SEG_COLOUR);
    for (size_t i = 0; i + 1 < pc_segment_size(SEG_COLOUR); i += 2) {
        mem[i] = ' ';
        mem[i + 1] = 0x07;
    }
    pc_written(mem, pc_segment_size(SEG_COLOUR));
    clamp_mouse();
    return true;
}

void pc_set_fit(bool on) {
    pc.fit = on;
    pc.fitrows = static_cast<int16_t>(bda_byte(BDA_ROWS) + 1);
    pc.fitcols = static_cast<int16_t>(bda_word(BDA_COLUMNS));
    if (on && pc.device) pc.device->display_size(&pc.disprows, &pc.dispcols);
}

void pc_fit_size(int* rows, int* cols) {
    *rows = fit_rows(pc.disprows);
    *cols = fit_cols(pc.dispcols);
}

// Compared with the size last taken, not the mode's: a size the BIOS
// refuses is taken all the same, so nothing waits for ever.
bool pc_fit_changed() {
    if (mono()) return false;
    int rows, cols;
    pc_fit_size(&rows, &cols);
    return rows != pc.fitrows || cols != pc.fitcols;
}

bool pc_take_fit() {
    if (!pc_fit_waiting()) return false;
    int rows, cols;
    pc_fit_size(&rows, &cols);
    pc.fitrows = static_cast<int16_t>(rows);
    pc.fitcols = static_cast<int16_t>(cols);
    return bios_set_text_size(rows, cols);
}

}  // namespace velm
