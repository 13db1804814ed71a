// Waking only when something is due changes nothing anyone can see: one
// long scripted session of the whole program (-m) on the memory device, run
// as built and again with the old sleep to every clock tick, shows the same
// pages at the same virtual times, cell for cell, cursor and blink
// included; and the run as built wakes the device far less often.
//
// The session: the start-up window; both players moving, rotating and
// dropping by keys and mouse; a row cleared by each; level steps; ten
// seconds untouched; the Pause box held open ten seconds, dragged by its
// title bar and closed by a press held on its button that wanders off and
// back; Help, About, Quit (no) and Restart (no, then yes); one player's game
// over, then both over and left alone; a restart; quit.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/game_script.h"
#include "screen/cp437.h"
#include "ui/controls/controls.h"

using namespace velm;

namespace {

constexpr int64_t T0 = GAME_START_MS;

// A page as shown, with what else the device was told.
struct Page {
    int64_t at;
    std::vector<uint8_t> cells;
    std::array<int, 6> cursor;  // row, column, start, end, char height, blink
    bool operator==(const Page&) const = default;
};

// The last window of a class in the list: the newest box's title bar or button.
Rect last_of(uint16_t idclass) {
    Rect r{};
    for (Window* w = ui.window_list; w; w = w->next)
        if (w->idclass == idclass) r = get_screen_rect(w);
    return r;
}

// An empty well but for a bottom row that the I piece lying at the top
// completes once dropped.
void row_to_clear(PlayerState& p) {
    for (auto& row : p.board) row.fill(CELL_EMPTY);
    p.piece = 1;
    p.rotation = 0;
    p.x = 3;
    p.y = 0;
    for (int c : {0, 1, 2, 7, 8, 9}) p.board[19][c] = 5;
    stamp_piece(&p, 1);
    p.redraw = 1;
}

// A well so full that the next piece cannot come in.
void fill_well(PlayerState& p) {
    for (int r = 1; r < BOARD_ROWS; ++r)
        for (int c = 1; c < BOARD_COLS; ++c) p.board[r][c] = 5;
    p.redraw = 1;
}

struct Session {
    GameScript s;
    std::vector<Page> pages;
    int untouched = 0, boxopen = 0, bothover = 0;  // device waits in those stretches
    int boxat = 0;
    int status = -1;

    void record(MemoryDevice& d) {
        Page p{d.clock, d.cells, {d.currow, d.curcol, d.curstart, d.curend, d.charheight, d.blink}};
        if (pages.empty() || pages.back().cells != p.cells || pages.back().cursor != p.cursor) pages.push_back(p);
    }

    void mouse_in(int64_t after, uint16_t cond, uint16_t buttons, int row, int col) {
        s.m.dev.mouse_at(s.now() + after, cond, buttons, static_cast<int16_t>(row), static_cast<int16_t>(col));
    }
    void key_in(int64_t after, uint16_t key) { s.m.dev.key_at(s.now() + after, key); }
    // Device waits between two steps.
    void count_waits(int64_t from, int64_t to, int* into) {
        s.at(from, [this, into] { *into = -s.m.dev.waits; });
        s.at(to, [this, into] { *into += s.m.dev.waits; });
    }

