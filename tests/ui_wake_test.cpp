// Waking only when something is due: due_time against elapsed_ms, the sleep
// of poll_input after what its loop said, the capture timer, and the waits
// of the modal loop's time-out and of a pressed button, on the memory
// device's virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui_fixture.h"
#include "ui/controls/controls.h"

using namespace velm;

namespace {

constexpr uint16_t KEY_A = 0x1E61;
constexpr int64_t HOUR_MS = 3600 * 1000;

// 10 hours after midnight is 25 ms into a tick: the device clock and the
// tick boundaries do not line up, so a rounding slip shows.
struct Wake : UiTest {
    Wake() : UiTest(false, 10 * HOUR_MS) {}
    void TearDown() override {
        wake_each_tick = false;
        UiTest::TearDown();
    }
};

TEST_F(Wake, DueTimeIsTheFirstTimeElapsedReachesIt) {
    // The device clock at which now_ms gives a time t.
    auto at = [&](int32_t t) { m.dev.clock = pc.clockorigin + (static_cast<int64_t>(t / 55) - pc.tickorigin) * 55; };
    int32_t now = now_ms();
    // Starts as now_ms gives them, and ones that are not tick times.
    for (int32_t start : {now, now + 55, now + 1540, now + 1541, now + 54}) {
        for (int32_t ms = 0; ms <= 400; ++ms) {
            int32_t due = due_time(start, ms);
            ASSERT_EQ(due % 55, 0) << start << " + " << ms;
            at(due);
            ASSERT_GE(elapsed_ms(start), ms) << start << " + " << ms;
            if (due - 55 >= start / 55 * 55) {
                at(due - 55);
                ASSERT_LT(elapsed_ms(start), ms) << start << " + " << ms << ": due a tick too late";
            }
        }
    }
    at(now);
}

TEST_F(Wake, PollSleepsUntilTheTickOfWhatItsLoopSaid) {
    struct Case {
        const char* name;
        bool said;
        int32_t first, second;  // from now_ms at the poll; second is said too unless 0
        int32_t wakes;          // now_ms after the poll, from the same start
        bool eachtick = false;
    };
    const Case cases[] = {
        {"nothing said: the next tick", false, 0, 0, 55},
        {"a time long past: the next tick", true, -100000, 0, 55},
        {"now: the next tick", true, 0, 0, 55},
        {"1 ms ahead", true, 1, 0, 55},
        {"the next tick itself", true, 55, 0, 55},
        {"1 ms after the next tick", true, 56, 0, 110},
        {"ten ticks ahead", true, 550, 0, 550},
        {"1 ms after that", true, 551, 0, 605},
        {"the earlier of two says", true, 550, 220, 220},
        {"the switch to the old sleep", true, 550, 0, 55, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wake_each_tick = c.eachtick;
        int32_t t = now_ms();
        if (c.said) wake_at(t + c.first);
        if (c.second) wake_at(t + c.second);
        int waits = m.dev.waits;
        poll_input();
        EXPECT_EQ(now_ms(), t + c.wakes);
        EXPECT_EQ(m.dev.waits, waits + 1);
        EXPECT_EQ(m.dev.clock, pc.clockorigin + (static_cast<int64_t>(bios_ticks()) - pc.tickorigin) * 55)
            << "woken on the tick boundary";
        // A say covers one poll: the next one sleeps to the next tick.
        t = now_ms();
        poll_input();
        EXPECT_EQ(now_ms(), t + 55);
    }
}

TEST_F(Wake, NothingDueSleepsUntilInputOrAnHour) {
    int32_t t = now_ms();
    m.dev.key_at(m.dev.clock + 10 * 60 * 1000 + 7, KEY_A);
    int64_t keyat = m.dev.clock + 10 * 60 * 1000 + 7;
    wake_at(WAKE_NEVER);
    poll_input();
    EXPECT_EQ(m.dev.clock, keyat) << "input ends the sleep at once";
    EXPECT_EQ(m.dev.waits, 1);
    poll_input();
    Event e{};
    take_event(&e);
    EXPECT_EQ(e.msg, MSG_KEY);
    // With no input at all it still looks in once an hour.
    t = now_ms();
    wake_at(WAKE_NEVER);
    poll_input();
    EXPECT_EQ(m.dev.waits, 2);
    EXPECT_GT(now_ms() - t, HOUR_MS - 55);
    EXPECT_LE(now_ms() - t, HOUR_MS);
}

TEST_F(Wake, CaptureTimerEndsASleepThatWaitsForInput) {
    Window* w = make(nullptr, {0, 0, 0, 0}, FLAG_CHILD);
    set_capture(w);
    poll_input();  // the first timer event comes at once
    Event e{};
    take_event(&e);
    ASSERT_EQ(e.msg, MSG_TIMER);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        int32_t last = timer_last;
        int waits = m.dev.waits;
        wake_at(WAKE_NEVER);
        poll_input();  // sleeps to the timer's tick
        EXPECT_EQ(m.dev.waits, waits + 1);
        EXPECT_EQ(now_ms(), last + 110);
        EXPECT_EQ(event_pending(), 0);
        wake_at(WAKE_NEVER);
        poll_input();  // and posts it without sleeping again
        EXPECT_EQ(m.dev.waits, waits + 1);
        take_event(&e);
        EXPECT_EQ(e.msg, MSG_TIMER);
        EXPECT_EQ(e.lparam, last + 110);
    }
    // A time said before the timer's comes first.
    int32_t t = now_ms();
    wake_at(t + 55);
    poll_input();
    EXPECT_EQ(now_ms(), t + 55);
    EXPECT_EQ(event_pending(), 0);
    release_capture();
}

int16_t closing_window(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_COMMAND) {
        post_event(w, MSG_CLOSE, wparam, 0, nullptr);
        return 1;
    }
    return window_handler(w, msg, wparam, lparam, other);
}

TEST_F(Wake, PressedButtonSleepsOnceToItsEnd) {
    Window* top = create_window(nullptr, 5, 10, 12, 40, "", -1, CLASS_WINDOW, 100, -1, 0, 0, nullptr, nullptr,
                                closing_window);
    Window* go = create_window(top, 2, 2, 4, 11, "Go", -1, CLASS_BUTTON, 30, -1, 0, FLAG_CHILD | FLAG_DEFAULT,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(go, nullptr);
    int32_t start = now_ms();
    int waits = m.dev.waits;
    press_button(go);
    EXPECT_EQ(elapsed_ms(start), 165) << "125 ms on the 55 ms clock";
    EXPECT_EQ(m.dev.waits, waits + 1);
    // A key cuts it short and stays for the caller.
    m.dev.key_at(m.dev.clock + 30, KEY_A);
    start = now_ms();
    waits = m.dev.waits;
    press_button(go);
    EXPECT_LT(elapsed_ms(start), 125);
    EXPECT_EQ(m.dev.waits, waits + 1);
    EXPECT_EQ(bios_read_key(), KEY_A);
    // The modal loop's time-out clicks it: one sleep to the time-out, one for the press.
    while (event_pending()) {
        Event e{};
        take_event(&e);
    }
    focus_cache = nullptr;
    send_message(go, MSG_SETFOCUS, 0, 0, nullptr);
    start = now_ms();
    waits = m.dev.waits;
    EXPECT_EQ(run_modal(1500), 30);
    EXPECT_EQ(elapsed_ms(start), 1540 + 165);
    EXPECT_LE(m.dev.waits - waits, 2);
    close_window(top);
}

}  // namespace
