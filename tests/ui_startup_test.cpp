// Taking over and giving back the screen, cursor, blinking and mouse, the
// standard windows and the bell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen/mouse.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "tests/support/machine.h"
#include "ui/alloc.h"
#include "ui/check.h"
#include "ui/window.h"

using namespace velm;

namespace {

// The user's screen: a line of text in a colour, the cursor after it.
void draw_users_screen(uint8_t* page) {
    const char* text = "user@host:~$ ls";
    for (int i = 0; text[i]; ++i) {
        // Each cell takes two bytes, the character and then its attribute, so column i of row 3
        // starts at byte 2 * (3 * 80 + i): the first letter goes to byte 480 and its colour to
        // byte 481.
        page[2 * (3 * 80 + i)] = static_cast<uint8_t>(text[i]);
        page[2 * (3 * 80 + i) + 1] = 0x1E;
    }
    // The last cell of the 80 by 25 screen, bytes 3998 and 3999. Only the character is written;
    // the attribute keeps what the page held.
    page[2 * (24 * 80 + 79)] = '#';
}

// A copy, not a view: a snapshot taken before ui_start keeps its bytes whatever is drawn on the
// page afterwards, so the two can be compared at the end.
std::vector<uint8_t> page_bytes(const uint8_t* p) { return std::vector<uint8_t>(p, p + PC_PAGESIZE); }

// One set of start options with what it must give. The desktop is an inclusive rectangle: a menu
// bar takes row 0 from it and a status bar row 24, so with both it runs from row 1 to row 23. The
// background takes nothing.
struct StandardCase {
    const char* name;
    uint16_t options;
    Rect desktop;
    bool background, menubar, statusbar;
};

TEST(UiStart, DesktopAndStandardWindows) {
    const StandardCase cases[] = {
        {"none", 0, {0, 0, 24, 79}, false, false, false},
        {"background", UI_BACKGROUND, {0, 0, 24, 79}, true, false, false},
        {"menu bar", UI_MENUBAR, {1, 0, 24, 79}, false, true, false},
        {"status bar", UI_STATUSBAR, {0, 0, 23, 79}, false, false, true},
        {"menu and status bar", UI_MENUBAR | UI_STATUSBAR, {1, 0, 23, 79}, false, true, true},
        {"all three", UI_BACKGROUND | UI_MENUBAR | UI_STATUSBAR, {1, 0, 23, 79}, true, true, true},
    };
    for (const StandardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own machine, which lives until the end of the loop body, so the stop
        // below still runs on it.
        TestMachine m;
        video_reset();
        ASSERT_EQ(ui_start(c.options), 0);
        EXPECT_TRUE(equal_rect(ui.desktop, c.desktop))
            << ui.desktop.top << "," << ui.desktop.left << "," << ui.desktop.bottom << "," << ui.desktop.right;
        EXPECT_EQ(ui.screen_cols, 80);
        EXPECT_EQ(ui.screen_rows, 25);
        EXPECT_EQ(ui.queue_size, 100);
        EXPECT_NE(ui.event_queue, nullptr);
        struct Want {
            Window* w;
            bool present;
            uint16_t idclass;
            int16_t id;
            Rect r;
        };
        const Want wants[] = {
            {ui.background_window, c.background, CLASS_BACKGROUND, 50, {0, 0, 24, 79}},
            {ui.menubar_window, c.menubar, CLASS_MENUBAR, 51, {0, 0, 0, 79}},
            {ui.statusbar_window, c.statusbar, CLASS_STATUSBAR, 52, {24, 0, 24, 79}},
        };
        // Follows the window list through the table. An absent window is skipped without moving
        // on: with the menu bar and the status bar, the head must be the menu bar, its next the
        // status bar, and the next after that null.
        Window* expect_next = ui.window_list;  // created in this order
        for (const Want& w : wants) {
            if (!w.present) {
                EXPECT_EQ(w.w, nullptr) << w.id;
                continue;
            }
            ASSERT_NE(w.w, nullptr) << w.id;
            EXPECT_EQ(w.w, expect_next);
            expect_next = w.w->next;
            EXPECT_EQ(w.w->idclass, w.idclass);
            EXPECT_EQ(w.w->idwin, w.id);
            EXPECT_EQ(w.w->idgroup, -1);
            EXPECT_EQ(w.w->style, 0);
            EXPECT_EQ(w.w->flags, 0);
            EXPECT_EQ(w.w->parent, nullptr);
            EXPECT_STREQ(w.w->text, "");
            // Room for the terminator of the empty text.
            EXPECT_EQ(w.w->textsize, 1);
            EXPECT_TRUE(equal_rect(w.w->rectwin, w.r));
            EXPECT_EQ(w.w->msghandler, class_handlers[w.idclass]);
        }
        // The list must end after the last expected window; anything else linked in would show
        // here.
        EXPECT_EQ(expect_next, nullptr);
        EXPECT_EQ(ui_check_invariants(), nullptr);
        EXPECT_EQ(ui_stop(), 0);
        EXPECT_EQ(ui.window_list, nullptr);
        EXPECT_EQ(ui.event_queue, nullptr);
    }
}

TEST(UiStart, BackgroundIsPaintedAtOnce) {
    TestMachine m;
    video_reset();
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    // No event is dispatched between the start and this loop, so the colours must have been
    // written within ui_start itself. The odd byte of each cell is its attribute.
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) ASSERT_EQ(video_buffer[2 * (row * 80 + col) + 1], 0x37) << row << "," << col;
    ui_stop();
}

