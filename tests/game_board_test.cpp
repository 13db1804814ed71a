// Player records, the piece generator, moves and the two-phase row clearing,
// on plain records without a screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"

using namespace velm;

namespace {

// Boards are drawn as text, bottom rows last: '.' empty, '1'-'7' a piece,
// 'M' marked. Rows not given (at the top) are empty.
PlayerState with_board(const std::vector<std::string>& rows) {
    // Zeroing and resetting leave the piece at its start position, so tests set only the fields
    // they need. Each string must hold at least BOARD_COLS characters, and there may be no more
    // than BOARD_ROWS strings.
    PlayerState p{};
    reset_player(&p);
    // Aligns the given rows with the bottom: three strings on the 20-row board start at row 17.
    int first = BOARD_ROWS - static_cast<int>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < BOARD_COLS; ++c) {
            char ch = rows[i][c];
            p.board[first + i][c] = ch == '.' ? CELL_EMPTY : ch == 'M' ? CELL_MARKED : static_cast<int16_t>(ch - '0');
        }
    return p;
}

// Turns a board into text with one line per row, so that a failed comparison shows both boards.
// The digit conversion holds for one-digit cell values only.
std::string picture(const PlayerState& p) {
    std::string s;
    for (const auto& row : p.board) {
        for (int16_t v : row) s += v == CELL_EMPTY ? '.' : v == CELL_MARKED ? 'M' : static_cast<char>('0' + v);
        s += '\n';
    }
    return s;
}

// Passing the short form through a real board adds the empty rows above, which makes it comparable
// with picture() of a full board.
std::string picture_of(const std::vector<std::string>& rows) {
    return picture(with_board(rows));
}

TEST(Player, ResetGivesTheStartValues) {
    PlayerState p;
    // Fills the record with a non-zero pattern first, so a field that the reset leaves alone
    // cannot pass as 0 by chance.
    std::memset(&p, 0x5A, sizeof p);
    reset_player(&p);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.piece, 1);
    EXPECT_EQ(p.rotation, 0);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.cleared, 0);
    EXPECT_EQ(p.gameover, 0);
    EXPECT_EQ(p.countdown, 100);
    EXPECT_EQ(p.seed, 0u);
    EXPECT_EQ(p.lastfall, 0);
    EXPECT_EQ(p.interval, 350);
    EXPECT_EQ(p.starttime, 0);
    EXPECT_EQ(p.shownsecs, 0);
    EXPECT_EQ(p.height, 0);
    EXPECT_EQ(p.wellrect.top, 0);
    EXPECT_EQ(p.wellrect.left, 0);
    EXPECT_EQ(p.wellrect.bottom, 0);
    EXPECT_EQ(p.wellrect.right, 0);
    EXPECT_EQ(p.redraw, 0);
    EXPECT_EQ(picture(p), picture_of({}));
}

// Each value is bits 16 to 30 of the new state: 2531011 >> 16 is 38, and 38 % 7 + 1 gives piece 4.
// In the third step 3539360597 >> 16 is 54006, and dropping the top bit leaves 21238.
TEST(Player, GeneratorFromZero) {
    struct Step {
        uint32_t state;
        int16_t value;
        int16_t piece;
    } steps[] = {{2531011u, 38, 4}, {505908858u, 7719, 6}, {3539360597u, 21238, 1}, {159719620u, 2437, 2},
                 {2727824503u, 8855, 1}};
    uint32_t s = 0;
    for (const Step& st : steps) {
        int16_t v = next_random(&s);
        EXPECT_EQ(s, st.state) << "draw giving " << st.value;
        EXPECT_EQ(v, st.value);
        EXPECT_EQ(v % 7 + 1, st.piece);
    }
}

