// The library's random generator: one 32-bit state stepped by the game's own
// generator (next_random). The game draws from it once per (re)start.
#include "game/game.h"
#include "shell/shell.h"

using namespace velm;

namespace {
uint32_t random_state = 0;
}

void seed_random(uint16_t seed) {
    random_state = seed;
}

int16_t draw_random() {
    return next_random(&random_state);
}
