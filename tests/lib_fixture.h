// Fixture of the library control tests: a fresh PC with the window system
// started (background only), cell readers over the program's page, and
// event pumps on the virtual clock.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen/pc.h"
#include "screen/video.h"
#include "tests/support/machine.h"
#include "ui/check.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace lib {

// BIOS key words: the test kit's under short names.
constexpr uint16_t K_HOME = KEY_HOME;
constexpr uint16_t K_UP = KEY_UP;
constexpr uint16_t K_PGUP = KEY_PGUP;
constexpr uint16_t K_LEFT = KEY_LEFT;
constexpr uint16_t K_RIGHT = KEY_RIGHT;
constexpr uint16_t K_END = KEY_END;
constexpr uint16_t K_DOWN = KEY_DOWN;
constexpr uint16_t K_PGDN = KEY_PGDN;
constexpr uint16_t K_INSERT = KEY_INSERT;
constexpr uint16_t K_DELETE = KEY_DELETE;
constexpr uint16_t K_CTRL_LEFT = KEY_CTRL_LEFT;
constexpr uint16_t K_CTRL_RIGHT = KEY_CTRL_RIGHT;
constexpr uint16_t K_BACKSPACE = KEY_BACKSPACE;
constexpr uint16_t K_TAB = KEY_TAB;
constexpr uint16_t K_ENTER = KEY_ENTER;
constexpr uint16_t K_ESC = KEY_ESC;
constexpr uint16_t K_KP4_DIGIT = 0x4B34;  // keypad 4 with Num Lock on

// The key word of a plain character (the scan code does not matter to the
// controls for these).
constexpr uint16_t key_of(char c) { return static_cast<uint16_t>(0x1E00 | static_cast<uint8_t>(c)); }

// Mouse condition bits.
constexpr uint16_t M_MOVED = 0x01;
constexpr uint16_t M_LDOWN = 0x02;
constexpr uint16_t M_LUP = 0x04;

struct LibTest : ::testing::Test {
    TestMachine m;

    void SetUp() override { ASSERT_EQ(ui_start(UI_BACKGROUND), 0); }
    void TearDown() override { ui_stop(); }

    static uint8_t ch(int row, int col) { return video_buffer[2 * (row * video_columns + col)]; }
    static uint8_t attr(int row, int col) { return video_buffer[2 * (row * video_columns + col) + 1]; }
    static std::string text(int row, int col, int count) {
        std::string s;
        for (int c = col; c < col + count; ++c) s += static_cast<char>(ch(row, c));
        return s;
    }
    static std::vector<uint8_t> snapshot() {
        return std::vector<uint8_t>(video_buffer, video_buffer + 2 * video_columns * video_rows);
    }
    // Cells that differ between two snapshots and lie outside r, as
    // "(row,col)" texts; empty when nothing outside r changed.
    static std::string changed_outside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const Rect& r) {
        std::string out;
        for (int row = 0; row < video_rows; ++row)
            for (int col = 0; col < video_columns; ++col) {
                size_t i = 2 * static_cast<size_t>(row * video_columns + col);
                bool inside = row >= r.top && row <= r.bottom && col >= r.left && col <= r.right;
                if (!inside && (a[i] != b[i] || a[i + 1] != b[i + 1]))
                    out += "(" + std::to_string(row) + "," + std::to_string(col) + ")";
            }
        return out;
    }

    // Dispatches the oldest event and checks the window system's invariants.
    static void dispatch_one() {
        Event e;
        take_event(&e);
        dispatch_event(&e);
        const char* broken = ui_check_invariants();
        EXPECT_EQ(broken, nullptr) << "after message " << e.msg << ": " << broken;
    }
    // Runs the event loop until nothing is scripted and nothing is queued
    // (not for use while a window holds the capture: its timer never stops).
    void pump() {
        for (int guard = 0; guard < 100000; ++guard) {
            poll_input();
            if (event_pending()) {
                dispatch_one();
                continue;
            }
            if (m.dev.script_empty() && !bios_key_waiting()) return;
            m.dev.advance(1);
        }
        ADD_FAILURE() << "pump did not settle";
    }
    // Runs the event loop until the virtual clock reaches ms.
    void pump_until(int64_t ms) {
        while (m.dev.clock < ms) {
            poll_input();
            if (event_pending())
                dispatch_one();
            else
                m.dev.advance(1);
        }
        while (event_pending()) dispatch_one();
    }
    void press(uint16_t key) {
        m.dev.key(key);
        pump();
    }
    void type(const std::string& s) {
        for (char c : s) press(key_of(c));
    }
    static Point cursor() {
        int16_t row = 0, col = 0;
        get_cursor(&row, &col);
        return {row, col};
    }
};

// A test with one dialog of its own, closed (its saved screen put back)
// before the window system stops.
struct DialogTest : LibTest {
    Window* top = nullptr;
    // Closes the dialog (freeing its saved screen) before the window system stops.
    void close() {
        if (top) close_window(top);
        top = nullptr;
    }
    void TearDown() override {
        close();
        LibTest::TearDown();
    }
};

}  // namespace lib
