// PLACEHOLDER: replaced by the real class code.
#include "ui/controls/controls.h"

int16_t listbox_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
