// Whole games against the memory device: the start-up window, the game
// screen, both players' commands, gravity, row clearing, levels, the
// statistics, game over, the boxes and the quit and restart questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keys.h"
#include "screen/pc.h"
#include "tests/game_script.h"
#include "ui/controls/controls.h"

using namespace velm;

namespace {

constexpr int WELL_TOP = 2;
// Both wells are 20 columns wide, because a board cell takes two screen columns: board column c of
// the right player starts at 50 + 2 * c, so its last cell, 9, covers columns 68 and 69.
constexpr int WELL_LEFT[2] = {8, 50};
constexpr int64_t T0 = GAME_START_MS;

// Matches on id and class together; the other fields of the query stay zero. The result can be
// null, which field_text checks for.
Window* game_window() {
    Window q{};
    q.idwin = 1000;
    q.idclass = CLASS_WINDOW;
    return find_window(nullptr, &q, MATCH_ID | MATCH_CLASS);
}

// Reads the text kept by the field's window rather than the screen cells, so it also works for
// text wider than the columns a test would read. A missing window gives a marker string, so the
// comparison fails with a readable message instead of following a null pointer.
std::string field_text(int16_t id) {
    Window* g = game_window();
    Window* f = g ? find_window_by_id(g, id) : nullptr;
    return f ? std::string(get_window_text(f)) : std::string("<no field>");
}

// The well on the screen against the player's board, cell by cell.
void expect_well_shows_board(const GameScript& s, int player, const char* when) {
    const PlayerState& p = players[player];
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLS; ++c) {
            // A cell that isn't CELL_EMPTY holds a piece number and is used directly as an index
            // into piece_table, so tests that write cells by hand must use a valid number, such as
            // the 5 used below.
            int16_t v = p.board[r][c];
            uint8_t ch = v == CELL_EMPTY ? ' ' : static_cast<uint8_t>(piece_table[v].cellchar);
            uint8_t at = v == CELL_EMPTY ? 0x00 : static_cast<uint8_t>(piece_table[v].cellattr);
            for (int half = 0; half < 2; ++half) {
                int row = WELL_TOP + r, col = WELL_LEFT[player] + 2 * c + half;
                // Stops at the first wrong cell, so one shifted board does not print hundreds of
                // failures. ASSERT leaves only this helper; the calling step carries on.
                ASSERT_EQ(s.m.dev.char_at(row, col), ch) << when << ": player " << player << " cell " << c << "," << r;
                ASSERT_EQ(s.m.dev.attr_at(row, col), at) << when << ": player " << player << " cell " << c << "," << r;
            }
        }
}

// Puts a chosen piece where the test wants it.
void place(PlayerState& p, int16_t piece, int16_t rotation, int16_t x, int16_t y) {
    // The old piece must be erased from the board before its fields change, because stamping works
    // from the piece's current place and shape. Changing them first would leave the old cells
    // behind as if they had landed. Nothing here checks that the new position fits, so callers
    // must pick a free one.
    stamp_piece(&p, 0);
    p.piece = piece;
    p.rotation = rotation;
    p.x = x;
    p.y = y;
    stamp_piece(&p, 1);
    p.redraw = 1;
}

// One expected stretch of screen text. The trailing blanks in text count: "1 " also demands that
// the column after the digit is blank, with the same attribute.
struct Cells {
    int row, col;
    const char* text;
    uint8_t attr;
};

// What a terminal smaller than the screen must still show: the game's
// window with its shadow, from the start-up window on.
void expect_needs_the_game_window(const GameScript& s) {
    const Rect& n = s.m.dev.need;
    EXPECT_EQ(n.top, 1);
    EXPECT_EQ(n.left, 5);
    EXPECT_EQ(n.bottom, 23);
    EXPECT_EQ(n.right, 74);
}

