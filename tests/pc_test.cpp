// The emulated PC against the memory device: clock, keyboard buffer, pages,
// waits and the mouse driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "screen/draw.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "tests/support/machine.h"

using namespace velm;

namespace {

struct MouseCall {
    uint16_t cond, buttons, x, y;
};
// Kept outside the tests because the handler is a plain function that can carry no state of its
// own. A test clears it before use.
std::vector<MouseCall> mouse_calls;
void record_mouse(uint16_t cond, uint16_t buttons, uint16_t x, uint16_t y) {
    mouse_calls.push_back({cond, buttons, x, y});
}

TEST(PcClock, TicksStepEvery55msFromTimeOfDay) {
    // The clock starts 30 ms into tick 1000, so the next tick is due after 25 ms, not 55. At 80
    // the total is two whole ticks past the 1000th, hence 1002.
    TestMachine m(false, 55 * 1000 + 30);  // 1000 ticks and a bit since midnight
    struct Case {
        int64_t at;
        uint32_t ticks;
    } cases[] = {{0, 1000}, {24, 1000}, {25, 1001}, {54, 1001}, {80, 1002}, {55 * 100 - 31, 1099}, {55 * 100 - 30, 1100}, {55 * 100 - 5, 1100}};
    for (const Case& c : cases) {
        m.dev.clock = c.at;
        EXPECT_EQ(bios_ticks(), c.ticks) << "at " << c.at;
    }
    // The count lives in the BIOS data area too.
    EXPECT_EQ(bda_word(BDA_TICKS), 1100);
}

// The whole day passes in one jump, and the count must equal the total divided by 55, rounded
// down: 1570909. A small error in each tick would show here.
TEST(PcClock, NoDriftOverADay) {
    TestMachine m;
    m.dev.clock = 24LL * 3600 * 1000;
    EXPECT_EQ(bios_ticks(), static_cast<uint32_t>(24LL * 3600 * 1000 / 55));
}

// The BIOS count restarts after 1800B0h ticks and sets the midnight flag,
// which a read of the clock gives and clears; the PC's own count goes on.
TEST(PcClock, BiosCountRestartsAtMidnightPcTicksGoOn) {
    TestMachine m(false, 24LL * 3600 * 1000 - 30);  // switched on just before the day's end
    auto at_tick = [&](uint64_t t) {
        m.dev.skip(pc.clockorigin + (static_cast<int64_t>(t) - pc.tickorigin) * 55 - m.dev.clock);
    };
    struct Case {
        const char* name;
        uint64_t tick;  // pc_ticks
        uint32_t count;
        bool midnight;  // the flag the read gives
    };
    const Case cases[] = {
        {"the last tick of the day", PC_DAY_TICKS - 1, PC_DAY_TICKS - 1, false},
        {"midnight", PC_DAY_TICKS, 0, true},
        {"the tick after", PC_DAY_TICKS + 1, 1, false},
        {"the next day's last tick", 2 * PC_DAY_TICKS - 1, PC_DAY_TICKS - 1, false},
        {"400 midnights on", 401ULL * PC_DAY_TICKS + 5, 5, true},
    };
    bool midnight = true;
    EXPECT_EQ(bios_read_clock(&midnight), pc.tickorigin);
    EXPECT_FALSE(midnight) << "not at power-on";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at_tick(c.tick);
        EXPECT_EQ(pc_ticks(), c.tick);
        EXPECT_EQ(bios_ticks(), c.count);
        EXPECT_EQ(bda_word(BDA_TICKS), static_cast<uint16_t>(c.count));
        EXPECT_EQ(bda_word(BDA_TICKS + 2), c.count >> 16);
        EXPECT_EQ(bios_read_clock(&midnight), c.count);
        EXPECT_EQ(midnight, c.midnight);
        bios_read_clock(&midnight);
        EXPECT_FALSE(midnight) << "the read cleared it";
    }
    // A sleep to the next tick crosses midnight as any other.
    at_tick(PC_DAY_TICKS * 3 - 1);
    pc_wait_until_tick(pc_ticks() + 1);
    EXPECT_EQ(pc_ticks(), 3ULL * PC_DAY_TICKS);
    EXPECT_EQ(bios_ticks(), 0u);
}

TEST(PcKeyboard, BufferHoldsFifteenKeysTheRestWaitInOrder) {
    TestMachine m;
    for (uint16_t i = 0; i < 20; ++i) m.dev.key(0x1E61 + i);
    // The check also moves keys from the device into the PC's buffer until that is full, which the
    // count below relies on.
    ASSERT_TRUE(bios_key_waiting());
    // PC_KEYBUF is added before the remainder is taken, so a tail that has wrapped round below the
    // head still gives the right count.
    EXPECT_EQ((pc.keytail - pc.keyhead + PC_KEYBUF) % PC_KEYBUF, 15) << "the PC's buffer stays 15 keys";
    // Each read makes room, so the five keys held back must follow the first fifteen without a
    // gap.
    for (uint16_t i = 0; i < 20; ++i) EXPECT_EQ(bios_read_key(), 0x1E61 + i);
    EXPECT_FALSE(bios_key_waiting());
}

