// A consistency check of the window system's state for tests: call it after
// dispatches; it returns null when every invariant holds, else a short
// description of the first one broken.
#pragma once

namespace velm {

const char* ui_check_invariants();

}  // namespace velm
