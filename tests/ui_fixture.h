// Shared pieces of the window system tests: a fresh machine with the window
// system started, handlers that record what windows are told, and a pump
// that runs the event loop until the script and the queue are used up.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen/video.h"
#include "tests/support/machine.h"
#include "ui/check.h"
#include "ui/names.h"
#include "ui/window.h"

using namespace velm;

constexpr uint16_t CLASS_TEST = 256;  // a user class: no handler or colours of its own

// Mouse driver condition bits and button state.
constexpr uint16_t COND_MOVED = 0x01;
constexpr uint16_t COND_LDOWN = 0x02;
constexpr uint16_t COND_LUP = 0x04;
constexpr uint16_t BUTTON_LEFT = 0x01;

struct Received {
    Window* window;
    int16_t msg;
    int16_t wparam;
    int32_t lparam;
    Window* other;
    uint16_t state;  // the window's state when the message arrived
};

inline std::vector<Received> received;

inline std::string describe(const std::vector<Received>& list) {
    std::string s;
    for (const Received& r : list) {
        s += msg_name(r.msg);
        s += ' ';
    }
    return s;
}

// Messages one window got, by number.
inline std::vector<int16_t> messages_of(const Window* w) {
    std::vector<int16_t> out;
    for (const Received& r : received)
        if (r.window == w) out.push_back(r.msg);
    return out;
}

// Records, then lets the default handler act.
inline int16_t recording_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    received.push_back({w, msg, wparam, lparam, other, w->state});
    return default_handler(w, msg, wparam, lparam, other);
}

// Records and takes everything (a parent that swallows what travels up).
inline int16_t taking_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    received.push_back({w, msg, wparam, lparam, other, w->state});
    if (msg == MSG_SETFOCUS || msg == MSG_KILLFOCUS) default_handler(w, msg, wparam, lparam, other);
    return 1;
}

struct UiTest : ::testing::Test {
    TestMachine m;
    uint16_t options = 0;

    explicit UiTest(bool mono = false, int64_t timeofday = 0) : m(mono, timeofday) {}
    void SetUp() override {
        received.clear();
        ASSERT_EQ(ui_start(options), 0);
    }
    void TearDown() override {
        EXPECT_EQ(ui_check_invariants(), nullptr);
        ui_stop();
        received.clear();
    }

    // Runs the event loop until nothing is scripted and nothing is queued,
    // checking the invariants after every dispatch.
    void pump() {
        for (int guard = 0; guard < 100000; ++guard) {
            poll_input();
            if (event_pending()) {
                Event e;
                take_event(&e);
                dispatch_event(&e);
                const char* broken = ui_check_invariants();
                ASSERT_EQ(broken, nullptr) << "after " << msg_name(e.msg);
                continue;
            }
            if (m.dev.script_empty() && !bios_key_waiting()) return;
        }
        ADD_FAILURE() << "pump did not settle";
    }

    static Window* make(Window* parent, Rect r, uint16_t flags, MsgHandler h = recording_handler,
                        const char* text = "", int16_t id = -1) {
        return create_window(parent, r.top, r.left, r.bottom, r.right, text, -1, CLASS_TEST, id, -1, 0, flags, nullptr,
                             nullptr, h);
    }
};