TEST(PcKeyboard, InsertKeyTogglesShiftBit) {
    TestMachine m;
    m.dev.key(0x5200);
    // Both words have 0x52 in the high byte; what tells them apart is the low byte, 0x30, the
    // digit. Had this one toggled too, the bit would be clear at the last check.
    m.dev.key(0x5230);  // keypad 0 with Num Lock gives a digit and leaves Insert alone
    EXPECT_EQ(bios_read_key(), 0x5200);
    EXPECT_EQ(bda_byte(BDA_SHIFT) & SHIFT_INSERT, SHIFT_INSERT);
    EXPECT_EQ(bios_read_key(), 0x5230);
    EXPECT_EQ(bda_byte(BDA_SHIFT) & SHIFT_INSERT, SHIFT_INSERT);
}

TEST(PcKeyboard, ReadKeySleepsUntilTheKeyArrives) {
    TestMachine m;
    m.dev.key_at(5000, 0x011B);
    EXPECT_EQ(bios_read_key(), 0x011B);
    EXPECT_EQ(m.dev.clock, 5000);
    // The limit shows that the read sleeps through to the key. Waking at each 55 ms tick would
    // take about 90 waits to reach 5000.
    EXPECT_LE(m.dev.waits, 2);
}

TEST(PcWait, SleepsToTheTickOrUntilInput) {
    TestMachine m;
    m.dev.clock = 10;
    pc_wait_until_tick(pc_ticks() + 1);
    EXPECT_EQ(m.dev.clock, 55);
    EXPECT_EQ(bios_ticks(), 1u);
    m.dev.key_at(70, 0x1E61);
    pc_wait_until_tick(pc_ticks() + 1);
    EXPECT_EQ(m.dev.clock, 70);
    EXPECT_TRUE(bios_key_waiting());
    // A waiting key means no sleep at all.
    pc_wait_until_tick(pc_ticks() + 1);
    EXPECT_EQ(m.dev.clock, 70);
}

TEST(PcVideo, PageSwitchEntersAndLeavesTheDeviceScreen) {
    TestMachine m;
    uint8_t* mem = pc_segment(SEG_COLOUR);
    // A key check also brings the device's screen up to date, so the tests call it to have an
    // image shown.
    bios_key_waiting();
    EXPECT_EQ(m.dev.shows, 0) << "the user's page is never shown";
    bios_set_page(1);
    EXPECT_TRUE(m.dev.entered);
    EXPECT_EQ(bda_word(BDA_PAGESTART), PC_PAGESIZE);
    // Page 1 starts PC_PAGESIZE bytes into the segment, and each cell is a character byte followed
    // by its attribute.
    mem[PC_PAGESIZE] = 'Q';
    mem[PC_PAGESIZE + 1] = 0x1F;
    bios_set_cursor_pos(1, 3, 4);
    bios_key_waiting();
    EXPECT_EQ(m.dev.char_at(0, 0), 'Q');
    EXPECT_EQ(m.dev.attr_at(0, 0), 0x1F);
    EXPECT_EQ(m.dev.currow, 3);
    EXPECT_EQ(m.dev.curcol, 4);
    bios_set_page(0);
    EXPECT_FALSE(m.dev.entered);
    EXPECT_EQ(m.dev.leaves, 1);
}

