// A window's own text drawn as the built-in classes draw it: the exact
// UTF-8 text (utext) while the code page 437 codes lose something, else the
// codes themselves, which are cells already.
#pragma once
#include <cstdint>

#include "controls.h"

namespace velm {

inline void put_window_text(const Window* w, int16_t row, int16_t col, int16_t count, int16_t attr, int16_t hot) {
    if (w->utext)
        put_text(row, col, w->utext, count, attr, hot);
    else
        put_text_cp437(row, col, w->text, count, attr, hot);
}

inline void draw_window_text_centered(const Window* w, const Rect& rect, int16_t attr, int16_t hot) {
    if (w->utext)
        draw_centered_text(w->utext, rect, attr, hot);
    else
        draw_centered_text_cp437(w->text, rect, attr, hot);
}

}  // namespace velm
