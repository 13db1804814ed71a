// Dragging with the mouse capture, shared by the edit box and the list box.
#include "screen/mouse.h"
#include "ui/controls/controls.h"

namespace velm {

int16_t capture_drag(Window* w, const Rect& r, int16_t msg, int16_t wparam, int32_t lparam, const DragSteps& steps) {
    if (!is_window(w)) return 0;
    // Without FLAG_CHILD the button and move messages still return 1, so the caller handles them
    // no further, but no step runs.
    bool control = (w->flags & FLAG_CHILD) != 0;
    switch (msg) {
    case MSG_LBUTTONDOWN:
        if (control) steps.press(w, r, lparam);
        return 1;
    case MSG_LBUTTONUP:
        if (control) {
            release_capture();
            w->state &= static_cast<uint16_t>(~STATE_PRESSED);
            if (steps.released) steps.released(w, r);
        }
        return 1;
    case MSG_MOUSEMOVE:
        // Any window's capture passes this test; the tick below insists on w's own.
        if (control && (wparam & MOUSE_BUTTON_LEFT) && get_capture()) steps.move(w, r, point_row(lparam), point_col(lparam));
        return 1;
    case MSG_TIMER:
        if (get_capture() != w) return 0;
        {
            int16_t row = 0, col = 0;
            // The cell may lie outside r: with the mouse past r.right, each tick moves the edit
            // box's caret one character on.
            mouse_state(nullptr, &row, &col);
            steps.tick(w, r, row, col);
        }
        return 1;
    default:
        return 0;
    }
}

}  // namespace velm