    void script() {
        auto& d = s.m.dev;
        // The start-up window, its title bar tried with the mouse.
        s.at(300, [&] {
            mouse_in(0, MOUSE_MOVED, 0, 12, 40);
            mouse_in(200, MOUSE_LEFT_DOWN, 1, 8, 30);
            mouse_in(300, MOUSE_MOVED, 1, 9, 33);
            mouse_in(700, MOUSE_LEFT_UP, 0, 9, 33);
        });
        // Both players move, rotate, step a level and drop.
        s.at(T0 + 100, [&] {
            for (int i = 0; i < 7; ++i) {
                static constexpr uint16_t left[] = {keys::A, keys::A, keys::S, keys::D, keys::S, keys::W, keys::A};
                static constexpr uint16_t right[] = {keys::J, keys::L, keys::K, keys::RIGHT, keys::LEFT, keys::I,
                                                     keys::L};
                key_in(130 * i + 10, left[i]);
                key_in(130 * i + 70, right[i]);
            }
            key_in(1500, keys::X);
            key_in(1600, keys::DOWN);
        });
        // The right player by the mouse: moves, the left button rotates, the right one drops.
        s.at(T0 + 4000, [&] {
            for (int i = 0; i < 6; ++i) mouse_in(40 * i, MOUSE_MOVED, 0, 12, 50 + 3 * i);
            mouse_in(400, MOUSE_LEFT_DOWN, 1, 12, 60);
            mouse_in(450, MOUSE_LEFT_UP, 0, 12, 60);
            mouse_in(900, MOUSE_RIGHT_DOWN, 2, 12, 60);
            mouse_in(950, MOUSE_RIGHT_UP, 0, 12, 60);
        });
        // A row cleared by each player.
        s.at(T0 + 7000, [&] {
            row_to_clear(players[0]);
            row_to_clear(players[1]);
            key_in(100, keys::X);
            key_in(100, keys::COMMA);
        });
        s.at(T0 + 9000, [&] {
            for (const PlayerState& p : players) {
                EXPECT_EQ(p.cleared, 1);
                EXPECT_EQ(p.level, 2);
            }
        });
        // Untouched play.
        count_waits(T0 + 10000, T0 + 20000, &untouched);
        // The Pause box: open ten seconds, dragged by its title bar (held
        // still a while), then a press on OK held, moved off and back.
        s.keys_at(T0 + 20000, {keys::P});
        count_waits(T0 + 20100, T0 + 30100, &boxopen);
        s.at(T0 + 30100, [&] {
            EXPECT_NE(s.m.dev.screen_text().find("Game paused."), std::string::npos);
            Rect t = last_of(CLASS_TITLEBAR);
            boxat = t.top;
            int row = t.top, col = t.left + 3;
            mouse_in(0, MOUSE_LEFT_DOWN, 1, row, col);
            mouse_in(120, MOUSE_MOVED, 1, row + 1, col + 2);
            mouse_in(300, MOUSE_MOVED, 1, row + 2, col + 5);
            mouse_in(900, MOUSE_MOVED, 1, row + 2, col + 6);
            mouse_in(1400, MOUSE_LEFT_UP, 0, row + 2, col + 6);
        });
        s.at(T0 + 32000, [&] {
            EXPECT_EQ(last_of(CLASS_TITLEBAR).top, boxat + 2) << "the box was dragged";
            Rect b = last_of(CLASS_BUTTON);
            mouse_in(0, MOUSE_LEFT_DOWN, 1, b.top + 1, b.left + 2);
            mouse_in(400, MOUSE_MOVED, 1, b.top - 2, b.left - 3);
            mouse_in(800, MOUSE_MOVED, 1, b.top + 1, b.left + 3);
            mouse_in(1300, MOUSE_LEFT_UP, 0, b.top + 1, b.left + 3);
        });
        s.when_gone("Game paused.", [&] { key_in(200, keys::H); });
        s.at(T0 + 36000, [&] { key_in(0, keys::ENTER); });
        s.when_gone("X  Drop", [&] { key_in(300, keys::B); });
        s.at(T0 + 38000, [&] { key_in(0, keys::SPACE); });
        s.when_gone("Written by", [&] { key_in(250, keys::ESC); });
        s.at(T0 + 40000, [&] { key_in(0, keys::N); });
        s.when_gone("want to quit", [&] { key_in(400, keys::R); });
        s.at(T0 + 42000, [&] { key_in(0, keys::N); });
        s.when_gone("want to restart", [&] { key_in(500, keys::R); });
        s.at(T0 + 44000, [&] { key_in(0, keys::Y); });
        // One game over, then the other; then nobody touches anything.
        s.at(T0 + 47000, [&] { fill_well(players[0]); });
        s.at(T0 + 52000, [&] {
            EXPECT_EQ(players[0].gameover, 1);
            EXPECT_EQ(players[1].gameover, 0);
            fill_well(players[1]);
        });
        count_waits(T0 + 56000, T0 + 76000, &bothover);
        s.at(T0 + 76000, [&] {
            EXPECT_EQ(players[1].gameover, 1);
            key_in(0, keys::R);
            key_in(300, keys::Y);
        });
        s.at(T0 + 78000, [&] {
            EXPECT_EQ(players[0].gameover, 0) << "restarted";
            key_in(0, keys::A);
            key_in(200, keys::L);
        });
        s.quit_at(T0 + 80000);
        d.on_show = [this](MemoryDevice& dev) { record(dev); };
    }