TEST(GameRun, StartUpWindowThenTheGameScreen) {
    GameScript s;
    // One tick of the 55 ms clock before play starts, the start-up window must still be up and the
    // game's labels not yet drawn.
    s.at(T0 - 55, [&] {
        expect_needs_the_game_window(s);
        EXPECT_EQ(s.text(8, 38, 2), "Qz");
        EXPECT_EQ(s.text(10, 25, 28), "A 2-player Quarna clone game");
        EXPECT_EQ(s.text(12, 25, 28), "Written by the Qz developers");
        EXPECT_EQ(s.text(13, 33, 12), "Version 1.01");
        EXPECT_NE(s.text(4, 36, 5), "Level");
    });
    s.at(T0, [&] {
        EXPECT_EQ(s.now(), T0);
        EXPECT_NE(s.text(13, 33, 12), "Version 1.01");
        const Cells cells[] = {
            {4, 36, "Level  ", 0x70},       {5, 36, "Height ", 0x70},       {6, 37, "Rows   ", 0x70},
            {7, 37, "RPM    ", 0x70},       {4, 30, "1 ", 0x7E},            {4, 45, "1 ", 0x7E},
            {5, 30, "0 ", 0x7E},            {5, 45, "0 ", 0x7E},            {6, 30, "0  ", 0x7E},
            {6, 45, "0  ", 0x7E},           {7, 30, "0.0 ", 0x7E},          {7, 45, "0.0 ", 0x7E},
            {21, 29, "00:00:00", 0x7E},     {21, 41, "00:00:00", 0x7E},     {15, 33, "ESC     quit", 0x70},
            {16, 33, "P      pause", 0x70}, {17, 33, "R    restart", 0x70}, {18, 33, "H       help", 0x70},
            {19, 33, "B   about Qz", 0x70},
        };
        for (const Cells& c : cells) {
            int n = static_cast<int>(std::string(c.text).size());
            EXPECT_EQ(s.text(c.row, c.col, n), c.text) << "row " << c.row << " col " << c.col;
            EXPECT_EQ(s.attrs(c.row, c.col, n), std::vector<uint8_t>(n, c.attr)) << c.text;
        }
        EXPECT_NE(bda_byte(BDA_SHIFT) & SHIFT_NUMLOCK, 0) << "the keypad gives digits during play";
        expect_needs_the_game_window(s);
    });
    s.at(T0 + 55, [&] {
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(players[p].wellrect.top, 2);
            EXPECT_EQ(players[p].wellrect.left, WELL_LEFT[p]);
            EXPECT_EQ(players[p].wellrect.bottom, 21);
            EXPECT_EQ(players[p].wellrect.right, WELL_LEFT[p] + 19);
            expect_well_shows_board(s, p, "first fall");
            // The next-piece window shows the piece the seed gives next.
            uint32_t copy = players[p].seed;
            // The seed is drawn from a copy, so looking ahead does not advance the player's own
            // sequence and change the game under test. The remainder plus 1 gives a piece number
            // from 1 to 7.
            int v = next_random(&copy) % 7 + 1;
            int left = p == 0 ? 30 : 40;
            // The preview is 4 rows of 4 cells, two columns each, so 8 attributes a row. Offsets
            // are column first, then row: a cell at column 2, row 1 goes to 1 * 8 + 2 * 2 = 12 and
            // to 13. Cells the piece does not cover keep 0x77.
            std::vector<uint8_t> want(4 * 8, 0x77);
            for (const auto& off : piece_table[v].cells[0])
                for (int half = 0; half < 2; ++half) want[off[1] * 8 + 2 * off[0] + half] = piece_table[v].cellattr;
            std::vector<uint8_t> got;
            for (int r = 9; r <= 12; ++r)
                for (uint8_t a : s.attrs(r, left, 8)) got.push_back(a);
            EXPECT_EQ(got, want) << "next piece " << v << " of player " << p;
        }
    });
    s.quit_at(T0 + 200);
    // The steps above are only recorded until run plays them, so the locals they capture by
    // reference must live until it returns. What follows checks the state after the game has
    // ended.
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(bda_byte(BDA_SHIFT) & SHIFT_NUMLOCK, 0) << "Num Lock is given back off";
    EXPECT_FALSE(s.m.dev.entered) << "the user's screen is back";
    EXPECT_EQ(s.m.dev.leaves, 1);
}

TEST(GameRun, OnAMonochromeAdapter) {
    GameScript s(true);
    s.at(T0 + 55, [&] {
        EXPECT_EQ(s.text(4, 36, 5), "Level");
        EXPECT_EQ(s.text(21, 29, 8), "00:00:00");
        expect_well_shows_board(s, 0, "mono");
        place(players[0], 7, 0, 4, 3);
        s.m.dev.key(keys::A);
    });
    // This step names the same time as the one before, yet needs the key sent there to be handled
    // already. Many tests below rely on this: steps go in the order they are given, and the game
    // takes its input in between.
    s.at(T0 + 55, [&] { EXPECT_EQ(players[0].x, 3); });
    // Boxes there take Alt+letter hot keys: Alt+Y answers yes.
    s.keys_at(T0 + 100, {keys::ESC, 0x1500});
    EXPECT_EQ(s.run(), 0);
    pc_show();
    EXPECT_EQ(s.text(4, 36, 5), "     ") << "the screen is cleared at the end";
}

TEST(GameRun, NumLockThatWasOnStaysOn) {
    GameScript s;
    // The flag has to be set before run, so that the game finds Num Lock on when it starts. The
    // first test covers the other case, where it was off and must end up off.
    set_bda_byte(BDA_SHIFT, SHIFT_NUMLOCK);
    s.quit_at(T0 + 100);
    EXPECT_EQ(s.run(), 0);
    EXPECT_NE(bda_byte(BDA_SHIFT) & SHIFT_NUMLOCK, 0);
}

TEST(GameRun, BothPlayersGetTheSamePieces) {
    GameScript s;
    int pieces = 0;
    int16_t lastpiece = 0;
    int16_t lasty = 0;
    // No keys are sent, so any difference between the players comes from the game itself. The
    // comparison covers the state as well as the drawn wells and next-piece windows, on every pass
    // of the first 90 seconds.
    s.every = [&] {
        if (s.now() <= T0 || s.now() >= T0 + 90000) return;
        ASSERT_EQ(players[0].piece, players[1].piece) << "at " << s.now();
        ASSERT_EQ(players[0].board, players[1].board) << "at " << s.now();
        ASSERT_EQ(s.area(2, 8, 21, 27), s.area(2, 50, 21, 69)) << "at " << s.now();
        ASSERT_EQ(s.area(9, 30, 12, 37), s.area(9, 40, 12, 47)) << "at " << s.now();
        // A new piece shows either as a jump back up or as another piece number. The first test
        // catches two equal pieces in a row, the second a change of piece without a jump up. As
        // lastpiece starts at 0, the first piece counts too.
        if (players[0].y < lasty || players[0].piece != lastpiece) ++pieces;
        lastpiece = players[0].piece;
        lasty = players[0].y;
    };
    s.at(T0 + 90000, [&] {
        EXPECT_GE(pieces, 8) << "enough pieces were seen";
        EXPECT_EQ(players[0].gameover, 1) << "without play the wells fill up";
        EXPECT_EQ(players[1].gameover, 1);
    });
    s.quit_at(T0 + 90000);
    EXPECT_EQ(s.run(), 0);
}

