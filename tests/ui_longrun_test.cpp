// A program left running for days and years: the 32-bit now_ms restarting
// and elapsed_ms, due_time and wake_at across it, program timers of any
// period and timers that keep their beat past the BIOS count's midnight,
// 25, 50 and 400 days on, the capture timer and run_modal's time-out over
// the restart. The kit's pass_time jumps the virtual clock there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/pc.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int64_t NOON_MS = 12 * 3600 * 1000;
constexpr int64_t CYCLE_TICKS = NOW_MS_CYCLE / 55;

struct Tick {
    int16_t id;
    int64_t at;     // now_ms64 when the handler got it
    int32_t at32;   // now_ms then
    int32_t lparam;
};
std::vector<Tick> ticks;

int16_t recording(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_TIMER) {
        ticks.push_back({wparam, now_ms64(), now_ms(), lparam});
        return 1;
    }
    return default_handler(w, msg, wparam, lparam, other);
}

// The first 55 ms tick at or after ms.
int64_t tick_at(int64_t ms) { return (ms + 54) / 55 * 55; }

struct LongRun : ::testing::Test {
    TestMachine m{false, NOON_MS};
    void SetUp() override {
        ticks.clear();
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    }
    Window* make() {
        return create_window(nullptr, 2, 2, 4, 20, "", -1, CLASS_USER, 7, -1, 0, 0, nullptr, nullptr, recording);
    }
    // The device clock put where pc_ticks reads t.
    void at_tick(int64_t t) { m.dev.skip(pc.clockorigin + (t - pc.tickorigin) * 55 - m.dev.clock); }
    // A program's own loop until the now_ms64 time end, saying that end as
    // its wake-up through the 32-bit calls (the timers must wake it before).
    void run_to(int64_t end) {
        while (now_ms64() < end) {
            wake_at(due_time(now_ms(), static_cast<int32_t>(end - now_ms64())));
            poll_input();
            while (event_pending()) {
                Event e{};
                take_event(&e);
                dispatch_event(&e);
            }
        }
    }
    // Lets time pass at once up to about ms, the now_ms64 time.
    void pass_to(int64_t ms) {
        if (ms > now_ms64()) pass_time(m, ms - now_ms64());
    }
};

TEST_F(LongRun, NowMsRestartsAndElapsedCountsAcrossIt) {
    struct Case {
        const char* name;
        int64_t tick;  // pc_ticks
    };
    const Case cases[] = {
        {"the last tick before the restart", CYCLE_TICKS - 1},
        {"the restart", CYCLE_TICKS},
        {"one tick after it", CYCLE_TICKS + 1},
        {"the BIOS count's midnight", PC_DAY_TICKS},
        {"the second restart", 2 * CYCLE_TICKS},
        {"400 days", 400 * DAY_MS / 55},
        {"2^40 ms", (int64_t{1} << 40) / 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at_tick(c.tick - 10);
        int32_t start = now_ms();
        int32_t due = due_time(start, 550);
        at_tick(c.tick);
        EXPECT_EQ(now_ms64(), c.tick * 55);
        EXPECT_EQ(now_ms(), c.tick % CYCLE_TICKS * 55);
        EXPECT_GE(now_ms(), 0);
        EXPECT_LT(now_ms(), NOW_MS_CYCLE);
        EXPECT_EQ(elapsed_ms(start), 550);
        EXPECT_EQ(due, now_ms()) << "the time from which elapsed_ms reaches 550";
        at_tick(c.tick - 1);
        EXPECT_EQ(elapsed_ms(start), 495);
    }
    at_tick(CYCLE_TICKS - 1);
    EXPECT_EQ(now_ms(), NOW_MS_CYCLE - 55) << "the highest now_ms";
    EXPECT_EQ(due_time(now_ms(), 56), 55) << "past the restart";
    // A start later than now was before the last restart: never negative.
    EXPECT_EQ(elapsed_ms(now_ms() + 55), NOW_MS_CYCLE - 55);
}

// A wake-up said on one side of the restart for the other keeps its place:
// a time is the nearest one now_ms gives that value, up to half the cycle
// either side.
TEST_F(LongRun, WakeAcrossTheRestart) {
    constexpr int64_t HALF = NOW_MS_CYCLE / 2;
    struct Case {
        const char* name;
        int64_t tick;   // pc_ticks at the poll, from the restart
        int64_t said;   // from now
        int64_t wakes;  // from now
    };
    const Case cases[] = {
        {"before it, for after it", -2, 220, 220},
        {"before it, for the restart itself", -1, 55, 55},
        {"after it, for before it: the next tick", 1, -110, 55},
        {"half the cycle back: past", 3, -HALF, 55},
        {"a millisecond more back: ahead", 3, -HALF - 1, 1073741845},
        {"half the cycle ahead: ahead", -1, HALF, 1073741845},
        {"a millisecond more ahead: past", -1, HALF + 1, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at_tick(CYCLE_TICKS + c.tick);
        m.dev.idle_limit_ms = m.dev.clock + NOW_MS_CYCLE;  // a sleep of 12 days is allowed here
        int64_t now = now_ms64();
        wake_at(static_cast<int32_t>((now + c.said) % NOW_MS_CYCLE));
        int waits = m.dev.waits;
        poll_input();
        EXPECT_EQ(m.dev.waits, waits + 1);
        EXPECT_EQ(now_ms64() - now, c.wakes);
    }
    at_tick(CYCLE_TICKS - 1);
    int64_t now = now_ms64();
    wake_at(WAKE_NEVER);
    poll_input();
    EXPECT_EQ(now_ms64() - now, 3600 * 1000 / 55 * 55) << "only input: an hour in whole ticks";
}

// The first two messages of a timer of each period, each at its tick and no
// other: none at once, none repeated.
TEST_F(LongRun, AnyPeriodFiresAtItsTime) {
    struct Case {
        int32_t period;
        int64_t first, second;  // from the set
    };
    const Case cases[] = {
        {1, 55, 110},  // one a tick: each late loop gets one
        {55, 55, 110},
        {56, 110, 165},
        {1000, 1045, 2035},
        {3600 * 1000, 3600025, 7200050},
        {NOW_MS_CYCLE, NOW_MS_CYCLE, 2LL * NOW_MS_CYCLE},
        {INT32_MAX, 2147483690, 4294967325},
    };
    Window* w = make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        ticks.clear();
        int64_t s = now_ms64();
        ASSERT_EQ(set_timer(w, 1, c.period), 1);
        for (int64_t f : {c.first, c.second}) {
            pass_to(s + f - 500);
            run_to(s + f + 1);
        }
        ASSERT_EQ(ticks.size(), 2u);
        EXPECT_EQ(ticks[0].at, s + c.first);
        EXPECT_EQ(ticks[1].at, s + c.second);
        for (const Tick& t : ticks) EXPECT_EQ(t.lparam, t.at32);
        kill_timer(w, 1);
    }
}

TEST_F(LongRun, LongestPeriodWaitsQuietly) {
    Window* w = make();
    int64_t s = now_ms64();
    ASSERT_EQ(set_timer(w, 1, INT32_MAX), 1);
    int waits = m.dev.waits;
    run_to(s + 1000);
    EXPECT_TRUE(ticks.empty()) << ticks.size() << " messages within a second, the first at +" << ticks[0].at - s;
    EXPECT_EQ(m.dev.waits - waits, 1) << "one sleep to the loop's own end";
    pass_to(s + INT32_MAX - 1000);
    run_to(s + INT32_MAX + 1000);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].at, tick_at(s + INT32_MAX));
}