TEST(UiStart, ColourAdapterWorksOnTheNextPage) {
    TestMachine m;
    video_reset();
    uint8_t* user = pc_segment(SEG_COLOUR);
    draw_users_screen(user);
    bios_set_cursor_pos(0, 5, 7);
    std::vector<uint8_t> before = page_bytes(user);

    ASSERT_EQ(ui_start(0), 0);
    EXPECT_EQ(bda_byte(BDA_PAGE), 1);
    EXPECT_EQ(ui.saved_page, 0);
    EXPECT_EQ(ui.saved_cursor.row, 5);
    EXPECT_EQ(ui.saved_cursor.col, 7);
    EXPECT_EQ(video_buffer, user + PC_PAGESIZE) << "drawing goes to the new page";
    EXPECT_EQ(page_bytes(user + PC_PAGESIZE), before) << "the new page starts as a copy";
    EXPECT_FALSE(pc.blink) << "bit 7 gives bright backgrounds";
    EXPECT_EQ(ui.mono, 0);
    EXPECT_NE(ui.mouse_present, 0);
    EXPECT_EQ(pc.mousehandler, mouse_event_handler);
    EXPECT_EQ(pc.mousemask, 0xFF);
    EXPECT_EQ(mouse_active, ui.mouse_present);
    pc_show();
    EXPECT_TRUE(m.dev.entered);
    // The device holds just the 4000 bytes of the visible cells, so only that much of the page
    // snapshot is compared.
    EXPECT_EQ(m.dev.cells, std::vector<uint8_t>(before.begin(), before.begin() + 80 * 25 * 2))
        << "the screen shown before the first paint is the user's";
    EXPECT_GE(m.dev.currow, 25) << "cursor parked below the screen";

    // The program draws all over its page.
    std::memset(video_buffer, 0x4F, 80 * 25 * 2);
    set_cursor_style(0x80);
    ASSERT_EQ(ui_stop(), 0);
    EXPECT_EQ(bda_byte(BDA_PAGE), 0);
    EXPECT_FALSE(m.dev.entered) << "back on the user's screen";
    EXPECT_EQ(page_bytes(user), before) << "the user's page was never touched";
    // Start values that differ from the expected 5 and 7, so a call that writes nothing cannot
    // pass.
    uint8_t row = 0, col = 0;
    bios_get_cursor(0, &row, &col);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 7);
    // The start line is in the high byte and the end line in the low one: 14 and 15 give 0x0E0F.
    EXPECT_EQ(bda_word(BDA_CURSHAPE), (14 << 8) | 15) << "underline cursor";
    EXPECT_TRUE(pc.blink);
    EXPECT_EQ(pc.mousehandler, nullptr);
    EXPECT_FALSE(m.dev.mousereporting);
}

TEST(UiStart, NoMouseOption) {
    TestMachine m;
    video_reset();
    ASSERT_EQ(ui_start(UI_NOMOUSE), 0);
    EXPECT_EQ(ui.mouse_present, 0);
    EXPECT_EQ(mouse_active, 0);
    EXPECT_EQ(pc.mousehandler, nullptr);
    ui_stop();
}