// Each image names the rows written since the one before: by the drawing
// calls, the BIOS services and a program that says so; nothing for writes
// elsewhere or off the page; every row when the page shown changed.
TEST(PcVideo, EachShowNamesTheRowsWrittenSinceTheLast) {
    TestMachine m;
    set_video_page(1);
    VideoState vs;
    get_video_state(&vs);
    set_screen(&vs, 0);
    // Takes the first image out of the way, so that the first case starts with no rows waiting.
    pc_show();
    EXPECT_EQ(m.dev.written, ~uint64_t{0}) << "the first image: every row";
    // Two rows of four cells at two bytes each. The second row starts at byte 8, so byte 14 is the
    // character in its last cell, row 21, column 3.
    uint8_t saved[2 * 2 * 4];
    auto rows = [](std::initializer_list<int> rs) {
        uint64_t bits = 0;
        // The one is widened first, as a row of 32 or more would not fit a shift of a plain int.
        for (int r : rs) bits |= uint64_t{1} << r;
        return bits;
    };
    struct Case {
        const char* name;
        std::function<void()> write;
        uint64_t want;
    };
    // The cases run in order and share the screen and the saved cells: the restores need the save
    // before them. Page 2 is shown last, because after it page 1 is no longer the one on view.
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"one cell", [] { put_cells(5, 0, 'x', 0x07, 1); }, rows({5})},
        {"a run past the row's end", [] { put_cells(5, 79, 'x', 0x07, 2); }, rows({5, 6})},
        {"the last row", [] { put_text(24, 70, "abc", -1, 0x07, 0); }, rows({24})},
        {"the first row", [] { invert_cells(0, 0, 1); }, rows({0})},
        {"characters, attributes", [] { put_chars(8, 3, 'y', 1); put_attrs(9, 3, 0x70, 1); }, rows({8, 9})},
        {"a filled rectangle", [] { fill_rect(0, 0x07, 2, 0, 4, 79); }, rows({2, 3, 4})},
        {"a scrolled one", [] { scroll_rect_down(1, 0x07, 10, 10, 12, 20); }, rows({10, 11, 12})},
        {"at the cursor, wrapping", [] { set_cursor_pos(7, 78); write_at_cursor('z', 0x07, 3); }, rows({7, 8})},
        {"saved: nothing", [&] { save_rect({20, 0, 21, 3}, saved); }, 0},
        {"restored as it is: nothing", [&] { restore_rect({20, 0, 21, 3}, saved); }, 0},
        {"restored with a change in its last row",
         [&] {
             saved[2 * 4 + 6] = 'r';
             restore_rect({20, 0, 21, 3}, saved);
         },
         rows({21})},
        {"restored with changes in both", [&] {
             // Row 21 already shows the r restored by the case before, so its cell needs a new
             // letter, s, to count as a change.
             saved[0] = 'r';
             saved[2 * 4 + 6] = 's';
             restore_rect({20, 0, 21, 3}, saved);
         },
         rows({20, 21})},
        {"off the page", [] { put_cells(-1, 0, 'x', 0x07, 80); put_cells(25, 0, 'x', 0x07, 80); }, 0},
        {"written directly and said so",
         [] {
             // Cell 40 of row 13 on page 1. A write through a pointer passes no drawing call, so
             // pc_written has to report the bytes.
             uint8_t* cell = pc_segment(SEG_COLOUR) + PC_PAGESIZE + 2 * (13 * 80 + 40);
             cell[0] = 'd';
             pc_written(cell, 2);
         },
         rows({13})},
        {"another page", [] { pc_written(pc_segment(SEG_COLOUR) + 3 * PC_PAGESIZE, 160); }, 0},
        {"another page shown", [] { bios_set_page(2); }, ~uint64_t{0}},
    };
    for (const Case& c : cases) {
        c.write();
        pc_show();
        EXPECT_EQ(m.dev.written, c.want) << c.name;
    }
}

TEST(PcVideo, MonochromeHasOnePageAndBlinkFromItsPort) {
    TestMachine m(true);
    EXPECT_EQ(bda_word(BDA_CRTC), 0x3B4);
    bios_set_page(1);
    // The request for page 1 is ignored, so the text goes at the start of the segment. Unlike the
    // colour screen's page 0, this page is shown on the device.
    EXPECT_EQ(bda_byte(BDA_PAGE), 0);
    pc_outb(PORT_MONO_MODECTL, bda_byte(BDA_MODECTL) & ~MODECTL_BLINK);
    pc_segment(SEG_MONO)[0] = 'M';
    bios_key_waiting();
    EXPECT_TRUE(m.dev.entered);
    EXPECT_FALSE(m.dev.blink);
    EXPECT_EQ(m.dev.char_at(0, 0), 'M');
}

TEST(PcVideo, ScrollUpBlanksAndMovesWithinTheRectangle) {
    TestMachine m;
    uint8_t* mem = pc_segment(SEG_COLOUR);
    // Puts a to d in column 1 of rows 0 to 3. After scrolling by one, row 0 holds b, row 2 holds
    // d, and row 3 is blank in the new attribute.
    for (int r = 0; r < 4; ++r) mem[2 * (r * 80 + 1)] = static_cast<uint8_t>('a' + r);
    bios_scroll_up(1, 0x1E, 0, 1, 3, 2);
    EXPECT_EQ(mem[2 * (0 * 80 + 1)], 'b');
    EXPECT_EQ(mem[2 * (2 * 80 + 1)], 'd');
    EXPECT_EQ(mem[2 * (3 * 80 + 1)], ' ');
    EXPECT_EQ(mem[2 * (3 * 80 + 1) + 1], 0x1E);
    // A count of 0 blanks the whole rectangle instead of moving it.
    bios_scroll_up(0, 0x70, 0, 0, 200, 200);  // clipped to the screen
    EXPECT_EQ(mem[2 * (24 * 80 + 79) + 1], 0x70);
    EXPECT_EQ(mem[2 * (25 * 80) + 1], 0x07) << "page 1 untouched";
}

