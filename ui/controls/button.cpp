// PLACEHOLDER: replaced by the real class code.
#include "ui/controls/controls.h"

int16_t button_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
int16_t checkbox_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
int16_t radiobutton_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
void press_button(Window*) {}
uint16_t is_checked(const Window* w) { return w->state & STATE_CHECKED; }
void set_checked(Window*, int16_t) {}
void enable_window(Window*, int16_t) {}
int16_t is_enabled(const Window*) { return 1; }
