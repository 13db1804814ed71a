// The rectangle helpers; see rect.h.
#include "screen/rect.h"

namespace velm {

// Unsigned comparisons: a negative coordinate is never inside.
int16_t point_in_rect(int32_t point, const Rect& rect) {
    uint16_t row = static_cast<uint16_t>(point_row(point));
    uint16_t col = static_cast<uint16_t>(point_col(point));
    return row >= static_cast<uint16_t>(rect.top) && row <= static_cast<uint16_t>(rect.bottom) &&
           col >= static_cast<uint16_t>(rect.left) && col <= static_cast<uint16_t>(rect.right);
}

int16_t point_in_rect(Point point, const Rect& rect) { return point_in_rect(make_point(point.row, point.col), rect); }

void offset_rect(Rect* rect, int16_t dcol, int16_t drow) {
    rect->left = static_cast<int16_t>(rect->left + dcol);
    rect->right = static_cast<int16_t>(rect->right + dcol);
    rect->top = static_cast<int16_t>(rect->top + drow);
    rect->bottom = static_cast<int16_t>(rect->bottom + drow);
}

void inflate_rect(Rect* rect, int16_t dcol, int16_t drow) {
    rect->top = static_cast<int16_t>(rect->top - drow);
    rect->bottom = static_cast<int16_t>(rect->bottom + drow);
    rect->left = static_cast<int16_t>(rect->left - dcol);
    rect->right = static_cast<int16_t>(rect->right + dcol);
}

void set_rect(Rect* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    rect->top = top;
    rect->left = left;
    rect->bottom = bottom;
    rect->right = right;
}

int16_t equal_rect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The right and bottom edges win over the left and top ones, so a rectangle
// larger than its bounds ends up flush with their right and bottom.
void clamp_rect(Rect* rect, const Rect& bounds) {
    int16_t dcol = 0, drow = 0;
    if (rect->left < bounds.left) dcol = static_cast<int16_t>(bounds.left - rect->left);
    if (rect->top < bounds.top) drow = static_cast<int16_t>(bounds.top - rect->top);
    if (rect->right > bounds.right) dcol = static_cast<int16_t>(bounds.right - rect->right);
    if (rect->bottom > bounds.bottom) drow = static_cast<int16_t>(bounds.bottom - rect->bottom);
    offset_rect(rect, dcol, drow);
}

}  // namespace velm
