// The game: players, pieces and boards, the game screen and the game loop.
#pragma once
#include <array>
#include <cstdint>
#include "ui/window.h"

constexpr int16_t CELL_EMPTY = 0;
constexpr int16_t CELL_MARKED = 8;
constexpr int BOARD_COLS = 10;
constexpr int BOARD_ROWS = 20;

struct PlayerState {
    int16_t x;           // board column of the piece origin
    int16_t y;           // board row of the piece origin
    int16_t piece;       // 1 to 7
    int16_t rotation;    // 0 to 3
    int16_t level;       // 1 to 9
    int16_t cleared;     // rows cleared
    int16_t gameover;
    int16_t countdown;   // pieces before the automatic level step
    uint32_t seed;       // the player's piece generator
    int32_t lastfall;    // now_ms of the last gravity step
    int32_t interval;    // ms that must pass (strictly more) between steps
    int32_t starttime;
    int32_t shownsecs;   // seconds last written to the time field
    int16_t height;      // always 0
    velm::Rect wellrect;       // screen rectangle of the well; all 0 until laid out
    int16_t redraw;
    std::array<std::array<int16_t, BOARD_COLS>, BOARD_ROWS> board;  // [row][column]
};

struct PieceShape {
    uint16_t cellattr;
    uint16_t cellchar;
    int16_t cells[4][4][2];  // rotation, cell, (dx, dy)
};

extern std::array<PlayerState, 2> players;
extern int player_count;
extern const PieceShape piece_table[9];  // entries 1 to 8; entry 0 unused

int16_t next_random(uint32_t* state);
int32_t fall_interval(int16_t level);
void reset_player(PlayerState* p);
// The game's records as a fresh process has them: both players zeroed (no
// board, no piece, nothing laid out) and two of them. play_game sets them
// up when it starts; this is for what looks before that.
void game_reset();
void stamp_piece(PlayerState* p, int16_t on);
int16_t try_move(PlayerState* p, int16_t dx, int16_t dy, int16_t r);
int16_t piece_fits(PlayerState* p);
int16_t clear_rows(PlayerState* p);
void remove_marked_rows(PlayerState* p);

extern const velm::WindowTemplate game_template[25];
int16_t board_handler(velm::Window* w, int16_t msg, int16_t wparam, int32_t lparam, velm::Window* other);
int16_t preview_handler(velm::Window* w, int16_t msg, int16_t wparam, int32_t lparam, velm::Window* other);
void draw_board(PlayerState* p);

// What the game takes from the program around it.
struct GameSetup {
    bool mouse;              // the right-hand player plays with the mouse
    const char* abouttext;   // the About box's text
    int16_t (*drawseed)();   // a fresh seed at each start and restart
};
int16_t play_game(const GameSetup& setup);
int16_t confirm_quit();
int16_t confirm_restart();
