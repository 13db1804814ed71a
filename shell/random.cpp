// The library's random generator: one 32-bit state, a linear congruential
// step, 15-bit results. The game draws from it once per (re)start.
#include "shell/shell.h"

using namespace velm;

namespace {
uint32_t random_state = 0;
}

void seed_random(uint16_t seed) {
    random_state = seed;
}

int16_t draw_random() {
    random_state = random_state * 214013u + 2531011u;
    return static_cast<int16_t>((random_state >> 16) & 0x7FFF);
}
