// The event queue, input polling with the capture timer, dispatch, the modal
// loop and the millisecond clock, on the memory device's virtual clock.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <vector>

#include "screen/mouse.h"
#include "tests/ui_fixture.h"

using namespace velm;

namespace {

// The tests start in the middle of the day. With timer_last still 0 and now_ms() far beyond it,
// the first timer event under a capture is due at once.
constexpr int64_t TEN_HOURS_MS = 10LL * 3600 * 1000;
// Key codes hold the scan code in the high byte and the character in the low byte, here 0x61 for a
// small a. That is why handlers mask with 0xFF to get the letter.
constexpr uint16_t KEY_A = 0x1E61;
constexpr uint16_t KEY_Q = 0x1071;

struct Events : UiTest {
    Events() : UiTest(false, TEN_HOURS_MS) {}
};

TEST_F(Events, QueueHoldsNinetyNine) {
    // The result is the next write index in a ring of 100 slots, so the 99th event gives 99. One
    // slot has to stay empty, because a completely full ring would look the same as an empty one.
    for (int i = 1; i <= 99; ++i) ASSERT_EQ(post_event(nullptr, MSG_KEY, static_cast<int16_t>(i), 0, nullptr), i % 100);
    // On a full queue the new event is dropped with -1, and the waiting ones are left as they are.
    EXPECT_EQ(post_event(nullptr, MSG_KEY, 100, 0, nullptr), -1);
    EXPECT_EQ(event_pending(), 1);
    EXPECT_EQ(ui_check_invariants(), nullptr);
    Event e{};
    take_event(&e);
    EXPECT_EQ(e.wparam, 1);
    EXPECT_EQ(post_event(nullptr, MSG_KEY, 100, 0, nullptr), 0) << "write index wraps to slot 0";
    EXPECT_EQ(post_event(nullptr, MSG_KEY, 101, 0, nullptr), -1);
    // Everything comes out in order, the dropped one missing.
    for (int want = 2; want <= 100; ++want) {
        ASSERT_TRUE(event_pending());
        take_event(&e);
        ASSERT_EQ(e.wparam, want);
    }
    EXPECT_EQ(event_pending(), 0);
}

TEST_F(Events, PostAndTakeKeepEveryField) {
    Window* w = make(nullptr, {0, 0, 0, 0}, 0);
    Window* o = make(nullptr, {0, 0, 0, 0}, 0);
    // Around the ring several times.
    for (int round = 0; round < 250; ++round) {
        // The lparam runs down to -249 * 70000, well beyond 16 bits, so a field cut short or
        // stored without its sign would show.
        ASSERT_GE(post_event(w, MSG_COMMAND, static_cast<int16_t>(round), -round * 70000, o), 0);
        Event e{};
        take_event(&e);
        ASSERT_EQ(e.window, w);
        ASSERT_EQ(e.msg, MSG_COMMAND);
        ASSERT_EQ(e.wparam, round);
        ASSERT_EQ(e.lparam, -round * 70000);
        ASSERT_EQ(e.other, o);
        ASSERT_EQ(ui_check_invariants(), nullptr);
    }
    Event e{};
    // set_event returns its last argument, not the event it fills.
    EXPECT_EQ(set_event(&e, w, MSG_PAINT, 3, 4, o), o);
    EXPECT_EQ(e.window, w);
    EXPECT_EQ(e.lparam, 4);
}

TEST_F(Events, EventsForADestroyedWindowLeaveTheQueue) {
    Window* keep = make(nullptr, {0, 0, 0, 0}, 0);
    Window* top = make(nullptr, {0, 0, 0, 0}, 0);
    Window* ctl = make(top, {0, 0, 0, 0}, FLAG_CHILD);
    // Around the end of the ring, so the kept events must wrap.
    for (int i = 0; i < 97; ++i) {
        post_event(nullptr, MSG_KEY, 0, 0, nullptr);
        Event e{};
        take_event(&e);
    }
    post_event(ctl, MSG_PAINT, 0, 0, nullptr);
    // This event is for keep and only names the doomed control in other. It must stay in the queue
    // with that pointer cleared, whereas an event addressed to a destroyed window goes altogether.
    post_event(keep, MSG_COMMAND, 1, 0, ctl);
    post_event(nullptr, MSG_MOUSEMOVE, 0, make_point(1, 1), nullptr);
    post_event(top, MSG_CLICK, 0, 0, nullptr);
    post_event(keep, MSG_COMMAND, 2, 0, nullptr);
    destroy_windows(top);
    EXPECT_EQ(ui_check_invariants(), nullptr);
    // Closing the gaps shifts the waiting move to another slot, so ui.pending_move must follow it.
    // A stale pointer would write the new position, row 4 and column 5, into some other event.
    mouse_event_handler(COND_MOVED, 0, 8 * 5, 8 * 4);  // still merges into the waiting move

    struct Want {
        Window* window;
        int16_t msg, wparam;
    };
    const Want wants[] = {{keep, MSG_COMMAND, 1}, {nullptr, MSG_MOUSEMOVE, 0}, {keep, MSG_COMMAND, 2}};
    for (const Want& w : wants) {
        ASSERT_TRUE(event_pending()) << msg_name(w.msg);
        Event e{};
        take_event(&e);
        EXPECT_EQ(e.window, w.window) << msg_name(w.msg);
        EXPECT_EQ(e.msg, w.msg);
        EXPECT_EQ(e.wparam, w.wparam);
        EXPECT_EQ(e.other, nullptr) << "no pointer to the destroyed control is left";
        if (e.msg == MSG_MOUSEMOVE) {
            EXPECT_EQ(point_row(e.lparam), 4);
        }
    }
    EXPECT_EQ(event_pending(), 0);
}

TEST_F(Events, MovesMergeIntoTheWaitingMoveEvenBehindAButtonEvent) {
    post_event(nullptr, MSG_MOUSEMOVE, 0, make_point(1, 1), nullptr);
    post_event(nullptr, MSG_LBUTTONDOWN, 1, make_point(1, 1), nullptr);
    // ui.pending_move points at the queued move, which is overwritten in place with the new
    // buttons and position. It keeps its place before the button event, so the later position is
    // delivered first.
    mouse_event_handler(COND_MOVED, BUTTON_LEFT, 8 * 30, 8 * 12);  // pixels: column 30, row 12
    EXPECT_EQ(ui_check_invariants(), nullptr);

    Event e{};
    take_event(&e);
    EXPECT_EQ(e.msg, MSG_MOUSEMOVE);
    EXPECT_EQ(e.wparam, BUTTON_LEFT);
    EXPECT_EQ(point_row(e.lparam), 12);
    EXPECT_EQ(point_col(e.lparam), 30);
    EXPECT_EQ(ui.pending_move, nullptr) << "taking the move clears it";
    take_event(&e);
    EXPECT_EQ(e.msg, MSG_LBUTTONDOWN);
    EXPECT_EQ(event_pending(), 0);

    // The next move is a new event again.
    mouse_event_handler(COND_MOVED, 0, 8, 16);
    ASSERT_TRUE(event_pending());
    EXPECT_NE(ui.pending_move, nullptr);
    EXPECT_EQ(ui_check_invariants(), nullptr);
    take_event(&e);
    EXPECT_EQ(e.msg, MSG_MOUSEMOVE);
    EXPECT_EQ(point_row(e.lparam), 2);
    EXPECT_EQ(point_col(e.lparam), 1);
}

TEST_F(Events, BurstOfDeviceMovesBecomesOneEvent) {
    Window* top = make(nullptr, {0, 0, 24, 79}, 0);
    // The control covers the whole screen, so each of the moves would land on it. The single one
    // that arrives holds the last column, 5.
    Window* ctl = make(top, {0, 0, 24, 79}, FLAG_CHILD);
    send_message(ctl, MSG_SETFOCUS, 0, 0, nullptr);
    for (int col = 1; col <= 5; ++col) m.dev.mouse(COND_MOVED, 0, 3, static_cast<int16_t>(col));
    received.clear();
    pump();
    std::vector<int16_t> got = messages_of(ctl);
    ASSERT_EQ(got, std::vector<int16_t>{MSG_MOUSEMOVE}) << describe(received);
    EXPECT_EQ(point_col(received[0].lparam), 5);
}

// Runs poll_input for a stretch of virtual time and keeps the timer events
// with the clock at which they were taken.
struct Tick {
    // The time in the event itself, in steps of 55 ms, as opposed to the device clock at the
    // moment it was taken.
    int32_t lparam;
    int64_t clock;
    Window* window;
};
// The queue is emptied in each turn because poll_input sleeps only when nothing is queued. With
// events left in it the virtual clock would stand still and the loop would not end.
std::vector<Tick> timer_events(MemoryDevice& dev, int64_t ms) {
    std::vector<Tick> out;
    int64_t end = dev.clock + ms;
    while (dev.clock < end) {
        poll_input();
        while (event_pending()) {
            Event e{};
            take_event(&e);
            if (e.msg == MSG_TIMER) out.push_back({e.lparam, dev.clock, e.window});
        }
    }
    return out;
}

TEST_F(Events, TimerEvery110msUnderCapture) {
    Window* w = make(nullptr, {0, 0, 0, 0}, FLAG_CHILD);
    set_capture(w);
    std::vector<Tick> ticks = timer_events(m.dev, 1000);
    // At 110 ms apart, 1000 ms have room for nine events.
    ASSERT_GE(ticks.size(), 9u);
    EXPECT_EQ(ticks[0].clock, 0) << "the first tick after the capture begins comes at once";
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].window, w);
        EXPECT_EQ(ticks[i].lparam % 55, 0);
        if (i == 0) continue;
        // The first came mid-tick, at power-on; the rest on tick boundaries.
        if (i >= 2) {
            EXPECT_EQ(ticks[i].clock - ticks[i - 1].clock, 110) << "tick " << i;
        }
        EXPECT_EQ(ticks[i].lparam - ticks[i - 1].lparam, 110) << "tick " << i;
    }
    // timer_last holds the lparam of the latest timer event, and the next one is measured from it.
    // It must not move while there is no capture.
    EXPECT_EQ(timer_last, ticks.back().lparam);

    // Without the capture: no ticks, and timer_last stays.
    release_capture();
    int32_t last = timer_last;
    EXPECT_TRUE(timer_events(m.dev, 1000).empty());
    EXPECT_EQ(timer_last, last);
}

