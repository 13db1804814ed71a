// The routine the mouse driver calls for every move and button change. Each
// call queues at most one event straight into the window system's queue; a
// move overwrites the move that still waits there, so at most one move event
// is ever queued and it always holds the latest position.
//
// Why no lock: the emulated driver calls this only from the main flow, while
// the PC pulls input during a key check or a wait. post_event and take_event
// never check keys or wait halfway through, so a run of this handler cannot
// fall inside one of theirs, nor they inside it: each is indivisible with
// respect to the others by construction.
#include "screen/mouse.h"

#include "ui/window.h"

namespace velm {

namespace {

struct CondMessage {
    uint16_t cond;
    int16_t msg;
};

// First match wins. Middle release is tested before middle press.
constexpr CondMessage cond_messages[] = {
    {MOUSE_COND_MOVE, MSG_MOUSEMOVE},          {MOUSE_COND_LEFT_DOWN, MSG_LBUTTONDOWN},
    {MOUSE_COND_LEFT_UP, MSG_LBUTTONUP},       {MOUSE_COND_RIGHT_DOWN, MSG_RBUTTONDOWN},
    {MOUSE_COND_RIGHT_UP, MSG_RBUTTONUP},      {MOUSE_COND_MIDDLE_UP, MSG_MBUTTONUP},
    {MOUSE_COND_MIDDLE_DOWN, MSG_MBUTTONDOWN},
};

}  // namespace

void mouse_event_handler(uint16_t cond, uint16_t buttons, uint16_t x, uint16_t y) {
    // Installed before the queue exists, or after it is gone: nowhere to put it.
    if (!ui.event_queue || ui.queue_size <= 0) return;
    if (ui.queue_write < 0 || ui.queue_write >= ui.queue_size) return;  // never write off the queue
    int16_t msg = 0;
    for (const CondMessage& cm : cond_messages) {
        if (cond & cm.cond) {
            msg = cm.msg;
            break;
        }
    }
    if (msg == 0) return;

    Event e{};
    e.window = nullptr;
    e.msg = msg;
    e.wparam = static_cast<int16_t>(buttons);
    e.lparam = make_point(static_cast<int16_t>(y / MOUSE_CELL_PIXELS), static_cast<int16_t>(x / MOUSE_CELL_PIXELS));
    e.other = nullptr;

    if (msg == MSG_MOUSEMOVE && ui.pending_move) {
        *ui.pending_move = e;
        return;
    }
    int16_t next = static_cast<int16_t>((ui.queue_write + 1) % ui.queue_size);
    if (next == ui.queue_read) return;  // full: dropped without a word
    Event* slot = &ui.event_queue[ui.queue_write];
    *slot = e;
    if (msg == MSG_MOUSEMOVE) ui.pending_move = slot;
    ui.queue_write = next;
}

}  // namespace velm
