// Piece placement, collision and the two-phase row clearing on one board.
//
// The active piece lives in the board as cells of its own number, so every
// test of a move takes it out first and puts it back after. Cells above the
// board (negative rows) are never stored and never collide. Full rows are
// first marked (CELL_MARKED) and removed by the next clear_rows call.
// Nothing here draws or reads the clock.
#include "game/game.h"

using namespace velm;

namespace {

bool inside(int col, int row) {
    return col >= 0 && col < BOARD_COLS && row >= 0 && row < BOARD_ROWS;
}

void write_cells(PlayerState* p, int16_t value) {
    for (const auto& off : piece_table[p->piece].cells[p->rotation & 3]) {
        int col = p->x + off[0];
        int row = p->y + off[1];
        if (inside(col, row)) p->board[row][col] = value;
    }
}

bool fits_at(const PlayerState* p, int ox, int oy, int16_t r) {
    for (const auto& off : piece_table[p->piece].cells[r & 3]) {
        int col = ox + off[0];
        int row = oy + off[1];
        if (col < 0 || col >= BOARD_COLS || row >= BOARD_ROWS) return false;
        if (row >= 0 && p->board[row][col] != CELL_EMPTY) return false;
    }
    return true;
}

bool row_has_mark(const PlayerState* p, int row) {
    for (int16_t v : p->board[row])
        if (v == CELL_MARKED) return true;
    return false;
}

}  // namespace

void stamp_piece(PlayerState* p, int16_t on) {
    write_cells(p, on ? p->piece : CELL_EMPTY);
}

int16_t try_move(PlayerState* p, int16_t dx, int16_t dy, int16_t r) {
    write_cells(p, CELL_EMPTY);
    bool ok = fits_at(p, p->x + dx, p->y + dy, r);
    write_cells(p, p->piece);
    return ok ? 1 : 0;
}

int16_t piece_fits(PlayerState* p) {
    return fits_at(p, p->x, p->y, p->rotation) ? 1 : 0;
}

int16_t clear_rows(PlayerState* p) {
    for (int row = 0; row < BOARD_ROWS; ++row) {
        if (row_has_mark(p, row)) {
            remove_marked_rows(p);
            return 0;
        }
    }
    int16_t full = 0;
    for (auto& row : p->board) {
        bool isfull = true;
        for (int16_t v : row)
            if (v == CELL_EMPTY) isfull = false;
        if (isfull) {
            row.fill(CELL_MARKED);
            ++full;
        }
    }
    return full;
}

void remove_marked_rows(PlayerState* p) {
    int j = BOARD_ROWS - 1;
    while (j >= 0) {
        if (row_has_mark(p, j)) {
            for (int k = j; k >= 1; --k) p->board[k] = p->board[k - 1];
            p->board[0].fill(CELL_EMPTY);
        } else {
            --j;
        }
    }
}