// Input that is already waiting goes first, and each call fetches one event. The timer gets its
// turn only when no key is left, so the untouched timer_last after three calls shows that no tick
// slipped in between.
TEST_F(Events, WaitingKeyHoldsTheTimerBack) {
    Window* w = make(nullptr, {0, 0, 0, 0}, FLAG_CHILD);
    set_capture(w);
    m.dev.keys({KEY_A, KEY_A, KEY_A});
    for (int i = 0; i < 3; ++i) {
        poll_input();
        Event e{};
        take_event(&e);
        EXPECT_EQ(e.msg, MSG_KEY) << "call " << i;
        EXPECT_EQ(static_cast<uint16_t>(e.wparam), KEY_A);
        EXPECT_EQ(event_pending(), 0) << "one event per call";
    }
    EXPECT_EQ(timer_last, 0);
    poll_input();
    Event e{};
    take_event(&e);
    EXPECT_EQ(e.msg, MSG_TIMER);
    EXPECT_EQ(e.lparam, now_ms());
}

TEST_F(Events, KeyCarriesTheShiftState) {
    // The top bit is set on purpose: a sign-extended byte would turn 0xA0 into a negative lparam.
    set_bda_byte(BDA_SHIFT, 0xA0);
    m.dev.key(KEY_Q);
    poll_input();
    Event e{};
    take_event(&e);
    EXPECT_EQ(e.msg, MSG_KEY);
    EXPECT_EQ(e.window, nullptr);
    EXPECT_EQ(static_cast<uint16_t>(e.wparam), KEY_Q);
    EXPECT_EQ(e.lparam, 0xA0) << "zero-extended";
}

