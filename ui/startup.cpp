// Taking over the screen, cursor, blink attribute and mouse at start-up and
// giving them back at the end, and the bell.
//
// On a colour adapter the system draws on the page after the user's, which
// starts as a copy of it; the user's page itself is never written, so
// switching back at the end shows it untouched. Where no page switch takes
// place (monochrome) the screen is cleared at the end instead.
#include <cstring>

#include "screen/cells.h"
#include "screen/draw.h"
#include "screen/mouse.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "ui/alloc.h"
#include "ui/window.h"

namespace velm {

namespace {

constexpr int16_t QUEUE_SIZE = 100;
constexpr int16_t ID_BACKGROUND = 50;
constexpr int16_t ID_MENUBAR = 51;
constexpr int16_t ID_STATUSBAR = 52;
constexpr uint8_t ATTR_PLAIN = 0x07;

Window* standard_window(uint16_t idclass, int16_t id, int16_t top, int16_t bottom) {
    return create_window(nullptr, top, 0, bottom, static_cast<int16_t>(ui.screen_cols - 1), "", -1, idclass, id, -1,
                         0, 0, nullptr, nullptr, nullptr);
}

// The user's page, just before the one now active, copied onto it; only
// when both lie wholly inside video memory.
void copy_previous_page(const VideoState& vs) {
    uint8_t* segment = pc_segment(vs.segment);
    if (!segment || vs.pagestart < vs.pagesize) return;
    size_t end = static_cast<size_t>(vs.pagestart) + vs.pagesize;
    if (end > pc_segment_size(vs.segment)) return;
    cells_move(segment + vs.pagestart, segment + vs.pagestart - vs.pagesize, vs.pagesize);
}

}  // namespace

int16_t ui_start(uint16_t options) {
    // Started again, it would take its own page for the user's and lose the
    // first start's queue and windows.
    if (ui.event_queue) return START_RUNNING;
    ui = UiState{.lasting = ui.lasting};
    ui.queue_size = QUEUE_SIZE;
    // Before anything is read: the mode of the terminal's size is what the user's screen is then.
    if (options & UI_TERMSIZE) fit_screen(1);

    get_cursor(&ui.saved_cursor.row, &ui.saved_cursor.col);
    VideoState vs{};
    get_video_state(&vs);
    ui.saved_page = static_cast<int16_t>(vs.page);
    if (!vs.mono) set_video_page(static_cast<int16_t>(ui.saved_page + 1));

    get_video_state(&vs);
    if (vs.page != static_cast<uint16_t>(ui.saved_page)) {
        set_cursor_pos(ui.saved_cursor.row, ui.saved_cursor.col);
        if (vs.segment == SEG_COLOUR) copy_previous_page(vs);
    }

    set_blinking(1);

    get_video_state(&vs);
    ui.mono = static_cast<int16_t>(vs.mono);
    ui.screen_cols = static_cast<int16_t>(vs.columns);
    ui.screen_rows = static_cast<int16_t>(vs.rows);
    ui.desktop = {0, 0, static_cast<int16_t>(ui.screen_rows - 1), static_cast<int16_t>(ui.screen_cols - 1)};

    if (ui.mono) pc_outb(PORT_MONO_MODECTL, static_cast<uint8_t>(bda_byte(BDA_MODECTL) & ~MODECTL_BLINK));

    if (!(options & UI_NOMOUSE)) {
        ui.mouse_present = mouse_reset();
        if (ui.mouse_present) {
            mouse_set_post(post_mouse_event);
            mouse_set_handler(MOUSE_COND_ALL, mouse_event_handler);
            mouse_show();
        }
    }

    set_screen(&vs, ui.mouse_present);
    reset_needed_rect();

    ui.queue_read = ui.queue_write = 0;
    ui.event_queue = static_cast<Event*>(ui_alloc(sizeof(Event) * static_cast<size_t>(ui.queue_size)));
    if (!ui.event_queue) return -1;

    park_cursor();

    int16_t lastrow = static_cast<int16_t>(ui.screen_rows - 1);
    if (options & UI_BACKGROUND) {
        ui.background_window = standard_window(CLASS_BACKGROUND, ID_BACKGROUND, 0, lastrow);
        if (!ui.background_window) return 1;
    }
    if (options & UI_MENUBAR) {
        ui.menubar_window = standard_window(CLASS_MENUBAR, ID_MENUBAR, 0, 0);
        if (!ui.menubar_window) return 1;
        ++ui.desktop.top;
    }
    if (options & UI_STATUSBAR) {
        ui.statusbar_window = standard_window(CLASS_STATUSBAR, ID_STATUSBAR, lastrow, lastrow);
        if (!ui.statusbar_window) return 1;
        --ui.desktop.bottom;
    }
    paint_windows(nullptr);
    return 0;
}

int16_t ui_stop() {
    destroy_windows(nullptr);
    ui.background_window = ui.menubar_window = ui.statusbar_window = nullptr;
    if (ui.event_queue) {
        ui_free(ui.event_queue);
        ui.event_queue = nullptr;
    }
    ui.pending_move = nullptr;
    ui.queue_read = ui.queue_write = 0;

    set_cursor_style(0);
    set_cursor_pos(ui.saved_cursor.row, ui.saved_cursor.col);
    mouse_hide();
    mouse_reset();
    set_blinking(0);

    VideoState vs{};
    get_video_state(&vs);
    set_video_page(ui.saved_page);
    if (vs.page == static_cast<uint16_t>(ui.saved_page)) {
        fill_rect(0, ATTR_PLAIN, 0, 0, static_cast<int16_t>(ui.screen_rows - 1),
                  static_cast<int16_t>(ui.screen_cols - 1));
        set_cursor_pos(0, 0);
    }
    if (ui.mono) pc_outb(PORT_MONO_MODECTL, bda_byte(BDA_MODECTL));
    fit_screen(0);
    return 0;
}

// Through the device: standard output may be a file that wants no bell,
// and the bell belongs on the terminal the program draws on.
void beep() { pc_beep(); }

}  // namespace velm