// A negative value would make v % 7 + 1 fall below 1 and so outside the piece numbers.
TEST(Player, GeneratorKeepsFifteenBits) {
    uint32_t s = 0xFFFFFFFFu;
    for (int i = 0; i < 1000; ++i) {
        int16_t v = next_random(&s);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

TEST(Player, FallIntervalByLevel) {
    // Each level takes 39 off the interval, so level 9 has 350 - 8 * 39 = 38.
    const int32_t expected[] = {350, 311, 272, 233, 194, 155, 116, 77, 38};
    for (int16_t level = 1; level <= 9; ++level) EXPECT_EQ(fall_interval(level), expected[level - 1]) << level;
}

TEST(Player, PieceLooks) {
    // The table is indexed from 1, hence attrs[v - 1]. Only the low byte of each table field is
    // compared.
    const uint16_t attrs[] = {0xE0, 0x90, 0xB0, 0xA0, 0xC0, 0xD0, 0xF0, 0xF2};
    for (int v = 1; v <= 8; ++v) {
        EXPECT_EQ(piece_table[v].cellattr & 0xFF, attrs[v - 1]) << v;
        EXPECT_EQ(piece_table[v].cellchar & 0xFF, v == 8 ? 0xB0 : 0x20) << v;
    }
    // Rotation 0 sits in rows 0 and 1 (the I piece row 0 only), so a new
    // piece starts inside the board.
    for (int v = 1; v <= 7; ++v) {
        // off[1] is the row offset within the piece. The largest one must be exactly 0 for piece 1
        // and 1 for the others, so a shape that is too flat fails as well.
        int maxdy = 0;
        for (const auto& off : piece_table[v].cells[0]) {
            EXPECT_GE(off[1], 0) << v;
            maxdy = std::max<int>(maxdy, off[1]);
        }
        EXPECT_EQ(maxdy, v == 1 ? 0 : 1) << v;
    }
}

TEST(Board, StampWritesAndErasesOnlyInsideCells) {
    PlayerState p = with_board({});
    p.piece = 1;
    p.rotation = 1;  // vertical I: (2,-1) lies above the board
    p.x = 3;
    p.y = 0;
    // The piece covers column 3 + 2 = 5 in rows -1 to 2. Row -1 has to be skipped, as it would
    // index outside the board, while the other three cells are still written.
    stamp_piece(&p, 1);
    EXPECT_EQ(p.board[0][5], 1);
    EXPECT_EQ(p.board[1][5], 1);
    EXPECT_EQ(p.board[2][5], 1);
    EXPECT_EQ(p.board[3][5], CELL_EMPTY);
    // With 0 the same cells are emptied, so position and rotation must not have changed since the
    // piece was stamped.
    stamp_piece(&p, 0);
    EXPECT_EQ(picture(p), picture_of({}));
}

struct MoveCase {
    const char* name;
    int16_t piece, rotation, x, y;
    int16_t dx, dy, r;
    int16_t fits;
};

TEST(Board, TryMove) {
    // These become rows 17 to 19, with the mark at row 18, column 4. Piece 7 at x 3, y 16 covers
    // columns 3 and 4, so one step down puts it on the mark.
    const std::vector<std::string> floor = {
        "..........",
        "....M.....",
        "1111111111",
    };
    const MoveCase cases[] = {
        {"left wall", 7, 0, 0, 5, -1, 0, 0, 0},
        {"next to the left wall", 7, 0, 1, 5, -1, 0, 0, 1},
        {"right wall (O at 8 would reach 10)", 7, 0, 8, 5, 1, 0, 0, 0},
        {"flat I at 6 would reach 10", 1, 0, 6, 5, 1, 0, 0, 0},
        {"flat I at 6 stands", 1, 0, 6, 5, 0, 0, 0, 1},
        {"standing still fits", 4, 0, 3, 5, 0, 0, 0, 1},
        {"turn reaching above the top", 1, 0, 3, 0, 0, 0, 1, 1},
        {"upright I turning flat at the right wall", 1, 1, 7, 5, 0, 0, 2, 0},
        {"falls towards the floor", 7, 0, 0, 16, 0, 1, 0, 1},
        {"the floor row stops it", 7, 0, 0, 17, 0, 1, 0, 0},
        {"a marked cell below stops it", 7, 0, 3, 16, 0, 1, 0, 0},
        {"a marked cell beside stops it", 7, 0, 5, 17, -1, 0, 0, 0},
        {"the bottom edge stops it", 1, 0, 0, 16, 0, 4, 0, 0},
    };
    for (const MoveCase& c : cases) {
        PlayerState p = with_board(floor);
        p.piece = c.piece;
        p.rotation = c.rotation;
        p.x = c.x;
        p.y = c.y;
        // The piece must be on the board before the call, because try_move takes it out for the
        // check. Otherwise its own cells would block the "standing still fits" case.
        stamp_piece(&p, 1);
        std::string before = picture(p);
        EXPECT_EQ(try_move(&p, c.dx, c.dy, c.r), c.fits) << c.name;
        EXPECT_EQ(picture(p), before) << c.name << ": the board comes back unchanged";
        // try_move only answers whether the move is possible. Even when it fits, position and
        // rotation stay as they were, and carrying out the move is left to the caller.
        EXPECT_EQ(p.x, c.x) << c.name;
        EXPECT_EQ(p.y, c.y) << c.name;
        EXPECT_EQ(p.rotation, c.rotation) << c.name;
    }
}

TEST(Board, TryMoveWritesThePieceBackOverMarks) {
    // Between marking and removal the piece's own cells are in marked rows;
    // the test's last step writes the piece number back there.
    PlayerState p = with_board({"MMMMMMMMMM"});
    p.piece = 7;
    p.x = 4;
    p.y = 18;
    // The piece is not stamped beforehand and the move is refused at the bottom edge, yet its
    // number ends up in rows 18 and 19, over the marks too.
    EXPECT_EQ(try_move(&p, 0, 1, 0), 0);
    EXPECT_EQ(p.board[19][4], 7);
    EXPECT_EQ(p.board[19][5], 7);
    EXPECT_EQ(p.board[18][4], 7);
}

TEST(Board, PieceFitsChecksWithoutTakingOut) {
    PlayerState p = with_board({});
    p.piece = 2;
    EXPECT_EQ(piece_fits(&p), 1);
    stamp_piece(&p, 1);
    // Unlike try_move, this check reads the board as it stands, so it has to come before the piece
    // is stamped.
    EXPECT_EQ(piece_fits(&p), 0);  // its own cells count as occupied here
    p = with_board({});
    p.piece = 2;
    // One occupied cell under the piece at its start position, x 3 and y 0, is enough to refuse
    // it.
    p.board[1][3] = 5;
    EXPECT_EQ(piece_fits(&p), 0);
}

struct ClearCase {
    const char* name;
    std::vector<std::string> before;
    // What the first clear_rows call returns; the second call must return 0 in every case.
    int16_t marked;
    std::vector<std::string> markedboard;
    std::vector<std::string> after;
};

TEST(Board, ClearRowsMarksThenRemoves) {
    const ClearCase cases[] = {
        {"nothing full", {"1.........", "22222.2222"}, 0, {"1.........", "22222.2222"}, {"1.........", "22222.2222"}},
        {"I piece completes four rows",
         {"3.........", "444444444.", "555555555.", "666666666.", "777777777."},
         4,  // after the I piece fills column 9
         {"3.........", "MMMMMMMMMM", "MMMMMMMMMM", "MMMMMMMMMM", "MMMMMMMMMM"},
         {"..........", "..........", "..........", "..........", "3........."}},
        {"two full rows around an open one",
         {"2.........", "3333333333", "44444.4444", "5555555555", "6.6.6.6.6."},
         2,
         {"2.........", "MMMMMMMMMM", "44444.4444", "MMMMMMMMMM", "6.6.6.6.6."},
         {"..........", "..........", "2.........", "44444.4444", "6.6.6.6.6."}},
    };
    for (const ClearCase& c : cases) {
        PlayerState p = with_board(c.before);
        if (c.marked == 4) {
            for (int r = 16; r <= 19; ++r) p.board[r][9] = 1;
        }
        EXPECT_EQ(clear_rows(&p), c.marked) << c.name;
        EXPECT_EQ(picture(p), picture_of(c.markedboard)) << c.name;
        // The second call finds the marks left by the first and removes those rows. Open rows keep
        // their order and move down by the number of removed rows below them: "44444.4444" drops
        // one row and "2........." two.
        EXPECT_EQ(clear_rows(&p), 0) << c.name;
        EXPECT_EQ(picture(p), picture_of(c.after)) << c.name;
    }
}

TEST(Board, RowZeroMovesDownAndCanBeRemoved) {
    PlayerState p = with_board({});
    p.board[0] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    p.board[19].fill(CELL_MARKED);
    // Row 0 has no row above to copy from, so it must be emptied after its contents move to row 1,
    // or they would appear twice.
    remove_marked_rows(&p);
    EXPECT_EQ(p.board[1][0], 1);
    EXPECT_EQ(p.board[1][9], 2);
    std::array<int16_t, BOARD_COLS> empty{};
    EXPECT_EQ(p.board[0], empty);
    EXPECT_EQ(p.board[19], empty);

    PlayerState q = with_board({"1........."});
    // With the mark in the top row nothing moves down: row 0 just becomes empty and row 19 stays
    // in place.
    q.board[0].fill(CELL_MARKED);
    remove_marked_rows(&q);
    EXPECT_EQ(picture(q), picture_of({"1........."}));
}

TEST(Board, RemovalNeedsOnlyOneMarkInARow) {
    // Rows 18 and 19 look as they do after try_move has written piece 7 back over marks. They must
    // still go, which lets the 5 drop from row 17 to row 19.
    PlayerState p = with_board({"5.........", "MMMM77MMMM", "MMMM77MMMM"});
    remove_marked_rows(&p);
    EXPECT_EQ(picture(p), picture_of({"5........."}));
}

}  // namespace
