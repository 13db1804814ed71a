// Whole runs of the program against the memory device, driven by a list of
// timed steps.
//
// The program waits for input or until something of its own is due whenever
// it has nothing to do, and the device calls on_idle at every such wait
// while its script is empty. A step runs at the first wait at or after its
// time (the device's alarm ends a longer sleep at the clock tick from it);
// it may look at the screen and the game state and script input. Steps at
// the same time run one wait apart, so a step after a key sees the key's
// effect.
// A pressed button waits too, so a step after answering a box waits for the
// box to go (when_gone).
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game.h"
#include "shell/shell.h"
#include "tests/support/machine.h"

using namespace velm;

namespace keys {
constexpr uint16_t ESC = 0x011B;
constexpr uint16_t ENTER = 0x1C0D;
constexpr uint16_t Y = 0x1579;
constexpr uint16_t N = 0x316E;
constexpr uint16_t A = 0x1E61;
constexpr uint16_t D = 0x2064;
constexpr uint16_t S = 0x1F73;
constexpr uint16_t W = 0x1177;
constexpr uint16_t X = 0x2D78;
constexpr uint16_t R = 0x1372;
constexpr uint16_t P = 0x1970;
constexpr uint16_t H = 0x2368;
constexpr uint16_t B = 0x3062;
constexpr uint16_t J = 0x246A;
constexpr uint16_t K = 0x256B;
constexpr uint16_t L = 0x266C;
constexpr uint16_t I = 0x1769;
constexpr uint16_t COMMA = 0x332C;
constexpr uint16_t SPACE = 0x3920;
constexpr uint16_t UP = 0x4800;
constexpr uint16_t DOWN = 0x5000;
constexpr uint16_t LEFT = 0x4B00;
constexpr uint16_t RIGHT = 0x4D00;
}  // namespace keys

// Mouse driver condition bits.
constexpr uint16_t MOUSE_MOVED = 0x01;
constexpr uint16_t MOUSE_LEFT_DOWN = 0x02;
constexpr uint16_t MOUSE_LEFT_UP = 0x04;
constexpr uint16_t MOUSE_RIGHT_DOWN = 0x08;
constexpr uint16_t MOUSE_RIGHT_UP = 0x10;
constexpr uint16_t MOUSE_MIDDLE_DOWN = 0x20;

// Virtual times of the run: the start-up window opens at 0 and the game
// screen appears at the first clock reading 1500 ms later.
constexpr int64_t GAME_START_MS = 1540;

struct GameScript {
    TestMachine m;
    struct Step {
        int64_t at;
        std::function<bool()> cond;  // also waits for this, when given
        std::function<void()> fn;
        int64_t within = 0;          // how long it may wait for cond
        int64_t since = -1;          // when it began to wait
    };
    int64_t runlimit_ms = 120 * 1000;  // the run may last this long after the last timed step
    std::vector<Step> steps;
    size_t nextstep = 0;
    std::function<void()> every;  // at every wait, before the steps
    int status = -1;

    explicit GameScript(bool mono = false) : m(mono) {
        qz_reset(mono);  // the players and options too, not only the library
        m.dev.on_idle = [this](MemoryDevice&) { idle(); };
    }

    int64_t now() const { return m.dev.clock; }

    // Adds a step; steps keep the order in which they were added.
    void at(int64_t t, std::function<void()> fn) { steps.push_back({t, nullptr, std::move(fn)}); }
    // Runs at the first wait, after the steps before it, at which cond holds
    // (or, failing the test, once it has waited `within` ms for it).
    void when(std::function<bool()> cond, std::function<void()> fn, int64_t within = 5000) {
        steps.push_back({0, cond,
                         [cond, fn] {
                             EXPECT_TRUE(cond()) << "waited too long";
                             fn();
                         },
                         within});
    }
    // The first wait at which the screen no longer shows a text (a box that
    // was answered has gone).
    void when_gone(const std::string& text, std::function<void()> fn) {
        when([this, text] { return m.dev.screen_text().find(text) == std::string::npos; }, std::move(fn));
    }
    void keys_at(int64_t t, std::vector<uint16_t> words) {
        at(t, [this, words] { m.dev.keys(words); });
    }
    // Esc, then y: the quit question answered yes.
    void quit_at(int64_t t) { keys_at(t, {keys::ESC, keys::Y}); }

    // The first clock tick at or after t.
    static int64_t tick_from(int64_t t) {
        int64_t k = t - pc.clockorigin;
        return pc.clockorigin + (k + PC_TICK_MS - 1) / PC_TICK_MS * PC_TICK_MS;
    }

    void idle() {
        if (every) every();
        bool ran = false;
        while (nextstep < steps.size() && m.dev.clock >= steps[nextstep].at) {
            Step& st = steps[nextstep];
            if (st.cond) {
                if (st.since < 0) st.since = m.dev.clock;
                if (!st.cond() && m.dev.clock - st.since < st.within) break;
            }
            auto fn = steps[nextstep++].fn;
            fn();
            ran = true;
            if (!m.dev.script_empty()) break;
        }
        // The program sleeps until something of its own is due. Steps look
        // in at the ticks at which a program waking on every tick would have
        // been seen, and a step that changed something lets the program see
        // it at the next tick, as such a program would.
        int64_t alarm = ran ? tick_from(m.dev.clock + 1) : MemoryDevice::NO_ALARM;
        if (nextstep < steps.size()) {
            const Step& st = steps[nextstep];
            int64_t t = st.cond && st.since >= 0 ? st.since + st.within : st.at;
            if (t > m.dev.clock) alarm = std::min(alarm, tick_from(t));
        }
        m.dev.alarm = alarm;
    }

    // Runs the program with the given arguments (after the program name).
    int run(std::vector<std::string> args = {}) {
        int64_t last = 0;
        for (const Step& st : steps) last = std::max(last, st.at);
        m.dev.idle_limit_ms = last + runlimit_ms;
        std::vector<std::string> words = {"qz"};
        for (auto& a : args) words.push_back(a);
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        status = run_qz(static_cast<int>(words.size()), argv.data());
        return status;
    }

    // The screen as last shown.
    std::string text(int row, int col, int count) const { return m.dev.row_text(row, col, count); }
    std::vector<uint8_t> attrs(int row, int col, int count) const {
        std::vector<uint8_t> a;
        for (int c = col; c < col + count; ++c) a.push_back(m.dev.attr_at(row, c));
        return a;
    }
    // Cells of a rectangle as "char attr" pairs, for comparing two areas.
    std::string area(int top, int left, int bottom, int right) const {
        std::string s;
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) {
                s += static_cast<char>(m.dev.char_at(r, c));
                s += static_cast<char>(m.dev.attr_at(r, c));
            }
        return s;
    }
};

// Keeps a player's game alive for long runs: empties the board around the
// active piece so nothing ever stacks up.
inline void keep_alive(PlayerState& p) {
    stamp_piece(&p, 0);
    for (auto& row : p.board) row.fill(CELL_EMPTY);
    stamp_piece(&p, 1);
}
