// The players' records, the piece table and the piece generator.
//
// Both records live for the whole run. A record after reset_player holds an
// empty board and piece 1 at the top; the game loop gives it its seed, first
// piece, well rectangle and start time afterwards. Nothing here draws.
#include "game/game.h"

using namespace velm;

std::array<PlayerState, 2> players{};
int player_count = 2;

void game_reset() {
    players = {};
    player_count = 2;
}

// Entry v describes board cell value v; entry 8 is only the look of a marked
// cell. Offsets are (dx, dy) from the piece origin.
const PieceShape piece_table[9] = {
    {0x00, 0x20, {}},
    // I
    {0xE0, 0x20, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}},
                  {{2, -1}, {2, 0}, {2, 1}, {2, 2}},
                  {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
                  {{2, -1}, {2, 0}, {2, 1}, {2, 2}}}},
    // S
    {0x90, 0x20, {{{0, 1}, {1, 1}, {1, 0}, {2, 0}},
                  {{1, -1}, {1, 0}, {2, 0}, {2, 1}},
                  {{0, 1}, {1, 1}, {1, 0}, {2, 0}},
                  {{1, -1}, {1, 0}, {2, 0}, {2, 1}}}},
    // Z
    {0xB0, 0x20, {{{0, 0}, {1, 0}, {1, 1}, {2, 1}},
                  {{2, -1}, {2, 0}, {1, 0}, {1, 1}},
                  {{0, 0}, {1, 0}, {1, 1}, {2, 1}},
                  {{2, -1}, {2, 0}, {1, 0}, {1, 1}}}},
    // L
    {0xA0, 0x20, {{{0, 0}, {1, 0}, {2, 0}, {0, 1}},
                  {{1, -1}, {1, 0}, {1, 1}, {2, 1}},
                  {{0, 1}, {1, 1}, {2, 1}, {2, 0}},
                  {{1, -1}, {2, -1}, {2, 0}, {2, 1}}}},
    // J
    {0xC0, 0x20, {{{0, 0}, {1, 0}, {2, 0}, {2, 1}},
                  {{1, -1}, {1, 0}, {1, 1}, {2, -1}},
                  {{0, 0}, {0, 1}, {1, 1}, {2, 1}},
                  {{2, -1}, {2, 0}, {2, 1}, {1, 1}}}},
    // T
    {0xD0, 0x20, {{{0, 0}, {1, 0}, {2, 0}, {1, 1}},
                  {{1, -1}, {1, 0}, {1, 1}, {2, 0}},
                  {{1, 0}, {0, 1}, {1, 1}, {2, 1}},
                  {{0, 0}, {1, 0}, {1, -1}, {1, 1}}}},
    // O
    {0xF0, 0x20, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                  {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                  {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                  {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
    // marked cell: light shade, green on bright white
    {0xF2, 0xB0, {}},
};

int16_t next_random(uint32_t* state) {
    *state = *state * 214013u + 2531011u;
    return static_cast<int16_t>((*state >> 16) & 0x7FFF);
}

int32_t fall_interval(int16_t level) {
    return (10 - level) * 7000 / 180;
}

void reset_player(PlayerState* p) {
    p->x = 3;
    p->y = 0;
    p->piece = 1;
    p->rotation = 0;
    p->level = 1;
    p->cleared = 0;
    p->gameover = 0;
    p->countdown = 100;
    p->seed = 0;
    p->lastfall = 0;
    p->interval = fall_interval(p->level);
    p->starttime = 0;
    p->shownsecs = 0;
    p->height = 0;
    p->wellrect = Rect{0, 0, 0, 0};
    p->redraw = 0;
    for (auto& row : p->board) row.fill(CELL_EMPTY);
}