TEST(GameRun, AFullRowIsShownMarkedForOneFallInterval) {
    GameScript s;
    int64_t marked = -1, removed = -1;
    std::string rowsfield;
    const std::string shade(20, static_cast<char>(0xB0));
    s.at(T0 + 55, [&] {
        PlayerState& p = players[0];
        place(p, 1, 0, 3, 0);  // a flat I fills columns 3 to 6
        // With the flat piece over columns 3 to 6, these six cells complete row 19 once it lands.
        // They are written straight into the board, so no earlier pieces have to be played.
        for (int c : {0, 1, 2, 7, 8, 9}) p.board[19][c] = 5;
        s.m.dev.key(keys::X);
    });
    s.every = [&] {
        if (s.now() <= T0 + 55) return;
        // Board row 19 is screen row 2 + 19 = 21, and its ten cells fill the 20 columns from 8.
        // Both the shade character and the attribute must match along the full row before it
        // counts as marked.
        bool shaded = s.text(21, 8, 20) == shade && s.attrs(21, 8, 20) == std::vector<uint8_t>(20, 0xF2);
        if (shaded && marked < 0) {
            marked = s.now();
            // The counter is read at the moment the mark appears; reading it in the later step
            // could not tell whether it rose then or only when the row went.
            rowsfield = s.text(6, 30, 3);
            EXPECT_EQ(players[0].cleared, 1);
        }
        if (!shaded && marked >= 0 && removed < 0) removed = s.now();
    };
    s.at(T0 + 4000, [&] {
        ASSERT_GE(marked, 0) << "the row was shown marked";
        ASSERT_GE(removed, 0) << "the row went";
        // The level 1 interval is 350 ms, but time moves in ticks of 55 ms: six ticks are 330,
        // still too few, so the fall comes on the seventh, at 385.
        EXPECT_EQ(removed - marked, 385) << "one fall interval of level 1 on the 55 ms clock";
        EXPECT_EQ(rowsfield, "1  ") << "the counter rises when the row is marked";
        for (int c = 0; c < BOARD_COLS; ++c) EXPECT_EQ(players[0].board[19][c], CELL_EMPTY) << c;
    });
    s.quit_at(T0 + 4000);
    EXPECT_EQ(s.run(), 0);
}

// A new piece appears at the top and takes its first step on the next pass,
// not a fall interval later; it comes turned back, in the start column and at
// the level's speed even when the piece before it was dropped.
TEST(GameRun, ANewPieceFallsAtOnce) {
    GameScript s;
    struct Seen {
        int64_t appeared = -1, first = -1, second = -1;
        // A full copy, since the player goes on changing before the final step checks these
        // values.
        PlayerState atfirst;
    } seen[2];
    s.every = [&] {
        for (int p = 0; p < 2; ++p) {
            const PlayerState& now = players[p];
            Seen& w = seen[p];
            if (w.appeared < 0 && now.countdown == 99) w.appeared = s.now();
            // Without this the placed piece, which starts at y 5, would at once pass for a new
            // piece that had taken its first and second steps. The countdown going from 100 to 99
            // tells that it has finished.
            if (w.appeared < 0) continue;
            if (w.first < 0 && now.y >= 1) {
                w.first = s.now();
                w.atfirst = now;
            }
            if (w.second < 0 && now.y >= 2) w.second = s.now();
        }
    };
    s.at(T0 + 55, [&] {
        // Turned, off the start column and dropped: each value differs from what a fresh piece
        // must have, so anything carried over shows up as rotation 1, x 6 or interval 10.
        for (int p = 0; p < 2; ++p) place(players[p], 6, 1, 6, 5);
        s.m.dev.keys({keys::X, keys::COMMA});
    });
    s.at(T0 + 4000, [&] {
        for (int p = 0; p < 2; ++p) {
            const Seen& w = seen[p];
            ASSERT_GE(w.appeared, 0) << "player " << p << ": the dropped piece finished";
            ASSERT_GE(w.first, 0) << "player " << p;
            EXPECT_LE(w.first - w.appeared, 55) << "player " << p << ": the first step comes on the next tick";
            EXPECT_EQ(w.second - w.first, 385) << "player " << p << ": the second a fall interval later";
            EXPECT_EQ(w.atfirst.y, 1) << "player " << p;
            EXPECT_EQ(w.atfirst.x, 3) << "player " << p;
            EXPECT_EQ(w.atfirst.rotation, 0) << "player " << p;
            EXPECT_EQ(w.atfirst.interval, 350) << "player " << p;
        }
    });
    s.quit_at(T0 + 4000);
    EXPECT_EQ(s.run(), 0);
}

