// What is drawn for a window goes under the windows above it.
#pragma once
#include "window.h"

namespace velm {

// For as long as it lives, what is drawn is drawn for painter: the cells of
// the windows above its dialog (those after the dialog in the list without
// FLAG_CHILD, shown) go into their save-unders, not onto the screen. Every
// message the window system delivers is delivered inside one; they nest.
struct DrawingFor {
    explicit DrawingFor(Window* w);
    ~DrawingFor();
    DrawingFor(const DrawingFor&) = delete;
    DrawingFor& operator=(const DrawingFor&) = delete;

    Window* painter;  // null once it went
    DrawingFor* outer;
};

// The clip for drawing in a dialog: the windows above it; none for null.
void clip_under(const Window* dialog);

// The clip for the drawing going on; changed: the windows above may differ
// even for the same dialog. The topmost dialog, where nearly all drawing
// happens, has none, and is told from no drawing without a call.
inline void clip_for_drawing(bool changed) {
    const Window* d = ui.drawing ? ui.drawing->painter : nullptr;
    while (d && d->parent && (d->flags & FLAG_CHILD)) d = d->parent;
    if (d == ui.lasttop) d = nullptr;
    if (changed || d != ui.cliptop) clip_under(d);
}

inline DrawingFor::DrawingFor(Window* w) : painter(w), outer(ui.drawing) {
    ui.drawing = this;
    clip_for_drawing(false);
}

inline DrawingFor::~DrawingFor() {
    ui.drawing = outer;
    clip_for_drawing(false);
}

// The windows that may lie above a dialog changed: one came or went, was
// shown, hidden or moved, or its save-under changed. The drawing going on
// is clipped anew at once, so no save-under that went is written.
inline void covers_changed() { clip_for_drawing(true); }
// w goes: drawing for it, still going on, goes unclipped from now on.
void forget_drawing(const Window* w);
// The last window of the list without FLAG_CHILD, after w left the list.
void forget_top(const Window* w);

}  // namespace velm
