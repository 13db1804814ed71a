// The game screen: its template, the handlers of the wells and the
// next-piece windows, and drawing a player's board.
//
// Window ids carry meaning the game loop relies on: statistic fields are
// 100 + 10 * player + k (k: 0 level, 1 height, 2 rows, 3 time, 4 rows per
// minute), wells 200 + player, next-piece windows 300 + player. The handlers
// find their player as players[idwin % 2]. Every child is inert and never
// takes the focus, so keys go to the top window and the loop reads them.
#include <array>
#include <cstring>
#include "game/game.h"
#include "screen/draw.h"
#include "ui/controls/controls.h"

using namespace velm;

namespace {

constexpr uint16_t CHILD = FLAG_CHILD | FLAG_NOTAB | FLAG_INERT;
constexpr uint32_t FIELD = 0x7E7E7E7E;  // yellow on light grey
constexpr const char* GAMEOVER_TEXT = "  Game over  ";
constexpr int16_t WELL_WIDTH = 20;

constexpr WindowTemplate label(int16_t top, int16_t left, int16_t width, const char* text) {
    return {top, left, 1, width, text, -1, CLASS_STATICTEXT, -1, -1, 0, CHILD, 0, 0, nullptr};
}

constexpr WindowTemplate field(int16_t top, int16_t left, int16_t width, const char* text, int16_t size,
                               int16_t id) {
    return {top, left, 1, width, text, size, CLASS_STATICTEXT, id, -1, 0, CHILD, FIELD, FIELD, nullptr};
}

constexpr WindowTemplate drawn(int16_t top, int16_t left, int16_t height, int16_t width, int16_t id,
                               MsgHandler handler) {
    return {top, left, height, width, "", -1, CLASS_STATICTEXT, id, -1, 0, CHILD, 0, 0, handler};
}

PlayerState& player_of(const Window* w) {
    return players[static_cast<size_t>(((w->idwin % 2) + 2) % 2)];
}

}  // namespace

const WindowTemplate game_template[25] = {
    {1, 5, 23, 70, "", 1, CLASS_WINDOW, 1000, -1, static_cast<uint16_t>(FRAME_BLOCK | WS_SHADOW), 0, 0, 0,
     nullptr},
    label(3, 31, 7, "Level"),
    field(3, 25, 2, "", 3, 100),
    field(3, 40, 2, "", 3, 110),
    label(4, 31, 7, "Height"),
    field(4, 25, 2, "", 3, 101),
    field(4, 40, 2, "", 3, 111),
    label(5, 32, 7, "Rows"),
    field(5, 25, 3, "", 5, 102),
    field(5, 40, 3, "", 5, 112),
    label(6, 32, 7, "RPM"),
    field(6, 25, 4, "", 7, 104),
    field(6, 40, 4, "", 7, 114),
    field(20, 24, 8, "00:00:00", 10, 103),
    field(20, 36, 8, "00:00:00", 10, 113),
    label(14, 28, 12, "ESC     quit"),
    label(15, 28, 12, "P      pause"),
    label(16, 28, 12, "R    restart"),
    label(17, 28, 12, "H       help"),
    label(18, 28, 12, "B   about Qz"),
    drawn(8, 25, 4, 8, 300, preview_handler),
    drawn(8, 35, 4, 8, 301, preview_handler),
    drawn(1, 3, 20, 20, 200, board_handler),
    drawn(1, 45, 20, 20, 201, board_handler),
    {0, 0, 0, 0, "", -1, CLASS_NULL, 0, 0, 0, 0, 0, 0, nullptr},
};

void draw_board(PlayerState* p) {
    if (p->redraw == 0) return;
    const Rect& wr = p->wellrect;
    if (wr.top == 0 && wr.left == 0 && wr.bottom == 0 && wr.right == 0) return;
    // The whole well in one pass: two cells per board cell, row by row.
    std::array<std::array<uint8_t, 4>, CELL_MARKED + 1> look;
    for (int v = 0; v <= CELL_MARKED; ++v) {
        bool empty = v == CELL_EMPTY;
        auto ch = empty ? uint8_t{' '} : static_cast<uint8_t>(piece_table[v].cellchar);
        auto attr = empty ? uint8_t{0x00} : static_cast<uint8_t>(piece_table[v].cellattr);
        look[static_cast<size_t>(v)] = {ch, attr, ch, attr};
    }
    std::array<std::array<uint8_t, 4>, BOARD_ROWS * BOARD_COLS> cells;
    size_t i = 0;
    for (const auto& row : p->board)
        for (int16_t v : row) cells[i++] = look[static_cast<uint16_t>(v) > CELL_MARKED ? CELL_EMPTY : v];
    restore_rect(Rect{wr.top, wr.left, static_cast<int16_t>(wr.top + BOARD_ROWS - 1),
                      static_cast<int16_t>(wr.left + 2 * BOARD_COLS - 1)},
                 cells[0].data());
    if (p->gameover) {
        auto n = static_cast<int16_t>(std::strlen(GAMEOVER_TEXT));
        auto t = static_cast<int16_t>(wr.top + 8);
        auto s = static_cast<int16_t>(wr.left + (WELL_WIDTH - n) / 2);
        put_cells(t, s, ' ', 0x4F, n);
        put_text(static_cast<int16_t>(t + 1), s, GAMEOVER_TEXT, n, 0x4F, 0);
        put_cells(static_cast<int16_t>(t + 2), s, ' ', 0x4F, n);
    }
    p->redraw = 0;
}

int16_t board_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg != MSG_PAINT) return window_handler(w, msg, wparam, lparam, other);
    draw_board(&player_of(w));
    return 1;
}

int16_t preview_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg != MSG_PAINT) return window_handler(w, msg, wparam, lparam, other);
    const PlayerState& p = player_of(w);
    Rect rect = get_screen_rect(w);
    fill_rect(0, 0x77, rect);
    uint32_t copy = p.seed;
    const PieceShape& shape = piece_table[next_random(&copy) % 7 + 1];
    for (const auto& off : shape.cells[0]) {
        put_cells(static_cast<int16_t>(rect.top + off[1]), static_cast<int16_t>(rect.left + 2 * off[0]),
                  static_cast<int16_t>(shape.cellchar & 0xFF), static_cast<int16_t>(shape.cellattr & 0xFF), 2);
    }
    return 1;
}
