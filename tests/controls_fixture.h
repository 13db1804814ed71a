// Shared fixture of the control tests: a fresh PC with the window system
// started with its background, cell readers over the program's page of
// video memory, and an event pump that runs until the script and the queue
// are both used up.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen/video.h"
#include "tests/support/machine.h"
#include "ui/check.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

// BIOS key words beyond the test kit's.
constexpr uint16_t KEY_Y = 0x1579;
constexpr uint16_t KEY_SHIFT_Y = 0x1559;
constexpr uint16_t KEY_N = 0x316E;
constexpr uint16_t KEY_SHIFT_N = 0x314E;
constexpr uint16_t KEY_ALT_Y = 0x1500;
constexpr uint16_t KEY_ALT_N = 0x3100;

// Mouse condition bits and button state.
constexpr uint16_t MOUSE_MOVED = 0x01;
constexpr uint16_t MOUSE_LDOWN = 0x02;
constexpr uint16_t MOUSE_LUP = 0x04;

struct Cell {
    uint8_t ch, attr;
    bool operator==(const Cell&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Cell& c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "{%02X,%02X}", c.ch, c.attr);
    return os << buf;
}

struct ControlsTest : ::testing::Test {
    TestMachine m;

    void SetUp() override { ASSERT_EQ(ui_start(UI_BACKGROUND), 0); }
    void TearDown() override { ui_stop(); }

    static Cell cell(int row, int col) {
        const uint8_t* p = video_buffer + 2 * (row * video_columns + col);
        return {p[0], p[1]};
    }
    static uint8_t ch(int row, int col) { return cell(row, col).ch; }
    static uint8_t attr(int row, int col) { return cell(row, col).attr; }
    static std::string text(int row, int col, int count) {
        std::string s;
        for (int c = col; c < col + count; ++c) s += static_cast<char>(ch(row, c));
        return s;
    }
    static std::vector<uint8_t> snapshot() {
        return std::vector<uint8_t>(video_buffer, video_buffer + 2 * video_columns * video_rows);
    }

    // Runs the event loop until nothing is scripted and nothing is queued.
    // Returns the id of the last MSG_CLOSE dispatched, or -1.
    int pump() {
        int closed = -1;
        for (int guard = 0; guard < 100000; ++guard) {
            poll_input();
            if (event_pending()) {
                Event e;
                take_event(&e);
                dispatch_event(&e);
                if (const char* broken = ui_check_invariants()) ADD_FAILURE() << broken;
                if (e.msg == MSG_CLOSE) closed = e.wparam;
                continue;
            }
            if (m.dev.script_empty() && !bios_key_waiting()) return closed;
        }
        ADD_FAILURE() << "pump did not settle";
        return closed;
    }
    int press(uint16_t key) {
        m.dev.key(key);
        return pump();
    }

    static Window* by_id(Window* parent, int16_t id) { return find_window_by_id(parent, id); }
};
