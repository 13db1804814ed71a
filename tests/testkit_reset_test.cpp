// One reset for all the library holds for the process (velm_reset, which
// every TestMachine starts from) and one for the whole program (qz_reset):
// whatever a test before left behind, what comes after starts as a fresh
// process does.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "game/game.h"
#include "screen/cp437.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "shell/shell.h"
#include "testkit/testkit.h"
#include "ui/alloc.h"
#include "ui/window.h"

using namespace velm;

namespace {

// A raw copy of the whole structure, padding included, so a field added to Pc later is compared
// without a change here.
std::vector<uint8_t> pc_bytes() {
    std::vector<uint8_t> b(sizeof(Pc));
    std::memcpy(b.data(), &pc, sizeof(Pc));
    return b;
}

// The handler is a plain function without arguments, so its calls are counted in a global.
int gone_heard = 0;
void ignore_gone() { ++gone_heard; }

// All a program can change that outlives a stop of the window system.
void leave_everything_changed(TestMachine& m) {
    // A failed ASSERT in this helper returns from the helper alone; the calling test goes on.
    ASSERT_EQ(ui_start(UI_BACKGROUND | UI_STATUSBAR), 0);
    set_capture(ui.statusbar_window);
    set_focus(ui.background_window);
    ui_stop();
    wake_each_tick = true;
    ui_alloc_budget = 3;
    ui.lasting.gone = true;
    utf8_texts = false;
    pc_set_gone_handler(ignore_gone);
    paste_text(m, "taken");
    // The key check takes in the paste but reports no key, for a paste is none; after it the paste
    // is waiting.
    ASSERT_FALSE(bios_key_waiting());
    ASSERT_TRUE(pc_paste_waiting());
    pc_take_paste();
    // The first paste was taken and this one is not, so the reset finds both a text already handed
    // out and one still waiting.
    paste_text(m, "waiting");
    bios_key_waiting();
    ASSERT_TRUE(pc_paste_waiting());
    press_key(m, KEY_ENTER);
    bios_key_waiting();
    set_bda_byte(BDA_ROWS, 42);
    pc.colourmem[PC_PAGESIZE + 7] = 0x5A;
    VideoState vs{};
    get_video_state(&vs);
    set_screen(&vs, 1);
}

TEST(LibraryReset, EverythingAsAFreshProcessHasIt) {
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        TestMachine m(mono);
        std::vector<uint8_t> fresh = pc_bytes();
        leave_everything_changed(m);
        // Without a difference here the comparison after the reset would prove nothing.
        ASSERT_NE(pc_bytes(), fresh);
        velm_reset(mono);
        // Compared inside EXPECT_TRUE, so a failure prints the message and not two dumps of the
        // whole structure.
        EXPECT_TRUE(pc_bytes() == fresh) << "the PC at power-on, every byte";
        EXPECT_FALSE(pc_paste_waiting());
        EXPECT_STREQ(pc_pasted_text(), "");
        EXPECT_EQ(video_buffer, nullptr);
        EXPECT_EQ(video_rows, 0);
        EXPECT_EQ(video_columns, 0);
        EXPECT_EQ(mouse_active, 0);
        EXPECT_TRUE(utf8_texts);
        EXPECT_EQ(ui.window_list, nullptr);
        EXPECT_EQ(get_capture(), nullptr);
        EXPECT_EQ(focus_cache, nullptr);
        EXPECT_FALSE(wake_each_tick);
        EXPECT_EQ(ui_alloc_budget, -1);
        EXPECT_EQ(ui_gone(), nullptr);
        EXPECT_EQ(ui_alloc_live, 0) << "what the stop freed stays counted as freed";
        // No gone handler: the key check that finds the terminal gone tells nobody.
        gone_heard = 0;
        // The count starts at zero in each pass, then the terminal is made to look gone: a handler
        // that outlived the reset would raise it to 1.
        m.dev.isgone = true;
        bios_key_waiting();
        EXPECT_EQ(gone_heard, 0) << "the handler set before the reset";
        m.dev.isgone = false;
    }
}

TEST(ProgramReset, PlayersOptionsAndGeneratorAsAFreshProcessHasThem) {
    TestMachine m;
    players[0].countdown = 99;
    // The last cell of the second player's board; with the first player's countdown, both records
    // hold something to clear.
    players[1].board[BOARD_ROWS - 1][BOARD_COLS - 1] = 5;
    player_count = 1;
    mouse_mode = 1;
    set_option_letters("Am");
    option_index = 3;
    option_next = "x";
    option_arg = "y";
    // Seeding and then drawing moves the generator off its starting state.
    seed_random(1234);
    draw_random();
    run_failure = "earlier";
    utf8_texts = false;

    qz_reset();
    const std::array<PlayerState, 2> zero{};
    EXPECT_EQ(std::memcmp(&players, &zero, sizeof players), 0) << "both players' records zeroed";
    EXPECT_EQ(player_count, 2);
    EXPECT_EQ(mouse_mode, 0);
    EXPECT_STREQ(option_letters, "");
    EXPECT_EQ(option_index, 1);
    EXPECT_EQ(option_next, nullptr);
    EXPECT_EQ(option_arg, nullptr);
    EXPECT_EQ(run_failure, nullptr);
    EXPECT_TRUE(utf8_texts) << "the library's reset with it";
    // Holds only for the first draw after the reset, since drawing moves the state on.
    EXPECT_EQ(draw_random(), 38) << "the generator from state 0";
}

}  // namespace
