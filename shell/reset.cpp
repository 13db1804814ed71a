// One reset for the whole program: the library's, the game's records and
// the shell's own state, as a fresh process has them. A test runs the
// program many times in one process; each run starts from this.
#include "game/game.h"
#include "shell/shell.h"

using namespace velm;

void qz_reset(bool mono) {
    velm_reset(mono);
    game_reset();
    reset_options();
    seed_random(0);
    run_failure = nullptr;
}
