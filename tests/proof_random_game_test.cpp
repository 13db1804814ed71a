// A long random game: the whole program (splash, game loop, every box) run
// against the memory device with -m, fed a hundred and fifty thousand random keys
// and mouse reports over many hours of virtual time, and checked at every
// input poll, that is between any two dispatched events (and inside the
// waits of pressed buttons).
//
// Input is fed one item at a time from the device's idle hook, so each item
// is chosen knowing what the screen shows: game keys, P/H/B/R/Esc, Tab,
// Enter, arrows, garbage words and mouse reports while the game runs; any
// key at all in the About, Help, Pause and Restart boxes; in the Quit box
// only keys that cannot mean yes, until the end, where Esc and then y quit.
//
// Invariants at every poll: the window system's own check; both players'
// records in range and their boards holding only cells 0 to 8; a running
// player's well on the screen showing its board whenever no redraw is due
// and no box covers it; the keyboard buffer and the mouse hide count sane;
// the device showing exactly the active page. At the end: exit status 0,
// every window and the queue gone, the user's page untouched, the terminal
// screen left, Num Lock as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "screen/memory_device.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "shell/shell.h"
#include "ui/check.h"
#include "ui/window.h"

using namespace velm;

namespace {

// Random items before the scripted quit; QZ_RANDOM_GAME_ITEMS sets another
// count (a longer soak, or a short run while hunting a fault).
int item_target() {
    static const int n = [] {
        const char* e = std::getenv("QZ_RANDOM_GAME_ITEMS");
        return e && std::atoi(e) > 0 ? std::atoi(e) : 150000;
    }();
    return n;
}
// The run's seed; QZ_RANDOM_GAME_SEED picks another game.
uint32_t seed() {
    const char* e = std::getenv("QZ_RANDOM_GAME_SEED");
    return e ? static_cast<uint32_t>(std::strtoul(e, nullptr, 10)) : 20261222u;
}

constexpr uint16_t K_ESC = 0x011B, K_ENTER = 0x1C0D, K_TAB = 0x0F09, K_BACKTAB = 0x0F00, K_SPACE = 0x3920;
constexpr uint16_t K_Y = 0x1579, K_N = 0x316E, K_SHIFT_N = 0x314E, K_ALT_N = 0x3100;

constexpr uint16_t GAME_KEYS[] = {
    0x1E61, 0x2064, 0x1F73, 0x2D78,                  // a d s x
    0x246A, 0x266C, 0x256B, 0x332C, 0x3920,          // j l k , space
    0x4B00, 0x4D00, 0x4800, 0x5000,                  // arrows
    0x4B34, 0x4D36, 0x4C35, 0x5032,                  // keypad 4 6 5 2
    0x0534, 0x0736, 0x0635, 0x0332,                  // digits 4 6 5 2
    0x1E41, 0x2044, 0x1F53, 0x2D58, 0x244A, 0x264C,  // A D S X J L
};
constexpr uint16_t LEVEL_KEYS[] = {0x1177, 0x1769, 0x0938, 0x4838};  // w i 8 keypad 8
constexpr uint16_t BOX_KEYS[] = {0x1970, 0x2368, 0x3062, 0x1950};    // p h b P
constexpr uint16_t OTHER_KEYS[] = {K_TAB, K_BACKTAB, K_ENTER, 0x4700, 0x4F00, 0x4900, 0x5100,
                                   0x5200, 0x5300, 0x3B00, 0x1C0A,  0x0E08, 0x2E03, 0x011B};

struct PollCheck {
    const char* what = nullptr;
    std::string detail;
};

// Whether a key could answer yes in the Quit box (Y as a letter, a hot key
// or Alt+Y, or Enter or Space on the default Yes button).
bool could_mean_yes(uint16_t key) {
    uint8_t c = key & 0xFF, s = key >> 8;
    if (c == 'y' || c == 'Y' || c == '\r' || c == '\n' || c == ' ') return true;
    if (s == 0x15 || s == 0x1C || s == 0x39) return true;
    return false;
}

// The game screen: its top window, once its wells exist.
Window* game_screen() {
    for (Window* w = ui.window_list; w; w = w->next)
        if (!w->parent && w->idclass == CLASS_WINDOW && w->idwin == 1000 && find_window_by_id(w, 200) &&
            find_window_by_id(w, 201))
            return w;
    return nullptr;
}

// The title of the topmost box over the game screen, or null when none is open.
const char* open_box(Window* game) {
    if (!game) return nullptr;
    const char* title = nullptr;
    bool after = false;
    for (Window* w = ui.window_list; w; w = w->next) {
        if (w == game) after = true;
        else if (after && w->idclass == CLASS_TITLEBAR && w->parent && w->parent != game) title = w->text;
        else if (after && !w->parent && !title) title = "";
    }
    return title;
}

struct RandomGame {
    struct Device : MemoryDevice {
        RandomGame* game = nullptr;
        size_t take_input(InputItem* out, size_t max, uint8_t shift) override {
            game->check();
            return MemoryDevice::take_input(out, max, shift);
        }
    };

