// The mouse driver interface: thin wrappers over the emulated driver's
// services. Positions cross this boundary in cells; the driver counts pixels
// of a 640 x 200 virtual screen, eight per cell each way. Without a driver
// every wrapper is harmless (the driver itself ignores the calls).
#include "screen/mouse.h"

#include "screen/pc.h"

namespace velm {

int16_t mouse_reset() {
    // The driver answers FFFFh when present, 0 when not; pass it on as it is.
    return static_cast<int16_t>(int33_reset());
}

void mouse_show() { int33_show(); }

void mouse_hide() { int33_hide(); }

void mouse_state(int16_t* buttons, int16_t* row, int16_t* col) {
    uint16_t b = 0, x = 0, y = 0;
    int33_state(&b, &x, &y);
    if (buttons) *buttons = static_cast<int16_t>(b);
    if (row) *row = static_cast<int16_t>(y / MOUSE_CELL_PIXELS);
    if (col) *col = static_cast<int16_t>(x / MOUSE_CELL_PIXELS);
}

void mouse_move_to(int16_t row, int16_t col) {
    int33_move(static_cast<uint16_t>(static_cast<uint16_t>(col) * MOUSE_CELL_PIXELS),
               static_cast<uint16_t>(static_cast<uint16_t>(row) * MOUSE_CELL_PIXELS));
}

void mouse_set_handler(uint16_t mask, void (*handler)(uint16_t cond, uint16_t buttons, uint16_t x, uint16_t y)) {
    int33_set_handler(mask, handler);
}

}  // namespace velm