// A game left running for a month (now_ms has restarted from 0 since) and
// for 400 days falls as it does on its first day, new pieces included.
TEST(GameRun, GravityKeepsItsPaceForMonths) {
    std::vector<int64_t> firstday;  // gaps between player 0's steps down
    // Day 0 has to come first, because its gaps become the pattern the later runs are compared
    // with. The 64-bit type matters too: 30 days are 2,592,000,000 ms, more than a signed 32-bit
    // number holds.
    for (int64_t days : {0, 30, 400}) {
        SCOPED_TRACE(days);
        GameScript s;
        const int64_t later = days * DAY_MS;
        std::vector<int64_t> steps, gaps;
        int16_t lasty = 0;
        s.every = [&] {
            if (s.now() < T0 + 55 + later) return;
            keep_alive(players[1]);
            // Only a step of exactly one row down counts. The jump back to the top when a new
            // piece appears is left out, but lasty still follows it, so the next step is measured
            // from there.
            if (players[0].y == lasty + 1) steps.push_back(s.now());
            lasty = players[0].y;
        };
        s.at(T0 + 55, [&] { s.m.dev.skip(later); });
        s.quit_at(T0 + later + 10000);
        EXPECT_EQ(s.run(), 0);
        // From the first landing on (the time jump puts the first piece out
        // of step): the new piece's first step, then the beat.
        for (size_t i = 1; i < steps.size(); ++i)
            if (!gaps.empty() || steps[i] - steps[i - 1] > 385) gaps.push_back(steps[i] - steps[i - 1]);
        ASSERT_GE(gaps.size(), 8u) << "a piece landed and the next one fell";
        // The runs may collect different numbers of gaps before they quit, so each is cut to eight
        // to make the vectors comparable.
        gaps.resize(8);
        if (days == 0) firstday = gaps;
        EXPECT_EQ(gaps, firstday);
    }
}

TEST(GameRun, LevelStepKeys) {
    GameScript s;
    s.at(T0 + 55, [&] {
        // Moved away from 100 so that the check in the next step proves the level key resets the
        // countdown, and not merely that it was never changed.
        players[0].countdown = 40;
        s.m.dev.keys({keys::W, keys::W, keys::W, keys::W, keys::W});
    });
    s.at(T0 + 55, [&] {
        EXPECT_EQ(players[0].level, 6);
        // The intervals checked here fit 39 ms less per level: 350 - 39 = 311 at level 2 and 350 -
        // 5 * 39 = 155 at level 6.
        EXPECT_EQ(players[0].interval, 155);
        EXPECT_EQ(players[0].countdown, 100);
        EXPECT_EQ(s.text(4, 30, 2), "6 ");
        EXPECT_EQ(players[1].level, 1);
        EXPECT_EQ(s.text(4, 45, 2), "1 ");
        s.m.dev.keys({keys::W, keys::W, keys::W, keys::W, keys::I});
    });
    s.at(T0 + 55, [&] {
        EXPECT_EQ(players[0].level, 1) << "level 9 is followed by level 1";
        EXPECT_EQ(players[0].interval, 350);
        EXPECT_EQ(s.text(4, 30, 2), "1 ");
        EXPECT_EQ(players[1].level, 2);
        EXPECT_EQ(players[1].interval, 311);
        EXPECT_EQ(s.text(4, 45, 2), "2 ");
    });
    s.quit_at(T0 + 100);
    EXPECT_EQ(s.run(), 0);
}

TEST(GameRun, TheHundredthPieceRaisesTheLevel) {
    // The left player drops every piece (its well kept empty, so none stacks
    // up); the right player just lets its pieces fall.
    GameScript s;
    int finished = 0, levelat = -1;
    int16_t lastcount = 100;
    s.every = [&] {
        if (s.now() <= T0 || levelat >= 0) return;
        PlayerState& p = players[0];
        keep_alive(p);
        keep_alive(players[1]);
        // Each change of the countdown is one finished piece: 99 changes take it from 100 to 1,
        // and the hundredth puts it back to 100 with the new level. Counting must come before the
        // level check below, or levelat would be 99.
        if (p.countdown != lastcount) {
            ++finished;
            lastcount = p.countdown;
        }
        if (p.level == 2) {
            levelat = finished;
            EXPECT_EQ(p.countdown, 100);
            EXPECT_EQ(p.interval, 311);
            EXPECT_EQ(s.text(4, 30, 2), "2 ");
            EXPECT_EQ(players[1].level, 1);
            // The right player must have finished some pieces but far fewer, which shows that the
            // countdowns are separate.
            EXPECT_LT(players[1].countdown, 100);
            EXPECT_GT(players[1].countdown, 80);
        }
        // Drops only when the current piece is not already dropping and no scripted input is
        // waiting; otherwise presses would pile up and reach later pieces.
        if (p.interval != 10 && s.m.dev.script_empty()) s.m.dev.key(keys::X);
    };
    s.when([&] { return levelat >= 0; }, [&] { EXPECT_EQ(levelat, 100) << "pieces finished at level 1"; },
           200 * 1000);
    s.quit_at(0);
    s.runlimit_ms = 300 * 1000;
    EXPECT_EQ(s.run(), 0);
}

TEST(GameRun, AMoveEndsADropButARefusedOneDoesNot) {
    GameScript s;
    s.at(T0 + 55, [&] {
        place(players[0], 7, 0, 3, 2);
        s.m.dev.key(keys::X);
    });
    s.at(T0 + 55, [&] {
        EXPECT_EQ(players[0].interval, 10);
        s.m.dev.key(keys::A);
    });
    s.at(T0 + 55, [&] {
        EXPECT_EQ(players[0].interval, 350);
        EXPECT_EQ(players[0].x, 2);
        // From x 2 the first two moves reach the wall at 0, X starts the drop again, and the last
        // move has nowhere to go. Had a refused move ended the drop, the interval would be back at
        // 350.
        s.m.dev.keys({keys::A, keys::A, keys::X, keys::A});
    });
    s.at(T0 + 55, [&] {
        EXPECT_EQ(players[0].x, 0);
        EXPECT_EQ(players[0].interval, 10) << "the move against the wall was refused";
    });
    s.quit_at(T0 + 100);
    EXPECT_EQ(s.run(), 0);
}