    Device dev;
    std::mt19937 rng{seed()};
    int fed = 0;
    long polls = 0;
    bool quitting = false, quitsent = false;
    int boxes = 0, quitboxes = 0, restarts = 0, mousereports = 0;
    PollCheck failure;
    long failedpoll = -1;
    std::vector<std::string> history;  // the latest items fed, for a failure's report
    bool lastcovered = false;
    std::array<uint8_t, 80 * 25 * 2> lastpage{};
    std::array<decltype(PlayerState::board), 2> lastboards{};

    void note(const std::string& item) {
        if (history.size() >= 12) history.erase(history.begin());
        history.push_back("@" + std::to_string(dev.clock) + " " + item);
    }
    std::string recent() const {
        std::string s;
        for (const auto& h : history) s += "\n  " + h;
        return s;
    }

    RandomGame() {
        dev.game = this;
        dev.idle_limit_ms = 1000LL * 3600 * 1000;
        pc_attach(&dev);
        qz_reset(false);
        dev.on_idle = [this](MemoryDevice&) { feed(); };
    }
    ~RandomGame() { pc_attach(nullptr); }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    template <class T, size_t N>
    T pick(const T (&a)[N]) {
        return a[pick(static_cast<int>(N))];
    }

    int64_t delay() {
        int r = pick(1000);
        if (r < 800) return pick(100);
        if (r < 980) return 100 + pick(500);
        if (r < 999) return 1000 + pick(4000);
        return 30000 + pick(60000);  // a player away from the keyboard
    }

    void fail(const char* what, std::string detail = {}) {
        if (failure.what) return;
        failure.what = what;
        failure.detail = std::move(detail) + "; latest items:" + recent();
        failedpoll = polls;
        quitting = true;
    }