    // Set once the machine is made: making it reads texts as UTF-8 again.
    explicit Session(bool eachtick, bool utf8 = true) {
        script();
        wake_each_tick = eachtick;
        utf8_texts = utf8;
        status = s.run({"-m"});
        wake_each_tick = false;
        utf8_texts = true;
    }
};

std::string describe(const Page& p) {
    std::string s = "at " + std::to_string(p.at) + " ms:\n";
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            size_t i = 2 * static_cast<size_t>(r * 80 + c);
            s += i < p.cells.size() && p.cells[i] >= 0x20 && p.cells[i] < 0x7F ? static_cast<char>(p.cells[i]) : '.';
        }
        s += '\n';
    }
    return s;
}

TEST(Wakeups, SamePagesAtTheSameTimesWithFarFewerWakeUps) {
    Session old(true);
    Session now(false);
    ASSERT_EQ(old.status, 0);
    ASSERT_EQ(now.status, 0);
    ASSERT_GT(old.pages.size(), 200u) << "a long session shows many pages";
    size_t n = std::min(old.pages.size(), now.pages.size());
    for (size_t i = 0; i < n; ++i) {
        const Page& a = old.pages[i];
        const Page& b = now.pages[i];
        ASSERT_EQ(a.at, b.at) << "page " << i << " shown at another time\nwaking on every tick, " << describe(a)
                              << "as built, " << describe(b);
        ASSERT_TRUE(a == b) << "page " << i << " differs\nwaking on every tick, " << describe(a) << "as built, "
                            << describe(b);
    }
    ASSERT_EQ(old.pages.size(), now.pages.size());
    EXPECT_EQ(old.s.now(), now.s.now()) << "the session ended at the same time";

    int oldwaits = old.s.m.dev.waits, newwaits = now.s.m.dev.waits;
    std::printf("device waits: %d waking on every tick, %d as built; %zu pages\n", oldwaits, newwaits,
                now.pages.size());
    EXPECT_LT(newwaits * 4, oldwaits);
    // Ten seconds untouched at level 1: one wake-up per gravity step of each
    // player (385 ms), fewer when they fall in step.
    EXPECT_GE(old.untouched, 180);
    EXPECT_LE(now.untouched, 2 * (10000 / 385 + 1) + 2);
    // A box open, and both games over, with no input: next to nothing.
    EXPECT_LE(now.boxopen, 2);
    EXPECT_LE(now.bothover, 2);
}

// Texts read as UTF-8 change no screen of the game: the same session with
// every text taken byte for byte as code page 437 shows the same pages.
TEST(Wakeups, ReadingTextsAsUtf8ChangesNoPage) {
    Session bytes(false, false);
    Session now(false);
    ASSERT_EQ(bytes.status, 0);
    ASSERT_EQ(now.status, 0);
    ASSERT_EQ(bytes.pages.size(), now.pages.size());
    for (size_t i = 0; i < now.pages.size(); ++i)
        ASSERT_TRUE(bytes.pages[i] == now.pages[i]) << "page " << i << " differs\nbyte for byte, "
                                                    << describe(bytes.pages[i]) << "as UTF-8, " << describe(now.pages[i]);
}

}  // namespace