// What one key must do and to whom: dx is the change in columns, the three flags the other
// effects. With dx 0 and no flag set, the player number has no effect and both players must stay
// unchanged.
struct KeyCase {
    const char* name;
    uint16_t key;
    int player;
    int dx;
    bool rotate;
    bool level;
    bool drop;
};

TEST(GameRun, KeysOfBothPlayers) {
    // Keys given as numbers hold the scan code in the high byte and the character in the low byte:
    // 0x1E41 is the A key with 'A', 0x1E00 the same key with no character. So the digit 4 of the
    // main row, 0x0534, and of the keypad, 0x4B34, are separate cases.
    const KeyCase cases[] = {
        {"a", keys::A, 0, -1, false, false, false},
        {"d", keys::D, 0, 1, false, false, false},
        {"A (upper case)", 0x1E41, 0, -1, false, false, false},
        {"D (upper case)", 0x2044, 0, 1, false, false, false},
        {"s", keys::S, 0, 0, true, false, false},
        {"w", keys::W, 0, 0, false, true, false},
        {"x", keys::X, 0, 0, false, false, true},
        {"j", keys::J, 1, -1, false, false, false},
        {"l", keys::L, 1, 1, false, false, false},
        {"Left arrow", keys::LEFT, 1, -1, false, false, false},
        {"Right arrow", keys::RIGHT, 1, 1, false, false, false},
        {"digit 4", 0x0534, 1, -1, false, false, false},
        {"digit 6", 0x0736, 1, 1, false, false, false},
        {"keypad 4 with Num Lock", 0x4B34, 1, -1, false, false, false},
        {"keypad 6 with Num Lock", 0x4D36, 1, 1, false, false, false},
        {"k", keys::K, 1, 0, true, false, false},
        {"digit 5", 0x0635, 1, 0, true, false, false},
        {"keypad 5 with Num Lock", 0x4C35, 1, 0, true, false, false},
        {"i", keys::I, 1, 0, false, true, false},
        {"digit 8", 0x0938, 1, 0, false, true, false},
        {"keypad 8 with Num Lock", 0x4838, 1, 0, false, true, false},
        {"Up arrow", keys::UP, 1, 0, false, true, false},
        {"comma", keys::COMMA, 1, 0, false, false, true},
        {"space", keys::SPACE, 1, 0, false, false, true},
        {"Down arrow", keys::DOWN, 1, 0, false, false, true},
        {"digit 2", 0x0332, 1, 0, false, false, true},
        {"keypad 2 with Num Lock", 0x5032, 1, 0, false, false, true},
        {"q does nothing", 0x1071, 0, 0, false, false, false},
        {"Alt+A does nothing", 0x1E00, 0, 0, false, false, false},
        {"a character code page 437 lacks does nothing", KEY_NOCHAR, 0, 0, false, false, false},
    };
    GameScript s;
    PlayerState before[2];
    for (const KeyCase& c : cases) {
        // The case is captured by value, since the step runs long after the loop has moved on;
        // before is shared by reference, because this step fills it and the next one reads it.
        s.at(T0 + 55, [&s, &before, c] {
            for (int p = 0; p < 2; ++p) {
                place(players[p], 6, players[p].rotation, 4, 3);
                // A drop in the case before leaves the interval at 10, which would hide a missing
                // effect or look like a wrong one. Rotation and level are not reset; they carry
                // over, and the expected values are worked out from the copy taken here.
                players[p].interval = fall_interval(players[p].level);
                before[p] = players[p];
            }
            s.m.dev.key(c.key);
        });
        s.at(T0 + 55, [&before, c] {
            for (int p = 0; p < 2; ++p) {
                bool mine = p == c.player;
                const PlayerState& now = players[p];
                EXPECT_EQ(now.x, before[p].x + (mine ? c.dx : 0)) << c.name << ", player " << p;
                EXPECT_EQ(now.rotation, (before[p].rotation + (mine && c.rotate ? 1 : 0)) % 4) << c.name << ", player " << p;
                int16_t level = mine && c.level ? static_cast<int16_t>(before[p].level % 9 + 1) : before[p].level;
                EXPECT_EQ(now.level, level) << c.name << ", player " << p;
                // A level key changes the speed as well, so the expected interval follows the new
                // level unless the key was a drop. y is not compared, as gravity may move the
                // piece between the two steps.
                int32_t interval = mine && c.drop ? 10 : fall_interval(now.level);
                EXPECT_EQ(now.interval, interval) << c.name << ", player " << p;
            }
        });
    }
    s.quit_at(T0 + 100);
    EXPECT_EQ(s.run(), 0);
}

TEST(GameRun, RowsPerMinuteAndPlayingTime) {
    GameScript s;
    std::string rpm60, rpm61, time60;
    s.every = [&] {
        if (s.now() <= T0) return;
        keep_alive(players[0]);
        keep_alive(players[1]);
        // Caught in the pass where the second is first shown, since the next second replaces it on
        // the screen. The empty check keeps later passes from reading it again.
        if (players[0].shownsecs == 60 && rpm60.empty()) {
            rpm60 = s.text(7, 30, 4);
            time60 = s.text(21, 29, 8);
        }
        if (players[1].shownsecs == 61 && rpm61.empty()) rpm61 = s.text(7, 45, 4);
    };
    s.at(T0 + 900, [&] {
        EXPECT_EQ(players[0].shownsecs, 0);
        EXPECT_EQ(s.text(7, 30, 4), "0.0 ") << "before the first whole second";
        players[0].cleared = 5;
        players[1].cleared = 7;
    });
    s.at(T0 + 62000, [&] {
        EXPECT_EQ(rpm60, "5.0 ") << "5 rows in 60 s";
        EXPECT_EQ(time60, "00:01:00");
        // 7 * 60 / 61 is 6.885, so the rate is cut after one decimal, not rounded, which would
        // give 6.9.
        EXPECT_EQ(rpm61, "6.8 ") << "7 rows in 61 s";
    });
    s.quit_at(T0 + 62000);
    EXPECT_EQ(s.run(), 0);
}