    void check() {
        ++polls;
        if (failure.what) return;
        if (const char* broken = ui_check_invariants()) return fail(broken);
        if (pc.keyhead < 0 || pc.keyhead >= PC_KEYBUF || pc.keytail < 0 || pc.keytail >= PC_KEYBUF)
            return fail("keyboard buffer index out of range");
        if (pc.mousehide < 0) return fail("mouse hide count below zero");
        Window* game = game_screen();
        if (!game) return;
        // The device shows the active page as it is now (the key check showed it).
        if (dev.rows != 25 || dev.cols != 80) return fail("the device shows a page that is not 80 x 25");
        const uint8_t* page = pc.colourmem.data() + bda_word(BDA_PAGESTART);
        if (std::memcmp(dev.cells.data(), page, 80 * 25 * 2) != 0)
            return fail("the device does not show the active page as it is");
        bool covered = open_box(game) != nullptr;
        // The cell-by-cell checks only when the page or a board changed
        // since the last poll that ran them.
        std::array<uint8_t, 80 * 25 * 2> shown;
        std::memcpy(shown.data(), page, shown.size());
        std::array<decltype(PlayerState::board), 2> boards = {players[0].board, players[1].board};
        bool same = covered == lastcovered && shown == lastpage && boards == lastboards &&
                    players[0].redraw == 0 && players[1].redraw == 0;
        lastcovered = covered;
        lastpage = shown;
        lastboards = boards;
        if (same) return;
        for (int i = 0; i < player_count; ++i) {
            const PlayerState& p = players[i];
            std::string who = "player " + std::to_string(i);
            if (p.piece < 1 || p.piece > 7) return fail("piece out of range", who);
            if (p.rotation < 0 || p.rotation > 3) return fail("rotation out of range", who);
            if (p.level < 1 || p.level > 9) return fail("level out of range", who);
            if (p.countdown < 1 || p.countdown > 100) return fail("countdown out of range", who);
            if (p.interval != 10 && p.interval != fall_interval(p.level))
                return fail("fall interval neither the level's nor a drop's", who);
            const int16_t* cells = &p.board[0][0];
            for (int k = 0; k < BOARD_ROWS * BOARD_COLS; ++k)
                if (cells[k] < CELL_EMPTY || cells[k] > CELL_MARKED)
                    return fail("board cell out of range", who + " cell " + std::to_string(k % BOARD_COLS) + "," +
                                                                 std::to_string(k / BOARD_COLS));
            // Right after a (re)start the wells show the window until the first
            // gravity step (lastfall still 0) draws them.
            if (covered || p.gameover || p.redraw || p.lastfall == 0) continue;
            const Rect& wr = p.wellrect;
            for (int r = 0; r < BOARD_ROWS; ++r)
                for (int c = 0; c < BOARD_COLS; ++c) {
                    int16_t v = p.board[r][c];
                    uint8_t ch = v == CELL_EMPTY ? ' ' : static_cast<uint8_t>(piece_table[v].cellchar);
                    uint8_t at = v == CELL_EMPTY ? 0x00 : static_cast<uint8_t>(piece_table[v].cellattr);
                    const uint8_t* cell = page + 2 * ((wr.top + r) * 80 + wr.left + 2 * c);
                    if (cell[0] != ch || cell[1] != at || cell[2] != ch || cell[3] != at)
                        return fail("the well on the screen does not show the board",
                                    who + " cell " + std::to_string(c) + "," + std::to_string(r) + " holds " +
                                        std::to_string(v) + ", screen " + std::to_string(cell[0]) + "/" +
                                        std::to_string(cell[1]) + " " + std::to_string(cell[2]) + "/" +
                                        std::to_string(cell[3]));
                }
        }
    }

    void key_later(uint16_t word) {
        int64_t at = dev.clock + delay();
        char buf[32];
        std::snprintf(buf, sizeof buf, "key %04X at %lld", word, static_cast<long long>(at));
        note(buf);
        dev.key_at(at, word);
    }