// A 100 ms timer set at the start and one set just before the moment, over
// three seconds around it: every message at its tick (10 or 11 a second).
TEST_F(LongRun, TimersKeepTheirBeatForYears) {
    struct Case {
        const char* name;
        int64_t ms;  // since midnight of the day the program started
    };
    const Case cases[] = {
        {"the BIOS count's midnight", int64_t{PC_DAY_TICKS} * 55},
        {"now_ms restarts", NOW_MS_CYCLE},
        {"25 days", 25 * DAY_MS},
        {"2^32 ms, about the second restart", int64_t{1} << 32},
        {"50 days", 50 * DAY_MS},
        {"400 days", 400 * DAY_MS},
        {"2^40 ms", int64_t{1} << 40},
    };
    Window* w = make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ticks.clear();
        kill_timer(w, 1);
        kill_timer(w, 2);
        int64_t s1 = now_ms64();
        ASSERT_EQ(set_timer(w, 1, 100), 1);
        pass_to(c.ms - 1500);
        int64_t s2 = now_ms64();
        ASSERT_EQ(set_timer(w, 2, 100), 1);
        int64_t end = c.ms + 1500;
        int waits = m.dev.waits;
        run_to(end);
        // The first, set long ago, gives its one late message at once.
        std::vector<int64_t> want1{s2}, want2, got1, got2;
        for (int64_t due = s1 + (s2 - s1) / 100 * 100 + 100; tick_at(due) < end; due += 100)
            want1.push_back(tick_at(due));
        for (int64_t due = s2 + 100; tick_at(due) < end; due += 100) want2.push_back(tick_at(due));
        for (const Tick& t : ticks) {
            (t.id == 1 ? got1 : got2).push_back(t.at);
            EXPECT_EQ(t.lparam, t.at32);
        }
        EXPECT_EQ(got1, want1);
        EXPECT_EQ(got2, want2);
        EXPECT_GE(got2.size(), 29u) << "3 s of 100 ms on 55 ms ticks";
        EXPECT_LE(got2.size(), 30u);
        EXPECT_LE(m.dev.waits - waits, static_cast<int>(ticks.size()) + 1) << "no wake-up but the timers'";
    }
}

TEST_F(LongRun, CaptureTimerAcrossTheRestart) {
    Window* w = make();
    pass_to(NOW_MS_CYCLE - 1000);
    set_capture(w);
    run_to(int64_t{NOW_MS_CYCLE} + 1000);
    release_capture();
    ASSERT_EQ(ticks.size(), 19u);
    for (size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].id, 0);
        EXPECT_EQ(ticks[i].at - ticks[i - 1].at, 110) << i;
        EXPECT_EQ(ticks[i].lparam, ticks[i].at32);
    }
}

int16_t closing_window(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_COMMAND) {
        post_event(w, MSG_CLOSE, wparam, 0, nullptr);
        return 1;
    }
    return window_handler(w, msg, wparam, lparam, other);
}

TEST_F(LongRun, ModalTimeOutAcrossTheRestart) {
    Window* top = create_window(nullptr, 5, 10, 12, 40, "", -1, CLASS_WINDOW, 100, -1, 0, 0, nullptr, nullptr,
                                closing_window);
    Window* go = create_window(top, 2, 2, 4, 11, "Go", -1, CLASS_BUTTON, 30, -1, 0, FLAG_CHILD | FLAG_DEFAULT,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(go, nullptr);
    set_focus(go);
    pass_to(NOW_MS_CYCLE - 700);
    int64_t start = now_ms64();
    int waits = m.dev.waits;
    EXPECT_EQ(run_modal(1500), 30);
    EXPECT_EQ(now_ms64() - start, 1540 + 165) << "the time-out, then the button's pressed look";
    EXPECT_LE(m.dev.waits - waits, 2);
    close_window(top);
}

}  // namespace
