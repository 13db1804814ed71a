// Inside the window system: following a new size of the terminal.
#pragma once

namespace velm {

// When the display's size changed (UI_TERMSIZE), the screen takes it: the
// standard windows keep to the new edges, save-unders taken at the old
// size are dropped (closing a dialog then paints everything again), the
// program's top windows hear MSG_RESIZE and the whole screen is painted
// again. Returns whether a change was waiting; poll_input calls it.
bool follow_resize();

// What must be seen by default, anew from the windows where they stand now
// (a resize moved them); in wintree.cpp beside the growing of it.
void cover_windows();

}  // namespace velm