// Sleeping with an event in the queue would hold that event back until the next tick, so the poll
// must return without a wait.
TEST_F(Events, PollSleepsOnlyWhenNothingIsQueued) {
    post_event(nullptr, MSG_PAINT, 0, 0, nullptr);
    int waits = m.dev.waits;
    int64_t clock = m.dev.clock;
    poll_input();
    EXPECT_EQ(m.dev.waits, waits);
    EXPECT_EQ(m.dev.clock, clock);
    Event e{};
    take_event(&e);
    // Empty queue: one sleep, to the next tick boundary and no further.
    uint32_t tick = bios_ticks();
    poll_input();
    EXPECT_EQ(m.dev.waits, waits + 1);
    EXPECT_EQ(bios_ticks(), tick + 1);
    EXPECT_LE(m.dev.clock - clock, 55);
    // Input arriving first ends the sleep early.
    m.dev.key_at(m.dev.clock + 10, KEY_A);
    clock = m.dev.clock;
    poll_input();
    EXPECT_EQ(m.dev.clock, clock + 10);
    poll_input();
    take_event(&e);
    EXPECT_EQ(e.msg, MSG_KEY);
}

// An event with a window goes straight to it. Without one, mouse events go by position and the
// others go to the focus window. The lookup may find nothing, and then the event is dropped. The
// handler gets a null other in every case, even when the event carried one.
TEST_F(Events, DispatchRoutesByWindowAndKind) {
    Window* top = make(nullptr, {5, 10, 15, 50}, 0, taking_handler);
    Window* ctl = make(top, {1, 1, 1, 9}, FLAG_CHILD, taking_handler);
    Window* other = make(top, {3, 1, 3, 9}, FLAG_CHILD, taking_handler);
    send_message(ctl, MSG_SETFOCUS, 0, 0, nullptr);
    struct Case {
        const char* name;
        Event e;
        Window* want;  // null: dropped
    };
    const Case cases[] = {
        {"own window, other not passed on", {other, MSG_COMMAND, 5, 6, top}, other},
        {"key to the focus", {nullptr, MSG_KEY, KEY_A, 0, nullptr}, ctl},
        {"window-less close to the focus", {nullptr, MSG_CLOSE, 1, 0, nullptr}, ctl},
        {"mouse on the other control", {nullptr, MSG_LBUTTONUP, 0, make_point(8, 12), nullptr}, other},
        {"mouse move on the dialog", {nullptr, MSG_MOUSEMOVE, 0, make_point(14, 40), nullptr}, top},
        {"mouse outside everything", {nullptr, MSG_RBUTTONDOWN, 0, make_point(20, 0), nullptr}, nullptr},
    };
    for (const Case& c : cases) {
        received.clear();
        dispatch_event(&c.e);
        if (!c.want) {
            EXPECT_TRUE(received.empty()) << c.name << ": " << describe(received);
            continue;
        }
        ASSERT_EQ(received.size(), 1u) << c.name << ": " << describe(received);
        EXPECT_EQ(received[0].window, c.want) << c.name;
        EXPECT_EQ(received[0].msg, c.e.msg) << c.name;
        EXPECT_EQ(received[0].wparam, c.e.wparam) << c.name;
        EXPECT_EQ(received[0].lparam, c.e.lparam) << c.name;
        EXPECT_EQ(received[0].other, nullptr) << c.name;
    }
    // No focus window: keys go nowhere.
    send_message(ctl, MSG_KILLFOCUS, 0, 0, nullptr);
    received.clear();
    Event key{nullptr, MSG_KEY, KEY_A, 0, nullptr};
    dispatch_event(&key);
    EXPECT_TRUE(received.empty());
}

