// The routine the mouse driver calls for every move and button change. Each
// call hands the report, in cells, to the post the window system gave it;
// the post queues at most one event and merges a move into the move that
// still waits in its queue, so at most one move event is ever queued and it
// always holds the latest position.
//
// Why no lock: the emulated driver calls this only from the main flow, while
// the PC pulls input during a key check or a wait. The post and the queue's
// other updates never check keys or wait halfway through, so a run of this
// handler cannot fall inside one of theirs, nor they inside it: each is
// indivisible with respect to the others by construction.
#include "screen/mouse.h"

namespace velm {

namespace {

MousePost mouse_post = nullptr;

}  // namespace

void mouse_set_post(MousePost post) { mouse_post = post; }

void mouse_event_handler(uint16_t cond, uint16_t buttons, uint16_t x, uint16_t y) {
    // Installed before the window system handed its post: nowhere to put it.
    if (!mouse_post) return;
    mouse_post(cond, buttons, static_cast<int16_t>(y / MOUSE_CELL_PIXELS), static_cast<int16_t>(x / MOUSE_CELL_PIXELS));
}

}  // namespace velm
