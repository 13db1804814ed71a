// The invariants: the window list is a proper doubly linked list (head's
// prev null, prev and next mirror, no cycle); every parent is in the list
// before its child; the capture and focus_cache are null or live windows,
// and so is every program timer's;
// the queue indexes lie in 0..queue_size-1; pending_move is null or points
// at a queued MSG_MOUSEMOVE slot between read and write.
#include "ui/check.h"

#include <cstddef>
#include <vector>

#include "ui/window.h"

namespace velm {

namespace {

constexpr size_t MAX_WINDOWS = 100000;  // beyond this the list has a cycle

bool contains(const std::vector<const Window*>& list, const Window* w) {
    for (const Window* x : list)
        if (x == w) return true;
    return false;
}

}  // namespace

const char* ui_check_invariants() {
    std::vector<const Window*> seen;
    const Window* prev = nullptr;
    for (const Window* w = ui.window_list; w; w = w->next) {
        if (seen.size() >= MAX_WINDOWS) return "window list does not end (cycle)";
        if (w->prev != prev) return prev ? "window prev does not mirror the previous window's next"
                                         : "head of the window list has a prev";
        if (w->parent && !contains(seen, w->parent)) return "window's parent is not earlier in the list";
        if (!w->text) return "live window without a text buffer";
        if (!is_window(w)) return "a freed window is in the list";
        seen.push_back(w);
        prev = w;
    }
    if (ui.lasting.capture && !contains(seen, ui.lasting.capture)) return "capture window is not in the list";
    if (ui.lasting.focuscache && !contains(seen, ui.lasting.focuscache)) return "focus_cache is not in the list";
    for (const WindowTimer& t : ui.timers)
        if (t.window && !contains(seen, t.window)) return "a timer's window is not in the list";
    if (ui.event_queue) {
        if (ui.queue_size <= 0) return "queue size is not positive";
        if (ui.queue_read < 0 || ui.queue_read >= ui.queue_size) return "queue_read out of range";
        if (ui.queue_write < 0 || ui.queue_write >= ui.queue_size) return "queue_write out of range";
        if (ui.pending_move) {
            long slot = ui.pending_move - ui.event_queue;
            if (slot < 0 || slot >= ui.queue_size) return "pending_move outside the queue";
            long queued = (ui.queue_write - ui.queue_read + ui.queue_size) % ui.queue_size;
            long pos = (slot - ui.queue_read + ui.queue_size) % ui.queue_size;
            if (pos >= queued) return "pending_move points at a slot not in the queue";
            if (ui.pending_move->msg != MSG_MOUSEMOVE) return "pending_move points at an event that is no move";
        }
    } else if (ui.pending_move) {
        return "pending_move set without a queue";
    }
    return nullptr;
}

}  // namespace velm
