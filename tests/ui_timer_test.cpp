// Program timers on the kit's virtual clock: each message at the first tick
// at or after its period, several timers at once, no wake-up but theirs,
// the ends (kill_timer, a destroyed window), the refused calls, and a timer
// driving a dialog under run_modal while the kit's steps still find it
// quiet.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testkit/testkit.h"
#include "ui/check.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

struct Tick {
    Window* window;
    int16_t id;
    int32_t at;  // now_ms when the handler got it
    int32_t lparam;
};
std::vector<Tick> ticks;

int16_t recording(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_TIMER) {
        ticks.push_back({w, wparam, now_ms(), lparam});
        return 1;
    }
    return default_handler(w, msg, wparam, lparam, other);
}

struct TimerTest : ::testing::Test {
    TestMachine m;
    void SetUp() override {
        ticks.clear();
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    }
    Window* make() {
        return create_window(nullptr, 2, 2, 4, 20, "", -1, CLASS_USER, 7, -1, 0, 0, nullptr, nullptr, recording);
    }
    // A program's own loop, saying nothing is due (the timers must wake it),
    // until the sleep that passes ms; what that sleep woke for is not taken.
    void run_for(int32_t ms) {
        int32_t start = now_ms();
        while (elapsed_ms(start) < ms) {
            wake_at(WAKE_NEVER);
            poll_input();
            while (event_pending()) {
                Event e{};
                take_event(&e);
                dispatch_event(&e);
            }
        }
    }
    // The first 55 ms tick at or after ms.
    static int32_t tick_at(int32_t ms) { return (ms + 54) / 55 * 55; }
};

TEST_F(TimerTest, MessagesAtEachPeriodAndNoOtherWakeUp) {
    Window* w = make();
    int32_t start = now_ms();
    int waits = m.dev.waits;
    ASSERT_EQ(set_timer(w, 1, 200), 1);
    ASSERT_EQ(set_timer(w, 2, 550), 1);
    run_for(2300);
    std::vector<std::pair<int16_t, int32_t>> want;
    std::vector<int32_t> wakes;
    for (int32_t t = 55; t <= 2300; t += 55) {
        bool any = false;
        for (int16_t id : {1, 2}) {
            int32_t period = id == 1 ? 200 : 550;
            for (int32_t n = 1; start + n * period <= start + 2300; ++n)
                if (tick_at(start + n * period) == start + t) {
                    want.push_back({id, start + t});
                    any = true;
                }
        }
        if (any) wakes.push_back(start + t);
    }
    std::vector<std::pair<int16_t, int32_t>> got;
    for (const Tick& t : ticks) {
        EXPECT_EQ(t.window, w);
        EXPECT_EQ(t.lparam, t.at);
        got.push_back({t.id, t.at});
    }
    EXPECT_EQ(got, want);
    ASSERT_EQ(got.size(), 15u) << "11 of the first, 4 of the second";
    EXPECT_EQ(got.front(), std::make_pair(int16_t{1}, start + 220)) << "200 ms falls due at the fourth tick";
    // One sleep to each due tick and the one past the end of the run, no other.
    EXPECT_EQ(m.dev.waits - waits, static_cast<int>(wakes.size()) + 1);
}

TEST_F(TimerTest, EndsAndRestarts) {
    Window* a = make();
    Window* b = make();
    ASSERT_EQ(set_timer(a, 1, 110), 1);
    ASSERT_EQ(set_timer(b, 1, 110), 1);
    ASSERT_EQ(set_timer(b, 3, 330), 1);
    run_for(385);
    EXPECT_EQ(ticks.size(), 3u + 3u + 1u);
    EXPECT_EQ(kill_timer(a, 1), 1);
    EXPECT_EQ(kill_timer(a, 1), 0) << "already ended";
    EXPECT_EQ(kill_timer(b, 2), 0) << "never set";
    ticks.clear();
    destroy_window(b);  // its two timers end with it
    EXPECT_EQ(ui_check_invariants(), nullptr);
    run_for(660);
    EXPECT_TRUE(ticks.empty());
    // Set again: counted from now, the same id replaces the old period.
    Window* c = make();
    ASSERT_EQ(set_timer(c, 5, 1000), 1);
    ASSERT_EQ(set_timer(c, 5, 275), 1);
    int32_t from = now_ms();
    run_for(600);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].at, from + 275);
    EXPECT_EQ(ticks[1].at, from + 550);
    EXPECT_EQ(ticks[0].id, 5);
}

TEST_F(TimerTest, RefusedCalls) {
    Window* w = make();
    EXPECT_EQ(set_timer(nullptr, 1, 100), 0);
    EXPECT_EQ(set_timer(w, 0, 100), 0) << "0 is the capture timer's";
    EXPECT_EQ(set_timer(w, -1, 100), 0);
    EXPECT_EQ(set_timer(w, 1, 0), 0);
    for (int16_t id = 1; id <= MAX_TIMERS; ++id) EXPECT_EQ(set_timer(w, id, 100), 1) << id;
    EXPECT_EQ(set_timer(w, MAX_TIMERS + 1, 100), 0) << "every slot in use";
    EXPECT_EQ(set_timer(w, 3, 200), 1) << "an id in use is restarted";
}

// A late loop gets one message, then the period goes on from the old beat.
TEST_F(TimerTest, ABusyLoopGetsOneMessage) {
    Window* w = make();
    int32_t start = now_ms();
    ASSERT_EQ(set_timer(w, 1, 110), 1);
    m.dev.advance(1000);  // busy elsewhere for a second
    run_for(55);
    ASSERT_EQ(ticks.size(), 1u);
    ticks.clear();
    run_for(220);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ((ticks[0].at - start) % 110, 0) << ticks[0].at - start;
}

// A dialog that fills its progress bar from a timer and closes when full;
// the kit's step between two timer messages sees it quiet.
constexpr int16_t ID_BAR = 40;

int16_t filling(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_INITDIALOG) {
        set_timer(w, 1, 500);
        return 1;
    }
    if (msg == MSG_TIMER && wparam == 1) {
        Window* bar = find_window_by_id(w, ID_BAR);
        set_progress(bar, static_cast<int16_t>(bar->data[0] + 25));
        if (bar->data[0] >= 100) post_event(w, MSG_CLOSE, ID_OK, 0, nullptr);
        return 1;
    }
    return window_handler(w, msg, wparam, lparam, other);
}

const WindowTemplate saving[] = {
    {8, 20, 6, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, filling},
    {2, 10, 1, 20, "", -1, CLASS_PROGRESSBAR, ID_BAR, -1, 0, FLAG_CHILD | FLAG_NOTAB | FLAG_INERT, 0, 0, nullptr},
    {},
};

TEST_F(TimerTest, DrivesADialogUnderRunModal) {
    Window* top = create_from_template(saving);
    ASSERT_NE(top, nullptr);
    int32_t start = now_ms();
    std::string seen;
    when_quiet(m, [&] { seen = shown_text(m, 10, 38, 4); });
    EXPECT_EQ(run_modal(0), ID_OK);
    EXPECT_EQ(now_ms() - start, tick_at(2000));
    EXPECT_EQ(seen, " 0% ") << "the step ran before the first message";
    EXPECT_EQ(shown_text(m, 10, 38, 4), "100%");
    close_window(top);
    EXPECT_EQ(ui.timers[0].window, nullptr) << "closing the dialog ended its timer";
}

}  // namespace