// With a single page the program draws over the user's screen, so there is no untouched page to
// return to and the stop leaves blanks instead.
TEST(UiStart, MonochromeAdapterClearsTheScreenAtTheEnd) {
    TestMachine m(true);
    video_reset();
    uint8_t* screen = pc_segment(SEG_MONO);
    draw_users_screen(screen);
    bios_set_cursor_pos(0, 5, 7);
    uint8_t modectl = bda_byte(BDA_MODECTL);
    // The blink bit must be set beforehand, or the port check after the start would hold even if
    // nothing had been switched off.
    ASSERT_NE(modectl & MODECTL_BLINK, 0);

    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    EXPECT_EQ(ui.mono, 1);
    EXPECT_EQ(bda_byte(BDA_PAGE), 0) << "one page only";
    EXPECT_EQ(video_buffer, screen);
    EXPECT_EQ(pc.port3b8, modectl & ~MODECTL_BLINK) << "blinking off at the port";
    EXPECT_EQ(ui.background_window->style, 2);
    EXPECT_EQ(screen[1], 0x0F) << "monochrome background colours";

    ASSERT_EQ(ui_stop(), 0);
    EXPECT_EQ(pc.port3b8, bda_byte(BDA_MODECTL)) << "the BIOS's copy written back";
    for (int i = 0; i < 80 * 25; ++i) {
        ASSERT_EQ(screen[2 * i], ' ') << "cell " << i;
        ASSERT_EQ(screen[2 * i + 1], 0x07) << "cell " << i;
    }
    // Not zero, because zero is the expected answer for both.
    uint8_t row = 9, col = 9;
    bios_get_cursor(0, &row, &col);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
}

TEST(UiStart, PageSwitchTheAdapterIgnoresClearsAtTheEnd) {
    TestMachine m;
    video_reset();
    set_bda_byte(BDA_PAGE, 7);  // the last page: there is no next one
    // The page number and the page's start offset are set together, so that the BIOS data agree on
    // which page is shown.
    set_bda_word(BDA_PAGESTART, 7 * PC_PAGESIZE);
    uint8_t* user = pc_segment(SEG_COLOUR) + 7 * PC_PAGESIZE;
    draw_users_screen(user);
    ASSERT_EQ(ui_start(0), 0);
    // The page number stays at 7 and drawing goes straight to the user's page, so the stop has to
    // clear it as on the one-page adapter.
    EXPECT_EQ(bda_byte(BDA_PAGE), 7);
    EXPECT_EQ(video_buffer, user);
    ui_stop();
    // The first cell of the line drawn on row 3, which held a letter in colour 0x1E.
    EXPECT_EQ(user[2 * (3 * 80)], ' ');
    EXPECT_EQ(user[2 * (3 * 80) + 1], 0x07);
}

TEST(UiStart, OutOfMemory) {
    {
        TestMachine m;
        video_reset();
        // The budget counts the allocations that may still succeed; with 0 the very first one, for
        // the queue, fails. It is a global that a start and a stop leave in force, so it is put
        // back to -1, no limit, right after the call.
        ui_alloc_budget = 0;
        EXPECT_EQ(ui_start(UI_BACKGROUND), -1) << "no queue";
        ui_alloc_budget = -1;
        EXPECT_EQ(ui.window_list, nullptr);
        // Stopping is also allowed after a start that returned -1.
        ui_stop();
    }
    {
        TestMachine m;
        video_reset();
        // The queue, the background window and its text use up the three, and the fourth request
        // fails. The result is then 1, not -1, and the status bar is not created either, as the
        // null next below shows.
        ui_alloc_budget = 3;  // the queue and the background, not the menu bar
        EXPECT_EQ(ui_start(UI_BACKGROUND | UI_MENUBAR | UI_STATUSBAR), 1);
        ui_alloc_budget = -1;
        EXPECT_NE(ui.background_window, nullptr) << "what was created stays";
        EXPECT_EQ(ui.menubar_window, nullptr);
        EXPECT_EQ(ui.window_list, ui.background_window);
        EXPECT_EQ(ui.background_window->next, nullptr);
        EXPECT_EQ(ui_stop(), 0);
        EXPECT_EQ(ui.window_list, nullptr);
    }
}

