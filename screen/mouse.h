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

// Called by the driver for every move and button change; queues at most one
// event and merges moves into the waiting move event.
void mouse_event_handler(uint16_t cond, uint16_t buttons, uint16_t x, uint16_t y);

}  // namespace velm
