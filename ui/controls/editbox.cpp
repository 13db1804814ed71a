// PLACEHOLDER: replaced by the real class code.
#include "ui/controls/controls.h"

int16_t editbox_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
int16_t char_accepted(int16_t, uint16_t) { return 0; }