TEST(GameRun, LongPlayingTimes) {
    GameScript s;
    s.every = [&] {
        if (s.now() <= T0) return;
        keep_alive(players[0]);
        keep_alive(players[1]);
    };
    s.at(T0 + 55, [&] {
        // Moving the start back stands in for a long game: 3725 seconds are 1 hour, 2 minutes and
        // 5 seconds. The check comes about half a second later, before the next second is due.
        for (auto& p : players) p.starttime -= 3725 * 1000;
    });
    s.at(T0 + 600, [&] {
        EXPECT_EQ(s.text(21, 29, 8), "01:02:05");
        EXPECT_EQ(s.text(21, 41, 8), "01:02:05");
        // 360000 seconds are 100 hours. The hours then need three digits and the text nine
        // characters, one more than the eight columns read above, so the next step asks the fields
        // themselves.
        for (auto& p : players) p.starttime = now_ms() - 360000 * 1000;
    });
    s.at(T0 + 1100, [&] {
        EXPECT_EQ(players[0].shownsecs, 360000);
        EXPECT_EQ(field_text(103), "100:00:00");
        EXPECT_EQ(field_text(113), "100:00:00");
    });
    s.quit_at(T0 + 1100);
    EXPECT_EQ(s.run(), 0);
}

TEST(GameRun, APieceThatDoesNotFitEndsThatPlayersGameOnly) {
    GameScript s;
    std::string leftwell, lefttime, righttime;
    int16_t righty = 0;
    s.at(T0 + 55, [&] {
        PlayerState& p = players[0];
        place(p, 1, 0, 3, 0);
        for (int r = 1; r < BOARD_ROWS; ++r)
            for (int c = 1; c < BOARD_COLS; ++c) p.board[r][c] = 5;
    });
    s.at(T0 + 1000, [&] {
        ASSERT_EQ(players[0].gameover, 1);
        EXPECT_EQ(players[1].gameover, 0);
        for (int r = 10; r <= 12; ++r)
            EXPECT_EQ(s.attrs(r, 11, 13), std::vector<uint8_t>(13, 0x4F)) << "row " << r;
        EXPECT_EQ(s.text(10, 11, 13), std::string(13, ' '));
        EXPECT_EQ(s.text(11, 11, 13), "  Game over  ");
        EXPECT_EQ(s.text(12, 11, 13), std::string(13, ' '));
        // Column 10 is the left half of board column 1, just beside the box that starts at column
        // 11, so the filled cell must still show there.
        EXPECT_EQ(s.attrs(11, 10, 1)[0], 0xC0) << "the box leaves the board around it";
        leftwell = s.area(2, 8, 21, 27);
        lefttime = s.text(21, 29, 8);
        righttime = s.text(21, 41, 8);
        righty = players[1].y;
    });
    s.at(T0 + 5000, [&] {
        EXPECT_EQ(s.area(2, 8, 21, 27), leftwell) << "the finished well stands still";
        EXPECT_EQ(s.text(21, 29, 8), lefttime) << "its clock stopped";
        EXPECT_NE(s.text(21, 41, 8), righttime) << "the other clock runs on";
        // Comparing y works because the right player's first piece is still on its way down: 5
        // seconds at 385 ms a row make about 13 rows of the 20.
        EXPECT_GT(players[1].y, righty) << "the other piece keeps falling";
    });
    s.quit_at(T0 + 5000);
    EXPECT_EQ(s.run(), 0);
}

// Compares the piece and the board only. Playing time is left out because it goes on while a box
// is open.
void expect_same_game(const PlayerState (&before)[2], const char* when) {
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(players[p].x, before[p].x) << when;
        EXPECT_EQ(players[p].y, before[p].y) << when;
        EXPECT_EQ(players[p].rotation, before[p].rotation) << when;
        EXPECT_EQ(players[p].piece, before[p].piece) << when;
        EXPECT_EQ(players[p].board, before[p].board) << when;
    }
}

TEST(GameRun, QuitAndRestartAnsweredNo) {
    GameScript s;
    PlayerState before[2];
    std::string screen;
    s.at(T0 + 500, [&] {
        // Taken before the question opens, so the later comparison proves that closing it restores
        // what it covered. As this is the whole screen, the clocks must also still show the same
        // second.
        screen = s.m.dev.screen_text();
        s.m.dev.key(keys::ESC);
    });
    s.at(T0 + 500, [&] {
        EXPECT_EQ(s.text(11, 25, 30), "Are you sure you want to quit?");
        before[0] = players[0];
        before[1] = players[1];
        s.m.dev.key(keys::N);
    });
    s.when_gone("Are you sure you want to quit?", [&] {
        expect_same_game(before, "after Esc, No");
        EXPECT_EQ(s.m.dev.screen_text(), screen) << "the screen is as before";
        screen = s.m.dev.screen_text();
        s.m.dev.key(keys::R);
    });
    // Time 0 has long passed, so only the order of the steps holds this one back: it follows the
    // step that sent R.
    s.at(0, [&] {
        EXPECT_EQ(s.text(11, 23, 33), "Are you sure you want to restart?");
        before[0] = players[0];
        before[1] = players[1];
        s.m.dev.key(keys::N);
    });
    s.when_gone("Are you sure you want to restart?", [&] {
        expect_same_game(before, "after R, No");
        EXPECT_EQ(s.m.dev.screen_text(), screen);
    });
    s.quit_at(0);
    EXPECT_EQ(s.run(), 0);
}

