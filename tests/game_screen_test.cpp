// Drawing a player's board and the next piece straight into video memory,
// without the game loop.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "screen/video.h"
#include "tests/support/machine.h"

using namespace velm;

namespace {

// Each test builds its own machine and fills the 80 x 25 cells with a known pair, so a cell that
// still holds that pair was not drawn on. The machine is a member, so it is constructed before the
// constructor body reads the video state and writes to video_buffer.
struct Screen {
    TestMachine m;
    Screen() {
        VideoState vs;
        get_video_state(&vs);
        set_screen(&vs, 0);
        for (int i = 0; i < 80 * 25; ++i) {
            video_buffer[2 * i] = '#';
            video_buffer[2 * i + 1] = 0x1E;
        }
    }
    // A cell takes two bytes, character then attribute: row 2, column 8 is cell 168, so its
    // character is byte 336 and its attribute byte 337.
    uint8_t ch(int row, int col) const { return video_buffer[2 * (row * 80 + col)]; }
    uint8_t attr(int row, int col) const { return video_buffer[2 * (row * 80 + col) + 1]; }
    std::string text(int row, int col, int n) const {
        std::string s;
        for (int c = col; c < col + n; ++c) s += static_cast<char>(ch(row, c));
        return s;
    }
    bool untouched(int row, int col) const { return ch(row, col) == '#' && attr(row, col) == 0x1E; }
};

// A player ready to draw. The rectangle is top, left, bottom, right, edges included: 20 rows by 20
// columns, so each of the ten board cells in a row is two columns wide.
PlayerState laid_out() {
    PlayerState p{};
    reset_player(&p);
    p.wellrect = Rect{2, 8, 21, 27};
    p.redraw = 1;
    return p;
}

TEST(DrawBoard, OnlyWhenAskedAndLaidOut) {
    Screen s;
    PlayerState p = laid_out();
    p.redraw = 0;
    draw_board(&p);
    EXPECT_TRUE(s.untouched(2, 8)) << "no redraw flag, nothing drawn";

    p.redraw = 1;
    // An all-zero rectangle counts as not laid out: nothing is drawn in the corner, and redraw
    // stays set so that the next call, with a real rectangle, draws.
    p.wellrect = Rect{0, 0, 0, 0};
    draw_board(&p);
    EXPECT_TRUE(s.untouched(0, 0));
    EXPECT_EQ(p.redraw, 1) << "the flag waits for the screen";

    p.wellrect = Rect{2, 8, 21, 27};
    draw_board(&p);
    EXPECT_EQ(p.redraw, 0);
    for (int r = 2; r <= 21; ++r) {
        EXPECT_TRUE(s.untouched(r, 7)) << r;
        EXPECT_TRUE(s.untouched(r, 28)) << r;
        for (int c = 8; c <= 27; ++c) {
            EXPECT_EQ(s.ch(r, c), ' ');
            EXPECT_EQ(s.attr(r, c), 0x00);
        }
    }
    EXPECT_TRUE(s.untouched(1, 8));
    EXPECT_TRUE(s.untouched(22, 8));
}

TEST(DrawBoard, CellLooks) {
    Screen s;
    PlayerState p = laid_out();
    p.board[19].fill(CELL_MARKED);
    // Board row 0 is screen row 2, and the value v sits in board column v, so v = 3 covers screen
    // columns 14 and 15.
    for (int v = 1; v <= 7; ++v) p.board[0][v] = static_cast<int16_t>(v);
    draw_board(&p);
    EXPECT_EQ(s.text(21, 8, 20), std::string(20, static_cast<char>(0xB0)));
    for (int c = 8; c <= 27; ++c) EXPECT_EQ(s.attr(21, c), 0xF2);
    const uint8_t attrs[] = {0xE0, 0x90, 0xB0, 0xA0, 0xC0, 0xD0, 0xF0};
    for (int v = 1; v <= 7; ++v)
        for (int half = 0; half < 2; ++half) {
            EXPECT_EQ(s.ch(2, 8 + 2 * v + half), ' ') << v;
            EXPECT_EQ(s.attr(2, 8 + 2 * v + half), attrs[v - 1]) << v;
        }
}

TEST(DrawBoard, GameOverBox) {
    Screen s;
    PlayerState p = laid_out();
    for (auto& row : p.board) row.fill(3);
    p.gameover = 1;
    draw_board(&p);
    EXPECT_EQ(s.text(11, 11, 13), "  Game over  ");
    for (int r = 2; r <= 21; ++r)
        for (int c = 8; c <= 27; ++c) {
            // The box is 13 columns wide and starts at column 11, the second half of board column
            // 1, so it cuts through cells instead of lining up with them.
            bool inbox = r >= 10 && r <= 12 && c >= 11 && c <= 23;
            EXPECT_EQ(s.attr(r, c), inbox ? 0x4F : 0xB0) << r << "," << c;
            if (inbox && r != 11) {
                EXPECT_EQ(s.ch(r, c), ' ') << r << "," << c;
            }
        }
}

TEST(Preview, ShowsThePieceTheSeedGivesNext) {
    Screen s;
    Window w{};
    w.idwin = 301;
    w.rectwin = Rect{9, 40, 12, 47};
    for (int want = 1; want <= 7; ++want) {
        uint32_t seed = 0;
        // Searches upward from 0 for a seed whose first draw gives the wanted piece. The draw runs
        // on a copy because next_random may change what it is given, and the starting value is
        // needed below.
        for (;; ++seed) {
            uint32_t copy = seed;
            if (next_random(&copy) % 7 + 1 == want) break;
        }
        players[1].seed = seed;
        EXPECT_EQ(preview_handler(&w, MSG_PAINT, 0, 0, nullptr), 1);
        EXPECT_EQ(players[1].seed, seed) << "the player's own seed is left alone";
        std::string shape;
        // Flattens the 4 x 8 preview into 32 characters, where attribute 0x77 is background and
        // anything else is part of the piece.
        for (int r = 9; r <= 12; ++r)
            for (int c = 40; c <= 47; ++c) shape += s.attr(r, c) == 0x77 ? '.' : '#';
        std::string expected(32, '.');
        // Offsets are column, then row: an offset of (1, 1) marks 1 * 8 + 2 * 1 = 10 and 11.
        for (const auto& off : piece_table[want].cells[0])
            for (int half = 0; half < 2; ++half) expected[off[1] * 8 + 2 * off[0] + half] = '#';
        EXPECT_EQ(shape, expected) << "piece " << want;
        if (want == 1) {
            EXPECT_EQ(shape.substr(0, 8), "########") << "the I piece lies across the top row";
        }
        const auto& first = piece_table[want].cells[0][0];
        EXPECT_EQ(s.attr(9 + first[1], 40 + 2 * first[0]), piece_table[want].cellattr);
        EXPECT_TRUE(s.untouched(9, 39));
        EXPECT_TRUE(s.untouched(13, 40));
    }
}

TEST(Preview, WellPaintDrawsOnlyWithTheFlag) {
    Screen s;
    Window w{};
    w.idwin = 200;
    w.rectwin = Rect{2, 8, 21, 27};
    // The handler gets only the window, so the player is set up in the global players array;
    // window 200 draws player 0.
    players[0] = laid_out();
    players[0].redraw = 0;
    EXPECT_EQ(board_handler(&w, MSG_PAINT, 0, 0, nullptr), 1);
    EXPECT_TRUE(s.untouched(2, 8));
    players[0].redraw = 1;
    EXPECT_EQ(board_handler(&w, MSG_PAINT, 0, 0, nullptr), 1);
    EXPECT_EQ(s.attr(2, 8), 0x00);
}

}  // namespace
