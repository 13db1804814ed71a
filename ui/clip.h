// What is drawn for a window goes under the windows above it.
#pragma once

namespace velm {

struct Window;

// Works the clip out again for the drawing going on; changed: the windows
// above may differ even for the same dialog.
void clip_for_drawing(bool changed);

// For as long as it lives, what is drawn is drawn for w: the cells of the
// windows above w's dialog (those after it in the list without FLAG_CHILD,
// shown) go into their save-unders, not onto the screen. Every message the
// window system delivers is delivered inside one; they nest.
class DrawingFor {
public:
    explicit DrawingFor(Window* w);
    ~DrawingFor();
    DrawingFor(const DrawingFor&) = delete;
    DrawingFor& operator=(const DrawingFor&) = delete;

private:
    friend void forget_drawing(const Window* w);
    friend void clip_for_drawing(bool changed);
    Window* painter;
    DrawingFor* outer;
};

// The windows that may lie above a dialog changed: one came or went, was
// shown, hidden or moved, or its save-under changed. The drawing going on
// is clipped anew at once, so no save-under that went is written.
void covers_changed();
// w goes: drawing for it, still going on, goes unclipped from now on.
void forget_drawing(const Window* w);
// The last window of the list without FLAG_CHILD, after w left the list.
void forget_top(const Window* w);

}  // namespace velm