TEST(UiStop, FreesEverythingAlsoADialogNeverClosed) {
    TestMachine m;
    video_reset();
    int32_t before = ui_alloc_live;
    ASSERT_EQ(ui_start(UI_BACKGROUND | UI_STATUSBAR), 0);
    static const WindowTemplate dialog[] = {
        {5, 10, 6, 30, "", -1, CLASS_USER, 1, -1, 0, 0, 0, 0, nullptr},
        {1, 1, 1, 10, "child", -1, CLASS_USER, 2, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {0, 0, 0, 0, nullptr, 0, CLASS_NULL, 0, 0, 0, 0, 0, 0, nullptr},
    };
    Window* top = create_from_template(dialog);
    ASSERT_NE(top, nullptr);
    // The saved cells under the dialog are one more block for the stop to free; without them the
    // count at the end would prove less.
    ASSERT_NE(top->saveunder, nullptr);
    ui_stop();
    EXPECT_EQ(ui_alloc_live, before);
}

// The bell rings on the device, never on standard output (which may be a
// file the program prints its result to).
TEST(Beep, RingsTheDeviceNotStandardOutput) {
    TestMachine m;
    testing::internal::CaptureStdout();
    beep();
    beep();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(m.dev.bells, 2);
}

// What outlives a stop and a start, and the post the mouse handler is given.
TEST(UiReset, ClearsWhatOutlivesAStartAndHandsTheMousePost) {
    TestMachine m;
    video_reset();
    int32_t before = ui_alloc_live;
    // Only its address matters: it is never linked into the window list. It lives on the stack, so
    // the globals pointing to it must be cleared before the test returns, which ui_reset does.
    Window fake{};
    focus_cache = &fake;
    capture = &fake;
    timer_last = 500;
    wake_each_tick = true;
    wake_at(1234);
    ui_alloc_budget = 7;
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0) << "a start keeps them";
    EXPECT_EQ(capture, &fake);
    EXPECT_EQ(timer_last, 500);
    EXPECT_TRUE(wake_each_tick);
    EXPECT_EQ(ui_alloc_budget, 4) << "the queue, the background and its text took three";
    ui_stop();
    // Set again, so that the null checks below depend on ui_reset alone and not on what the start
    // and the stop did to these two.
    focus_cache = &fake;
    capture = &fake;

    // One block kept alive across the reset, which must leave the live count at one above the
    // start and still allow the block to be freed.
    void* held = ui_alloc(8);
    // With the post taken away first, the press further down can reach the queue only if ui_reset
    // gave it back.
    mouse_set_post(nullptr);
    ui_reset();
    EXPECT_EQ(focus_cache, nullptr);
    EXPECT_EQ(capture, nullptr);
    EXPECT_EQ(get_capture(), nullptr);
    EXPECT_EQ(timer_last, 0);
    EXPECT_FALSE(wake_each_tick);
    EXPECT_FALSE(ui.lasting.wakesaid);
    EXPECT_EQ(ui_alloc_budget, -1);
    EXPECT_EQ(ui_alloc_live, before + 1) << "what is still out there stays counted";
    ui_free(held);
    EXPECT_EQ(ui.event_queue, nullptr);

    // The handler reaches a queue only through the post ui_reset handed it.
    std::vector<Event> queue(4);
    // The queue is lent by a local vector, with room for four events.
    ui.event_queue = queue.data();
    ui.queue_size = 4;
    // A left button press. The position is in pixels, the column before the row, eight to a cell:
    // 56 gives column 7 and 24 gives row 3.
    mouse_event_handler(0x02, 1, 8 * 7, 8 * 3);
    ASSERT_EQ(ui.queue_write, 1);
    EXPECT_EQ(queue[0].msg, MSG_LBUTTONDOWN);
    EXPECT_EQ(point_row(queue[0].lparam), 3);
    EXPECT_EQ(point_col(queue[0].lparam), 7);
    mouse_set_post(nullptr);
    mouse_event_handler(0x02, 1, 8 * 7, 8 * 3);
    EXPECT_EQ(ui.queue_write, 1) << "no post, nothing queued";
    // Drops the pointer to the vector's storage without freeing it, before the vector goes. The
    // reset after it hands the post back, which was set to null above and would otherwise stay so
    // for later tests.
    ui = UiState{};
    ui_reset();
}

}  // namespace
