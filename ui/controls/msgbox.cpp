// PLACEHOLDER: replaced by the real class code.
#include "ui/controls/controls.h"

const ButtonDef* button_def(int16_t) { return nullptr; }
int16_t message_box(const char*, const char*, const ButtonDef*, const ButtonDef*, const ButtonDef*, int16_t, int32_t) { return ID_CANCEL; }
int16_t msgbox_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) { return default_handler(w, msg, wparam, lparam, other); }
