// The program run once its device is attached: the command line, then the
// window system, the random seed, the start-up window, the game and the
// shut-down. Returns the exit status instead of ending the process, so the
// whole run can be played against the memory device.
#include "game/game.h"
#include "screen/video.h"
#include "shell/shell.h"

using namespace velm;

const char* run_failure = nullptr;

int run_game() {
    run_failure = nullptr;
    if (ui_start(UI_BACKGROUND) != 0) {
        ui_stop();
        run_failure = "the window system cannot start";
        return 1;
    }
    // Outside the game's window and its shadow there is only the background,
    // so a terminal of 80 x 24, or tmux's 80 x 23, is enough.
    const WindowTemplate& w = game_template[0];
    set_needed_rect(Rect{w.top, w.left, static_cast<int16_t>(w.top + w.height - 1),
                         static_cast<int16_t>(w.left + w.width - 1)});
    seed_random(static_cast<uint16_t>(now_ms() & 0xFFFF));
    show_splash();
    play_game(GameSetup{mouse_mode != 0, qz_about_box_text, draw_random});
    ui_stop();
    return 0;
}

int run_qz(int argc, char** argv) {
    set_option_letters(qz_option_letters);
    parse_options(argc, argv);
    return run_game();
}
