// PLACEHOLDER: replaced by the real class code.
#include "ui/controls/controls.h"

int16_t null_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
int16_t background_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
int16_t statusbar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
int16_t menubar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
int16_t toolbar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
int16_t statictext_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
int16_t group_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
int16_t line_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
const char background_pattern[8] = {':', ')', ':', '|', '(', ':', '|', ':'};
