// The rectangle and the point in character cells, and the helpers on them.
// Rectangles have both corners inclusive; a point packs into 32 bits with
// the row in the low word, the way events carry it.
#pragma once
#include <cstdint>

namespace velm {

struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

struct Point {
    int16_t row;
    int16_t col;
};

constexpr int32_t make_point(int16_t row, int16_t col) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(row)) |
                                (static_cast<uint32_t>(static_cast<uint16_t>(col)) << 16));
}
constexpr int16_t point_row(int32_t p) { return static_cast<int16_t>(static_cast<uint32_t>(p) & 0xFFFF); }
constexpr int16_t point_col(int32_t p) { return static_cast<int16_t>(static_cast<uint32_t>(p) >> 16); }

int16_t point_in_rect(int32_t point, const Rect& rect);
int16_t point_in_rect(Point point, const Rect& rect);
void offset_rect(Rect* rect, int16_t dcol, int16_t drow);
void inflate_rect(Rect* rect, int16_t dcol, int16_t drow);
void set_rect(Rect* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
int16_t equal_rect(const Rect& a, const Rect& b);
void clamp_rect(Rect* rect, const Rect& bounds);

}  // namespace velm
