// The rectangle in character cells, both corners inclusive.
#pragma once
#include <cstdint>

namespace velm {

struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

}  // namespace velm
