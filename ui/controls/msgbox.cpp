// The modal message box: a framed, shadowed window with a title bar, a
// centred message and one to three standard push buttons, sized to fit.
//
// The box is a template built in this call's frame; it lives from
// create_from_template to close_window, which puts the screen back. Every
// button closes it with its own id. Sizes are worked out in int and only
// then stored in the 16-bit template fields. A box that would overhang the
// desktop is moved back onto it, and one too large for it starts at its
// top-left corner, never at a negative or wrapped-around position.
#include <algorithm>
#include <array>
#include <cstring>
#include "screen/cp437.h"
#include "screen/draw.h"
#include "ui/controls/controls.h"

namespace velm {

namespace {

constexpr std::array<ButtonDef, 9> standard_buttons = {{
    {"OK", ID_OK},
    {"Cancel", ID_CANCEL},
    {"&Help", ID_HELP},
    {"&Yes", ID_YES},
    {"&No", ID_NO},
    {"&Abort", ID_ABORT},
    {"&Retry", ID_RETRY},
    {"&Ignore", ID_IGNORE},
    {"&Fail", ID_FAIL},
}};

constexpr int16_t BOX_ID = 100;
constexpr int16_t TITLE_ID = 1002;
constexpr uint16_t BOX_STYLE = FRAME_BLOCK | WS_SHADOW | WS_PLAINKEYS;
constexpr uint16_t TEXT_STYLE = ST_CENTER | ST_NOHOTKEY;
constexpr int MIN_BUTTON = 10;

// The centred position, pulled back so that the box (shadow included)
// ends inside the desktop, and never before the desktop's first cell: a box
// larger than the desktop starts at its top-left corner.
int place(int centred, int size, int first, int last) {
    return std::max(std::min(centred, last + 1 - size), first);
}

int16_t w16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Where a box of hb x wb cells (its shadow one row and two columns more)
// stands on the screen as it is now.
Point box_origin(int hb, int wb) {
    return {w16(place((ui.screen_rows - hb) / 2, hb + 1, ui.desktop.top, ui.desktop.bottom)),
            w16(place((ui.screen_cols - wb) / 2, wb + 2, ui.desktop.left, ui.desktop.right))};
}

}  // namespace

const ButtonDef* button_def(int16_t id) {
    if (id < 1 || id > static_cast<int16_t>(standard_buttons.size())) return nullptr;
    return &standard_buttons[static_cast<size_t>(id - 1)];
}

int16_t message_box(const char* title, const char* text, const ButtonDef* first, const ButtonDef* second,
                    const ButtonDef* third, int16_t defindex, int32_t timeout) {
    if (defindex >= 3) defindex = 0;
    if (!title) title = "";
    if (!text) text = "";

    // Texts are measured in cells, as their windows will hold them.
    int lines = 1, longest = 0, run = 0;
    for (TextReader r(text); !r.done();) {
        if (r.next_code() == '\n') {
            ++lines;
            run = 0;
        } else {
            longest = std::max(longest, ++run);
        }
    }

    // The buttons given, in order, with the position each had among the
    // three (the default index names a position).
    std::array<const ButtonDef*, 3> given = {first, second, third};
    std::array<const ButtonDef*, 3> defs{};
    std::array<int, 3> position{};
    int k = 0;
    int bw = 0;
    for (int i = 0; i < 3; ++i) {
        if (!given[i]) continue;
        defs[k] = given[i];
        position[k] = i;
        bw = std::max(bw, static_cast<int>(text_width(given[i]->label)));
        ++k;
    }
    // A box without a button could never be closed.
    if (k == 0) return ID_CANCEL;
    bw = std::max(bw + 4, MIN_BUTTON);

    int wb = std::max(longest + 8, k * bw + 2 * (k - 1) + 8);
    int hb = lines + 8;
    Point at = box_origin(hb, wb);
    int x0 = (wb - 8 - k * bw - 2 * (k - 1)) / 2 + 4;

    std::array<WindowTemplate, 7> t{};
    t[0] = {at.row, at.col, w16(hb + 1), w16(wb + 2), "", -1, CLASS_WINDOW, BOX_ID, -1, BOX_STYLE, 0, 0, 0,
            msgbox_handler};
    t[1] = {1, 2, 1, w16(wb - 4), title, -1, CLASS_TITLEBAR, TITLE_ID, -1, 1, FLAG_CHILD | FLAG_NOTAB, 0, 0,
            nullptr};
    t[2] = {3, 2, w16(lines), w16(wb - 4), text, -1, CLASS_STATICTEXT, -1, -1, TEXT_STYLE,
            FLAG_CHILD | FLAG_NOTAB | FLAG_INERT, 0, 0, nullptr};
    for (int i = 0; i < k; ++i) {
        uint16_t flags = FLAG_CHILD;
        if (position[i] == defindex) flags |= FLAG_DEFAULT;
        // A label is one line: the button keeps what the box was sized for.
        int16_t size = -1;
        if (std::strchr(defs[i]->label, '\n')) {
            TextReader r(defs[i]->label);
            for (size = 0; r.next_code() != '\n'; ++size) continue;
        }
        t[3 + i] = {w16(lines + 4), w16(x0 + i * (bw + 2)), 3, w16(bw), defs[i]->label, size, CLASS_BUTTON,
                    defs[i]->id, -1, 0, flags, 0, 0, nullptr};
    }
    // t[3 + k] stays zero: CLASS_NULL ends the array.

    Window* box = create_from_template(t.data());
    if (!box) return ID_CANCEL;
    int16_t result = run_modal(timeout);
    close_window(box);
    return result;
}

int16_t msgbox_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    switch (msg) {
    case MSG_INITDIALOG: {
        // Hand the focus to the default button. With no other window named
        // the buttons keep their default looks as they are.
        Window q{};
        q.idclass = CLASS_BUTTON;
        q.flags = FLAG_DEFAULT;
        if (Window* d = find_window(w, &q, MATCH_CLASS | MATCH_FLAGS)) {
            if (Window* f = get_focus()) send_message(f, MSG_KILLFOCUS, 0, 0, nullptr);
            send_message(d, MSG_SETFOCUS, 0, 0, nullptr);
        }
        return 1;
    }
    case MSG_COMMAND:
        post_event(w, MSG_CLOSE, wparam, 0, nullptr);
        return 1;
    case MSG_RESIZE: {
        // Centred on the new screen, as it was made.
        window_handler(w, msg, wparam, lparam, other);
        int hb = w->rectwin.bottom - w->rectwin.top, wb = w->rectwin.right - w->rectwin.left - 1;
        Point at = box_origin(hb, wb);
        set_window_rect(w, Rect{at.row, at.col, w16(at.row + hb), w16(at.col + wb + 1)});
        return 1;
    }
    default:
        return window_handler(w, msg, wparam, lparam, other);
    }
}

}  // namespace velm
