// Drawing for a window goes under the windows above it: while a window is
// handled, screen_clip holds the shown windows without FLAG_CHILD that come
// after its dialog in the list, lowest first, so a timer, a program's call
// or a notification that changes a covered window changes only its
// uncovered cells on the screen and the rest in the save-unders, where
// closing (or hiding, or moving) the windows above finds it.
//
// The clip is worked out when the dialog being drawn for changes or the
// windows above change (covers_changed); in the topmost dialog, where
// nearly all drawing happens, it is empty at the cost of a comparison:
// about twenty instructions a message.
#include "ui/clip.h"

#include <cstdlib>

#include "screen/video.h"
#include "ui/alloc.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

namespace velm {

namespace {

// Grown as needed and kept for the process: a clip is worked out at every
// message to a dialog below another, and must not fail for want of memory.
ScreenCover* covers = nullptr;
int32_t capacity = 0;

bool room_for(int32_t n) {
    if (n <= capacity) return true;
    int32_t more = capacity ? 2 * capacity : 8;
    void* p = std::realloc(covers, static_cast<size_t>(more) * sizeof(ScreenCover));
    if (!p) return false;
    covers = static_cast<ScreenCover*>(p);
    capacity = more;
    return true;
}

// A framed window leaves its shadow's corners to what lies under it and
// shades the rest of the shadow.
ScreenCover cover_of(const Window* w) {
    bool framed = w->idclass == CLASS_WINDOW;
    return ScreenCover{w->rectwin, framed ? window_frame_rect(w) : w->rectwin, w->saveunder,
                       const_cast<uint32_t**>(&w->savetexts), static_cast<int16_t>(framed && (w->style & WS_SHADOW) ? 1 : 0)};
}

}  // namespace

void clip_under(const Window* dialog) {
    ui.cliptop = dialog;
    screen_clip.count = 0;
    if (!dialog) return;
    int16_t n = 0;
    for (const Window* w = dialog->next; w; w = w->next) {
        if ((w->flags & FLAG_CHILD) || !is_visible(w)) continue;
        // With no room the highest windows are left out: what they cover
        // shows through until they go.
        if (n == INT16_MAX || !room_for(n + 1)) break;
        covers[n++] = cover_of(w);
    }
    screen_clip = {covers, n, ui_alloc};
}

void forget_drawing(const Window* w) {
    for (DrawingFor* d = ui.drawing; d; d = d->outer)
        if (d->painter == w) d->painter = nullptr;
    // The clip may name w's save-under: none is used until it is worked out again.
    screen_clip.count = 0;
    ui.cliptop = nullptr;
}

void forget_top(const Window* w) {
    if (w != ui.lasttop) return;
    ui.lasttop = nullptr;
    for (Window* x = ui.window_list; x; x = x->next)
        if (!(x->flags & FLAG_CHILD)) ui.lasttop = x;
}

}  // namespace velm
