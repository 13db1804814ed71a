// Inside the window system: keeping the event queue free of windows that
// no longer exist.
#pragma once
#include "window.h"

namespace velm {

// Takes every queued event addressed to w out of the queue (keeping the
// order of the rest and pending_move on its event) and clears other where
// it names w. destroy_window calls it before w's memory goes, so a deferred
// repaint or click left behind by a closed dialog is never delivered to
// freed memory.
void forget_window_events(const Window* w);
// Ends every program timer of w.
void forget_window_timers(const Window* w);

}  // namespace velm