TEST_F(Events, SendMessage) {
    Window* w = make(nullptr, {0, 0, 0, 0}, 0, taking_handler);
    EXPECT_EQ(send_message(w, MSG_COMMAND, 1, 2, nullptr), 1);
    EXPECT_EQ(send_message(nullptr, MSG_COMMAND, 1, 2, nullptr), 0);
    // A window without a handler counts as not taking the message, just like a null window: the
    // answer is 0 and nothing is called.
    w->msghandler = nullptr;
    EXPECT_EQ(send_message(w, MSG_COMMAND, 1, 2, nullptr), 0);
    w->msghandler = taking_handler;
}

// A dialog for the modal loop: q closes it with 77; the default button
// closes it with its id when clicked.
int16_t dialog_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    received.push_back({w, msg, wparam, lparam, other, w->state});
    if (msg == MSG_KEY && (wparam & 0xFF) == 'q') {
        post_event(w, MSG_CLOSE, 77, 0, nullptr);
        return 1;
    }
    return default_handler(w, msg, wparam, lparam, other);
}
int16_t default_button(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    received.push_back({w, msg, wparam, lparam, other, w->state});
    if (msg == MSG_CLICK) {
        // The id of the button becomes the result of the dialog. The close is posted to the button
        // and not to the dialog, which is enough since run_modal accepts a close for any window.
        post_event(w, MSG_CLOSE, w->idwin, 0, nullptr);
        return 1;
    }
    return default_handler(w, msg, wparam, lparam, other);
}

struct Modal : Events {
    Window* top = nullptr;
    Window* field = nullptr;
    Window* button = nullptr;
    void SetUp() override {
        Events::SetUp();
        top = make(nullptr, {5, 10, 15, 50}, 0, dialog_handler);
        field = make(top, {1, 1, 1, 20}, FLAG_CHILD);
        button = create_window(top, 3, 1, 3, 10, "OK", -1, CLASS_BUTTON, 9, -1, 0, FLAG_CHILD, nullptr, nullptr,
                               default_button);
        button->state |= STATE_DEFAULT;
        // With the focus on field, a key goes there first and reaches dialog_handler only because
        // the default handler passes it up to the parent.
        send_message(field, MSG_SETFOCUS, 0, 0, nullptr);
        received.clear();
    }
    int clicks() const {
        int n = 0;
        for (const Received& r : received) n += r.window == button && r.msg == MSG_CLICK;
        return n;
    }
};