    void mouse_later(bool buttonsallowed) {
        ++mousereports;
        int64_t at = dev.clock + delay();
        int16_t row = static_cast<int16_t>(pick(25)), col = static_cast<int16_t>(pick(80));
        if (pick(3) > 0) {  // mostly over the right-hand well
            row = static_cast<int16_t>(2 + pick(20));
            col = static_cast<int16_t>(players[1].wellrect.left - 2 + pick(24));
        }
        static constexpr uint16_t COND[] = {0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
        static constexpr uint16_t BIT[] = {1, 1, 2, 2, 4, 4};
        static uint16_t held = 0;
        uint16_t cond = 0x01;
        if (buttonsallowed && pick(3) == 0) {
            int k = pick(6);
            cond = COND[k];
            held = static_cast<uint16_t>(k % 2 == 0 ? (held | BIT[k]) : (held & ~BIT[k]));
        }
        note("mouse " + std::to_string(cond) + "/" + std::to_string(held) + " at row " + std::to_string(row) +
             " col " + std::to_string(col) + " at " + std::to_string(at));
        dev.mouse_at(at, cond, held, row, col);
    }

    // One item, chosen from what the screen shows now.
    void feed() {
        Window* game = game_screen();
        const char* box = open_box(game);
        if (quitting) {
            if (box && std::strcmp(box, "Quit") == 0) {
                quitsent = true;
                dev.key_at(dev.clock + 100, K_Y);
            } else if (box) {
                dev.key_at(dev.clock + 100, std::strcmp(box, "Restart") == 0 ? K_N : K_ENTER);
            } else {
                dev.key_at(dev.clock + 100, K_ESC);
            }
            return;
        }
        if (fed >= item_target() && game) {
            quitting = true;
            return feed();
        }
        ++fed;
        if (box && std::strcmp(box, "Quit") == 0) {
            ++quitboxes;
            int r = pick(10);
            if (r < 4) return key_later(pick({K_N, K_SHIFT_N, K_ALT_N}));
            if (r < 6) return mouse_later(false);
            uint16_t word = r < 8 ? pick(OTHER_KEYS) : static_cast<uint16_t>(rng());
            if (could_mean_yes(word)) word = K_N;
            return key_later(word);
        }
        if (box) {  // About, Help, Pause, Restart: anything goes
            ++boxes;
            int r = pick(10);
            if (r < 3) return key_later(pick({K_ENTER, K_SPACE, K_Y, K_N, K_ESC}));
            if (r < 5) return key_later(pick(OTHER_KEYS));
            if (r < 7) return mouse_later(true);
            if (r < 8) return key_later(static_cast<uint16_t>(rng()));
            return key_later(pick(GAME_KEYS));
        }
        bool over = players[0].gameover && players[1].gameover;
        int r = pick(1000);
        if (over && r < 50) {
            ++restarts;
            return key_later(0x1372);  // R; the answer comes when the box shows
        }
        if (r < 700) return key_later(pick(GAME_KEYS));
        if (r < 720) return key_later(pick(LEVEL_KEYS));
        if (r < 820) return mouse_later(true);
        if (r < 845) return key_later(pick(BOX_KEYS));
        if (r < 855) {
            ++restarts;
            return key_later(0x1372);  // R
        }
        if (r < 865) return key_later(K_ESC);
        if (r < 930) return key_later(pick(OTHER_KEYS));
        return key_later(static_cast<uint16_t>(rng()));
    }

    int run() {
        char name[] = "qz", mouse[] = "-m";
        char* argv[] = {name, mouse, nullptr};
        return run_qz(2, argv);
    }
};

TEST(RandomGame, HoursOfRandomPlayKeepEveryInvariant) {
    RandomGame g;
    int status = g.run();
    ASSERT_EQ(g.failure.what, nullptr) << g.failure.what << " (" << g.failure.detail << ") at poll " << g.failedpoll
                                       << " after " << g.fed << " items, virtual time " << g.dev.clock
                                       << " ms, seed " << seed();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(g.quitsent) << "the program ended before the scripted quit";
    EXPECT_EQ(g.fed, item_target());
    std::printf("random game: %d items (%d mouse reports) over %.1f virtual hours, %ld polls checked, %d items "
                "answered a box (%d the Quit box), %d times R pressed in play\n",
                g.fed, g.mousereports, static_cast<double>(g.dev.clock) / 3600000.0, g.polls, g.boxes, g.quitboxes,
                g.restarts);
    // It really was long and varied.
    const long n = item_target();
    EXPECT_GT(g.dev.clock, n * 100) << "virtual ms";
    EXPECT_GT(g.polls, 2 * n);
    EXPECT_GT(g.boxes, n / 250);
    EXPECT_GT(g.quitboxes, n / 2500);
    EXPECT_GT(g.mousereports, n / 25);
    // Everything given back.
    EXPECT_EQ(ui.window_list, nullptr);
    EXPECT_EQ(ui.event_queue, nullptr);
    EXPECT_FALSE(g.dev.entered);
    EXPECT_EQ(bda_byte(BDA_SHIFT) & SHIFT_NUMLOCK, 0);
    for (int i = 0; i < 80 * 25; ++i) {
        ASSERT_EQ(pc.colourmem[2 * i], ' ') << "user's page, cell " << i;
        ASSERT_EQ(pc.colourmem[2 * i + 1], 0x07) << "user's page, cell " << i;
    }
}

}  // namespace

