// The mouse driver interface and the handler the driver calls.
#pragma once
#include <cstdint>

namespace velm {

// The driver counts pixels, eight to a cell each way.
constexpr uint16_t MOUSE_CELL_PIXELS = 8;

// Condition bits: what happened, as the driver tells its handler (and as
// the handler's mask selects).
constexpr uint16_t MOUSE_COND_MOVE = 0x01;
constexpr uint16_t MOUSE_COND_LEFT_DOWN = 0x02;
constexpr uint16_t MOUSE_COND_LEFT_UP = 0x04;
constexpr uint16_t MOUSE_COND_RIGHT_DOWN = 0x08;
constexpr uint16_t MOUSE_COND_RIGHT_UP = 0x10;
constexpr uint16_t MOUSE_COND_MIDDLE_DOWN = 0x20;
constexpr uint16_t MOUSE_COND_MIDDLE_UP = 0x40;
// A wheel notch, with the signed count of notches in the high byte of the
// buttons word (-1 up, away from the user; 1 down), as wheel drivers report.
constexpr uint16_t MOUSE_COND_WHEEL = 0x80;
constexpr uint16_t MOUSE_COND_ALL = 0xFF;

// Button bits: the buttons held, in the handler's buttons and the wparam of
// the mouse messages.
constexpr uint16_t MOUSE_BUTTON_LEFT = 0x01;
constexpr uint16_t MOUSE_BUTTON_RIGHT = 0x02;
constexpr uint16_t MOUSE_BUTTON_MIDDLE = 0x04;

int16_t mouse_reset();
void mouse_show();
void mouse_hide();
void mouse_state(int16_t* buttons, int16_t* row, int16_t* col);
void mouse_move_to(int16_t row, int16_t col);
void mouse_set_handler(uint16_t mask, void (*handler)(uint16_t cond, uint16_t buttons, uint16_t x, uint16_t y));

// Where mouse_event_handler puts what it hears: the driver's condition bits
// (0x01 moved, 0x02/0x04 left down/up, 0x08/0x10 right, 0x20/0x40 middle,
// 0x80 the wheel),
// the buttons held and the cell. The window system hands its post over when
// it installs the handler. It runs while the PC pulls input, so it must
// neither check keys nor wait, and must touch nothing but its queue.
using MousePost = void (*)(uint16_t cond, uint16_t buttons, int16_t row, int16_t col);
void mouse_set_post(MousePost post);

// Called by the driver for every move and button change; hands the report
// to the post.
void mouse_event_handler(uint16_t cond, uint16_t buttons, uint16_t x, uint16_t y);

}  // namespace velm
