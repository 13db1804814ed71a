// Following the terminal's size (UI_TERMSIZE).
//
// A save-under holds the cells of the old screen, laid out for its width;
// put back after a resize it would leave stale cells, so every one goes and
// closing such a dialog paints the whole list again instead.
#include "ui/resize.h"

#include "screen/draw.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "ui/alloc.h"
#include "ui/clip.h"
#include "ui/window.h"

namespace velm {

namespace {

bool standard(const Window* w) {
    return w == ui.background_window || w == ui.menubar_window || w == ui.statusbar_window;
}

size_t cells_of(const Rect& r) {
    int32_t height = r.bottom - r.top + 1, width = r.right - r.left + 1;
    return height > 0 && width > 0 ? static_cast<size_t>(height) * static_cast<size_t>(width) : 0;
}

bool listed(const Window* w) {
    for (const Window* v = ui.window_list; v; v = v->next)
        if (v == w) return true;
    return false;
}

void keep_to_edges() {
    int16_t last = static_cast<int16_t>(ui.screen_rows - 1), right = static_cast<int16_t>(ui.screen_cols - 1);
    ui.desktop = {0, 0, last, right};
    if (ui.background_window) set_window_rect(ui.background_window, ui.desktop);
    if (ui.menubar_window) {
        set_window_rect(ui.menubar_window, Rect{0, 0, 0, right});
        ++ui.desktop.top;
    }
    if (ui.statusbar_window) {
        set_window_rect(ui.statusbar_window, Rect{last, 0, last, right});
        --ui.desktop.bottom;
    }
}

// In list order; a handler that destroys its window (and so everything
// after it) ends the round.
void tell_top_windows() {
    int32_t size = make_point(ui.screen_rows, ui.screen_cols);
    for (Window* w = ui.window_list; w;) {
        if ((w->flags & FLAG_CHILD) || standard(w)) {
            w = w->next;
            continue;
        }
        send_message(w, MSG_RESIZE, 0, size, nullptr);
        w = listed(w) ? w->next : nullptr;
    }
}

}  // namespace

void set_window_rect(Window* w, const Rect& rect) {
    if (!is_window(w)) return;
    w->rectwin = rect;
    w->rectclient = {0, 0, static_cast<int16_t>(rect.bottom - rect.top), static_cast<int16_t>(rect.right - rect.left)};
    if (!(w->flags & FLAG_CHILD)) covers_changed();
}

void move_window(Window* top, const Rect& rect) {
    if (!is_window(top)) return;
    if (top->saveunder) {
        // Under the windows above it, if any, like everything drawn for it.
        DrawingFor drawing(top);
        restore_under(top);
        if (cells_of(rect) != cells_of(top->rectwin)) {
            free_under(top);
            top->saveunder = cells_of(rect) > 0 ? static_cast<uint8_t*>(ui_alloc(cells_of(rect) * 2)) : nullptr;
            covers_changed();
        }
        save_under(top, rect);
    }
    set_window_rect(top, rect);
    paint_windows(top);
}

bool follow_resize() {
    if (!pc_fit_waiting()) return false;
    if (!take_resize(ui.mouse_present)) return true;
    VideoState vs{};
    get_video_state(&vs);
    ui.screen_cols = static_cast<int16_t>(vs.columns);
    ui.screen_rows = static_cast<int16_t>(vs.rows);
    keep_to_edges();
    for (Window* w = ui.window_list; w; w = w->next) free_under(w);
    covers_changed();
    park_cursor();
    tell_top_windows();
    cover_windows();
    paint_windows(nullptr);
    return true;
}

}  // namespace velm
