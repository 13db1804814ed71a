// Between the list box and a scroll bar that holds it.
#pragma once
#include "controls.h"

namespace velm {

// The range a bar shows for a list, in items: 0 to the last top, the top,
// and 1 when every item fits; {0, 0, 0, 1} for no window.
ScrollState list_scroll_state(const Window* list);

}  // namespace velm