TEST(PcMouse, ReportsReachTheHandlerThroughItsMask) {
    TestMachine m;
    mouse_calls.clear();
    EXPECT_EQ(int33_reset(), 0xFFFF);
    // Mask 0x03 lets through reports that have bit 0 or bit 1 set, so 0x04 never reaches the
    // handler.
    int33_set_handler(0x03, record_mouse);
    EXPECT_TRUE(m.dev.mousereporting);
    m.dev.mouse(0x01, 0, 12, 39);
    m.dev.mouse(0x04, 0, 12, 39);  // release: not in the mask
    m.dev.mouse(0x03, 1, 1, 2);
    // Reports wait in the device until a key check hands them on, so there are no calls to count
    // before this.
    bios_key_waiting();
    ASSERT_EQ(mouse_calls.size(), 2u);
    // The device gives row and column, the driver eight units per cell: column 39 gives 312 and
    // row 12 gives 96.
    EXPECT_EQ(mouse_calls[0].x, 312);
    EXPECT_EQ(mouse_calls[0].y, 96);
    EXPECT_EQ(mouse_calls[1].cond, 0x03);
    uint16_t b, x, y;
    // The state follows the last report, at row 1 and column 2, with its button still down.
    int33_state(&b, &x, &y);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 8);
    int33_reset();
    EXPECT_FALSE(m.dev.mousereporting);
}

TEST(PcMouse, NoPointerMeansNoDriver) {
    // Built by hand, since this device must have no mouse.
    MemoryDevice dev(0, false);
    pc_attach(&dev);
    pc_reset();
    EXPECT_EQ(int33_reset(), 0);
    int33_hide();
    // The hide count goes up even though no driver answered.
    EXPECT_EQ(pc.mousehide, 1);
    // The device is local to this test, so the PC must let go of it before it is destroyed.
    pc_attach(nullptr);
}

// ---- a terminal that went away --------------------------------------------

int gone_calls = 0;
void count_gone() { ++gone_calls; }

TEST(PcGone, TheOwnersHandlerDecidesAtEveryKeyCheck) {
    TestMachine m;
    gone_calls = 0;
    pc_set_gone_handler(count_gone);
    EXPECT_FALSE(bios_key_waiting());
    EXPECT_EQ(gone_calls, 0) << "not gone yet";
    m.dev.key_at(0, 0x1E61);
    m.dev.isgone = true;
    EXPECT_TRUE(bios_key_waiting()) << "what came before the end is still read";
    // The handler returns, so the program goes on. Each key check calls it once, and the read
    // below makes a check of its own, which brings the count to 2.
    EXPECT_EQ(gone_calls, 1);
    EXPECT_EQ(bios_read_key(), 0x1E61);
    EXPECT_EQ(gone_calls, 2);
    // The handler is not tied to this machine, so it is taken out before another test runs.
    pc_set_gone_handler(nullptr);
}

// What a wait that ends the process left behind, seen from its exit.
MemoryDevice* gone_dev = nullptr;
void say_left() { std::fprintf(stderr, "; left %d", gone_dev ? gone_dev->leaves : -1); }

// A program that goes on waiting for a terminal that is gone: the key check
// goes on (what was typed ahead is read, and costs nothing), each wait that
// would sleep returns at once, and the one after PC_GONE_WAITS of them ends
// the process with 129, the terminal given back first. Waits while the
// device was there count nothing; a handler changes nothing of it.
TEST(PcGoneDeathTest, TheWaitAfterTheLastLetThroughEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        bool handler;
        void (*wait)();
    } cases[] = {
        {"key reads, no handler", false, [] { bios_read_key(); }},
        {"tick waits, a handler", true, [] { pc_wait_until_tick(pc_ticks() + 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                TestMachine m;
                if (c.handler) pc_set_gone_handler(count_gone);
                bios_set_page(1);  // the program's screen entered
                for (int i = 0; i < 2 * PC_GONE_WAITS; ++i) pc_wait_until_tick(pc_ticks() + 1);
                m.dev.key_at(m.dev.clock, 0x1E61);
                m.dev.isgone = true;
                if (bios_read_key() != 0x1E61) std::_Exit(2);
                int64_t before = m.dev.clock;
                for (int i = 0; i < PC_GONE_WAITS; ++i) c.wait();
                if (m.dev.clock != before) std::_Exit(3);  // one slept
                gone_dev = &m.dev;
                std::atexit(say_left);
                std::fprintf(stderr, "let through");
                c.wait();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(PC_GONE_STATUS), "let through; left 1");
    }
}

}  // namespace
