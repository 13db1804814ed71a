// The mouse driver interface and the handler the driver calls.
#pragma once
#include <cstdint>

namespace velm {

int16_t mouse_reset();
void mouse_show();
void mouse_hide();
void mouse_state(int16_t* buttons, int16_t* row, int16_t* col);
void mouse_move_to(int16_t row, int16_t col);
void mouse_set_handler(uint16_t mask, void (*handler)(uint16_t cond, uint16_t buttons, uint16_t x, uint16_t y));

// Where mouse_event_handler puts what it hears: the driver's condition bits
// (0x01 moved, 0x02/0x04 left down/up, 0x08/0x10 right, 0x20/0x40 middle),
// the buttons held and the cell. The window system hands its post over when
// it installs the handler. It runs while the PC pulls input, so it must
// neither check keys nor wait, and must touch nothing but its queue.
using MousePost = void (*)(uint16_t cond, uint16_t buttons, int16_t row, int16_t col);
void mouse_set_post(MousePost post);

// Called by the driver for every move and button change; hands the report
// to the post.
void mouse_event_handler(uint16_t cond, uint16_t buttons, uint16_t x, uint16_t y);

}  // namespace velm