// The time-out acts through an ordinary click on the button with STATE_DEFAULT, so the result is
// its id, 9. Time is seen only in ticks, which allows the loop to end up to one tick of 55 ms
// late.
TEST_F(Modal, TimeOutClicksTheDefaultButton) {
    int64_t start = m.dev.clock;
    EXPECT_EQ(run_modal(1500), 9);
    EXPECT_EQ(clicks(), 1);
    EXPECT_GE(m.dev.clock - start, 1500);
    EXPECT_LT(m.dev.clock - start, 1500 + 55);
}

TEST_F(Modal, AnyEventCancelsTheTimeOut) {
    struct Case {
        const char* name;
        bool mouse;
    };
    for (const Case c : {Case{"key", false}, Case{"mouse move", true}}) {
        SCOPED_TRACE(c.name);
        received.clear();
        if (c.mouse)
            m.dev.mouse_at(m.dev.clock + 500, COND_MOVED, 0, 20, 70);
        else
            m.dev.key_at(m.dev.clock + 500, KEY_A);
        // This comes long after the 1500 ms, so a time-out that was still running would have
        // clicked the button first and returned 9.
        m.dev.key_at(m.dev.clock + 5000, KEY_Q);
        EXPECT_EQ(run_modal(1500), 77);
        EXPECT_EQ(clicks(), 0);
    }
}

TEST_F(Modal, TimeOutWithoutADefaultButtonWaitsForInput) {
    button->state &= static_cast<uint16_t>(~STATE_DEFAULT);
    m.dev.key_at(m.dev.clock + 3000, KEY_Q);
    // With no default button to click, the time-out passes without effect, and the loop goes on to
    // the key at 3000 ms.
    EXPECT_EQ(run_modal(1000), 77);
    EXPECT_EQ(clicks(), 0);
}

TEST_F(Modal, EndsOnACloseToAnyWindowAndLeavesTheRestQueued) {
    Window* elsewhere = make(nullptr, {0, 0, 0, 0}, 0, taking_handler);
    post_event(elsewhere, MSG_CLOSE, 42, 0, nullptr);
    post_event(elsewhere, MSG_PAINT, 0, 0, nullptr);
    // The argument 0 means no time-out. The close is for a window outside the dialog and still
    // ends the loop with its wparam, 42.
    EXPECT_EQ(run_modal(0), 42);
    EXPECT_EQ(event_pending(), 1) << "events after the close stay for the next loop";
    EXPECT_EQ(clicks(), 0);
}

TEST_F(Modal, IdleLoopSleepsInsteadOfSpinning) {
    constexpr int64_t IDLE_MS = 10 * 60 * 1000;
    constexpr int64_t TICKS = IDLE_MS / 55;
    // The key is due after ten minutes of virtual time, which is 10909 whole ticks. The test
    // itself takes little real time because the device only moves its clock forward.
    m.dev.key_at(m.dev.clock + IDLE_MS, KEY_Q);
    int waits = m.dev.waits;
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_EQ(run_modal(0), 77);
    getrusage(RUSAGE_SELF, &after);
    // Adds user and system time in microseconds, since a loop that polls the system too often
    // would show mostly in the second.
    auto us = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000LL + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
    };
    int64_t cpu = us(after) - us(before);
    int slept = m.dev.waits - waits;
    // Without a time-out nothing is due before the key: the loop sleeps until it.
    EXPECT_GE(slept, 1);
    EXPECT_LE(slept, 2);
    // Each wake-up is cheap (generous for a debug build on a busy machine).
    EXPECT_LT(cpu / TICKS, 50) << cpu << " us of CPU for " << TICKS << " ticks";
}

struct Clock : UiTest {
    Clock() : UiTest(false, 86400000 - 100) {}  // 100 ms before midnight
};

TEST_F(Clock, MillisecondsInTickSteps) {
    uint32_t ticks = bios_ticks();
    // The value is the tick count times 55, not the exact time of day, so it stands still within a
    // tick.
    EXPECT_EQ(now_ms(), static_cast<int32_t>(ticks * 55));
    int32_t start = now_ms();
    // Depending on where in a tick the clock started, 54 ms cross one boundary or none. The
    // expected value is therefore worked out from the tick count and not written as a number.
    m.dev.advance(54);
    EXPECT_EQ(elapsed_ms(start), (bios_ticks() - ticks) * 55);
    // Across midnight the count keeps growing: still positive and exact.
    m.dev.advance(300);
    EXPECT_GT(elapsed_ms(start), 0);
    EXPECT_EQ(elapsed_ms(start), static_cast<int32_t>((bios_ticks() - ticks) * 55));
    // The two steps make 354 ms, which hold at least six whole ticks: 6 * 55 = 330. A count that
    // fell back to 0 at midnight would give a negative result.
    EXPECT_GE(elapsed_ms(start), 330);
}

}  // namespace