TEST(GameRun, RestartAnsweredYes) {
    GameScript s;
    s.keys_at(T0 + 55, {keys::W, keys::W, keys::I, keys::X});
    s.at(T0 + 3500, [&] {
        EXPECT_EQ(s.text(21, 29, 8), "00:00:03");
        EXPECT_EQ(s.text(4, 30, 2), "3 ");
        // As if the right player had cleared rows.
        players[1].cleared = 4;
        // The fields are given the texts to match by hand, so the zeros expected after the restart
        // prove that they were rewritten and not simply never touched.
        set_window_text(game_window(), 112, "4");
        set_window_text(game_window(), 114, "1.3");
        EXPECT_EQ(field_text(112), "4");
        s.m.dev.keys({keys::R, keys::Y});
    });
    s.when_gone("Are you sure you want to restart?", [&] {
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(players[p].level, 1) << p;
            EXPECT_EQ(players[p].cleared, 0) << p;
            EXPECT_EQ(players[p].gameover, 0) << p;
            int filled = 0;
            for (const auto& row : players[p].board)
                for (int16_t v : row) filled += v != CELL_EMPTY;
            // A piece has four cells, so a larger count means something of the old game was left
            // in the well.
            EXPECT_LE(filled, 4) << "only the new piece is in well " << p;
        }
        EXPECT_EQ(players[0].piece, players[1].piece);
        EXPECT_EQ(players[0].seed, players[1].seed);
        EXPECT_EQ(players[0].board, players[1].board);
        EXPECT_EQ(s.text(4, 30, 2), "1 ");
        EXPECT_EQ(s.text(4, 45, 2), "1 ");
        EXPECT_EQ(s.text(6, 45, 3), "0  ");
        EXPECT_EQ(s.text(7, 45, 4), "0.0 ");
        EXPECT_EQ(s.text(21, 29, 8), "00:00:00") << "the new game's time at once";
        EXPECT_EQ(s.text(21, 41, 8), "00:00:00");
    });
    s.at(T0 + 3500 + 1500, [&] {
        EXPECT_EQ(s.text(21, 29, 8), "00:00:01");
        EXPECT_EQ(s.text(21, 41, 8), "00:00:01");
    });
    s.quit_at(T0 + 5000);
    EXPECT_EQ(s.run(), 0);
}

TEST(GameRun, PausingCountsAsPlayingTime) {
    GameScript s;
    int32_t secs = 0;
    s.every = [&] {
        if (s.now() <= T0) return;
        keep_alive(players[0]);
        keep_alive(players[1]);
    };
    s.at(T0 + 2100, [&] {
        secs = players[0].shownsecs;
        s.m.dev.key(keys::P);
    });
    s.at(T0 + 2100, [&] { EXPECT_EQ(s.text(10, 34, 12), "Game paused."); });
    s.keys_at(T0 + 12100, {keys::ENTER});
    s.when_gone("Game paused.", [&] {
        // The box stays open from 2.1 to 12.1 seconds, so the count must rise by at least those
        // ten. The clock reads 12, not the 2 it showed when the pause began.
        EXPECT_GE(players[0].shownsecs, secs + 10);
        EXPECT_GE(players[1].shownsecs, secs + 10);
        EXPECT_EQ(s.text(21, 29, 8), "00:00:12");
        EXPECT_EQ(s.text(21, 41, 8), "00:00:12");
    });
    s.quit_at(0);
    EXPECT_EQ(s.run(), 0);
}

// line serves twice: it must be on the screen while the box is open, and its disappearance tells
// that the box has closed.
struct BoxCase {
    uint16_t key;
    const char* title;
    const char* line;
};

TEST(GameRun, AboutHelpAndPauseBoxes) {
    const BoxCase cases[] = {
        {keys::B, "About Qz", "Written by the Qz developers"},
        {keys::H, "Help", "A  Left          J  Left (4)  "},
        {keys::H, "Help", "   \xC4\xC4\xC4\xC4              \xC4\xC4\xC4\xC4\xC4    "},
        {keys::H, "Help", "X  Drop          ,  Drop (2) "},
        {keys::P, "Pause", "Choose OK to resume play"},
    };
    GameScript s;
    for (const BoxCase& c : cases) {
        s.at(T0 + 100, [&s, c] { s.m.dev.key(c.key); });
        s.at(T0 + 100, [&s, c] {
            std::string screen = s.m.dev.screen_text();
            EXPECT_NE(screen.find(c.title), std::string::npos) << c.title;
            EXPECT_NE(screen.find(c.line), std::string::npos) << c.title << ": " << c.line;
            s.m.dev.key(keys::ENTER);
        });
        // The empty action is there for the waiting alone: the next case's key must reach the game
        // and not a box that is still open.
        s.when_gone(c.line, [] {});
    }
    s.quit_at(0);
    EXPECT_EQ(s.run(), 0);
}

TEST(GameRun, MouseSteersTheRightPlayerWithMouseMode) {
    GameScript s;
    // The screen column of the piece's x, worked out anew at each call because x changes between
    // steps. For a new piece at x 3 it is 3 * 2 + 50 = 56.
    auto origin = [] { return players[1].x * 2 + players[1].wellrect.left; };
    s.at(T0 + 55, [&] {
        EXPECT_EQ(pc.mousey / 8, 12) << "board row 10 of the right well";
        EXPECT_EQ(pc.mousex / 8, 56) << "the column of the new piece";
        place(players[1], 6, 0, 4, 3);
        // The piece at x 4 has its origin at 58, so a move to column 57 is just left of it and
        // steers one column left.
        s.m.dev.mouse(MOUSE_MOVED, 0, 12, static_cast<int16_t>(origin() - 1));
    });
    s.at(T0 + 55, [&] {
        EXPECT_EQ(players[1].x, 3);
        EXPECT_EQ(players[0].x, 3) << "the left player is not steered";
        // Column 20 is far left of the origin, yet x may go only from 3 to 2: the distance does
        // not matter, only the side.
        s.m.dev.mouse(MOUSE_MOVED, 0, 12, 20);
    });
    s.at(T0 + 55, [&] {
        EXPECT_EQ(players[1].x, 2) << "one column per move event";
        s.m.dev.mouse(MOUSE_MOVED, 0, 12, static_cast<int16_t>(origin()));
    });
    s.at(T0 + 55, [&] {
        EXPECT_EQ(players[1].x, 2) << "no move when the mouse is on the origin";
        s.m.dev.mouse(MOUSE_MOVED, 0, 12, 79);
    });
    s.at(T0 + 55, [&] {
        EXPECT_EQ(players[1].x, 3);
        s.m.dev.mouse(MOUSE_LEFT_DOWN, 1, 12, static_cast<int16_t>(origin()));
        s.m.dev.mouse(MOUSE_LEFT_UP, 0, 12, static_cast<int16_t>(origin()));
    });
    s.at(T0 + 55, [&] {
        EXPECT_EQ(players[1].rotation, 1) << "the left button rotates";
        s.m.dev.mouse(MOUSE_RIGHT_DOWN, 2, 12, static_cast<int16_t>(origin()));
        s.m.dev.mouse(MOUSE_RIGHT_UP, 0, 12, static_cast<int16_t>(origin()));
    });
    s.at(T0 + 55, [&] {
        EXPECT_EQ(players[1].interval, 10) << "the right button drops";
        EXPECT_EQ(players[0].interval, 350);
        // Put somewhere else on purpose, so that finding the mouse at row 12, column 56 later
        // proves that the next piece moved it there.
        pc.mousex = 0;
        pc.mousey = 0;
    });
    s.at(T0 + 2500, [&] {
        EXPECT_EQ(players[1].countdown, 99) << "the dropped piece finished";
        EXPECT_EQ(pc.mousey / 8, 12) << "the next piece puts the mouse back";
        EXPECT_EQ(pc.mousex / 8, 56);
        players[1].interval = fall_interval(1);
        s.m.dev.mouse(MOUSE_MIDDLE_DOWN, 4, 12, 56);
    });
    s.at(T0 + 2500, [&] { EXPECT_EQ(players[1].interval, 10) << "the middle button drops"; });
    s.quit_at(T0 + 2600);
    EXPECT_EQ(s.run({"-m"}), 0);
}

TEST(GameRun, MouseDoesNothingWithoutMouseMode) {
    GameScript s;
    s.at(T0 + 55, [&] {
        place(players[1], 6, 0, 4, 3);
        // The same kinds of events that steer and drop in the test above, but run gets no -m here,
        // so x must stay 4 and the interval 350.
        s.m.dev.mouse(MOUSE_MOVED, 0, 12, 20);
        s.m.dev.mouse(MOUSE_RIGHT_DOWN, 2, 12, 20);
        s.m.dev.mouse(MOUSE_RIGHT_UP, 0, 12, 20);
    });
    s.at(T0 + 55, [&] {
        EXPECT_EQ(players[1].x, 4);
        EXPECT_EQ(players[1].interval, 350);
    });
    s.quit_at(T0 + 100);
    EXPECT_EQ(s.run(), 0);
}

// The wheel, turned over both wells and between them with mouse mode on,
// steers nothing and changes nothing on the screen: a run with it shows
// what the same run without it shows.
TEST(GameRun, TheWheelDoesNothing) {
    auto run = [](bool wheel) {
        GameScript s;
        std::string seen;
        s.at(T0 + 55, [&] {
            place(players[1], 6, 0, 4, 3);
            // Column 20 lies in the left well (8 to 27), 40 between the wells, 56 in the right one
            // (50 to 69) and 70 just beyond its edge.
            for (int16_t col : {20, 40, 56, 70}) {
                if (!wheel) break;
                s.m.dev.mouse(0x80, 0xFF00, 12, col);
                s.m.dev.mouse(0x80, 0x0100, 12, col);
            }
        });
        s.at(T0 + 1000, [&] {
            // The whole 25 by 80 screen, with the right piece's values added, so that a change of
            // state not yet drawn would show as well.
            seen = s.area(0, 0, 24, 79) + std::to_string(players[1].x) + std::to_string(players[1].rotation) +
                   std::to_string(players[1].interval);
        });
        s.quit_at(T0 + 1100);
        EXPECT_EQ(s.run({"-m"}), 0);
        return seen;
    };
    std::string plain = run(false);
    // If the step that fills the text never ran, both runs would return empty strings and compare
    // equal; this check keeps that from passing.
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(run(true), plain);
}

}  // namespace
