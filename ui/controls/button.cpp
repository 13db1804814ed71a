// Push buttons, check boxes and radio buttons, and their shared activation.
//
// press_button shows the control pressed for 125 ms (cut short by a waiting
// key, which stays in the BIOS buffer), shows it normal again and reports
// the control's idwin to its parent with MSG_COMMAND. The wait sleeps to
// its end (or the key) on the emulated PC; it never spins and takes no events.
//
// The default look (STATE_DEFAULT) travels with the focus between push
// buttons; when the focus goes to a control that is not a button it returns
// to the button created with FLAG_DEFAULT. The state functions at the end
// only change or read a bit; callers repaint.
#include "screen/draw.h"
#include "screen/keys.h"
#include "screen/pc.h"
#include "ui/controls/controls.h"
#include "ui/controls/window_text.h"

namespace velm {

namespace {

constexpr int32_t PRESS_MS = 125;

int16_t slot(const std::array<uint16_t, 4>& attrs, int i) { return static_cast<int16_t>(attrs[i] & 0xFF); }

bool pressed(const Window* w) { return (w->state & STATE_PRESSED) != 0; }

// By the character: any key word that carries a space presses.
bool is_space(int16_t key) { return char_of(static_cast<uint16_t>(key)) == char_of(KEY_SPACE); }

// The first window from the parent onwards created as the default button.
Window* flag_default_button(Window* parent) {
    Window q{};
    q.flags = FLAG_DEFAULT;
    return find_window(parent, &q, MATCH_FLAGS);
}

// The mark and label of a check box or radio button.
void paint_marked(Window* w, const char* mark) {
    Rect r = get_screen_rect(w);
    int16_t m = pressed(w) ? slot(w->altattr, ATTR_PRESSED) : slot(w->altattr, ATTR_NORMAL);
    put_text(r.top, r.left, mark, -1, m, 0);
    // The label's count is the control's whole width, not the width less
    // the mark; the label stops at its own end anyway.
    int16_t n = static_cast<int16_t>(w->rectwin.right - w->rectwin.left + 1);
    int16_t hot = pressed(w) ? slot(w->altattr, ATTR_PRESSED) : slot(w->attr, ATTR_FOCUS);
    auto a = static_cast<int16_t>(window_attr(w, 1));
    put_window_text(w, r.top, static_cast<int16_t>(r.left + 4), n, a, hot);
}

void paint_button(Window* w) {
    Rect r = get_screen_rect(w);
    int16_t style = (w->state & STATE_DEFAULT) ? FRAME_DOUBLE_3D : FRAME_SINGLE_3D;
    int16_t flags = static_cast<int16_t>(FRAME_FILL | (pressed(w) ? FRAME_SUNKEN : 0));
    draw_frame(r, static_cast<int16_t>(window_attr(w, 0)), style, flags);
    int16_t hot = pressed(w) ? slot(w->attr, ATTR_PRESSED) : slot(w->attr, ATTR_FOCUS);
    auto a = static_cast<int16_t>(window_attr(w, 1));
    draw_window_text_centered(w, r, a, hot);
}

}  // namespace

void press_button(Window* control) {
    if (!is_window(control)) return;
    control->state |= STATE_PRESSED;
    control->msghandler(control, MSG_PAINT, 0, 0, nullptr);
    int32_t start = now_ms();
    while (elapsed_ms(start) < PRESS_MS && !bios_key_waiting() && !ui_gone()) sleep_until(due_time(start, PRESS_MS));
    control->state &= static_cast<uint16_t>(~STATE_PRESSED);
    control->msghandler(control, MSG_PAINT, 0, 0, nullptr);
    notify_parent(control, 0);
}

void notify_parent(Window* control, int32_t code) {
    if (!is_window(control)) return;
    if (control->parent && control->parent->msghandler)
        control->parent->msghandler(control, MSG_COMMAND, control->idwin, code, nullptr);
}

int16_t button_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    switch (msg) {
    case MSG_CREATE:
        if (w->flags & FLAG_DEFAULT) w->state |= STATE_DEFAULT;
        return 1;
    case MSG_PAINT:
        paint_button(w);
        return 1;
    case MSG_SETFOCUS:
        // Without a loser (a dialog's first focus) the default stays put.
        if (other) {
            if (other->idclass == CLASS_BUTTON) {
                other->state &= static_cast<uint16_t>(~STATE_DEFAULT);
            } else if (w->parent) {
                if (Window* d = flag_default_button(w->parent)) {
                    d->state &= static_cast<uint16_t>(~STATE_DEFAULT);
                    post_event(d, MSG_PAINT, 0, 0, nullptr);
                }
            }
            w->state |= STATE_DEFAULT;
        }
        return default_handler(w, msg, wparam, lparam, other);
    case MSG_KILLFOCUS:
        // A parentless button has no dialog to hand the default back to.
        if (other && other->idclass != CLASS_BUTTON && w->parent) {
            w->state &= static_cast<uint16_t>(~STATE_DEFAULT);
            if (Window* d = flag_default_button(w->parent)) {
                d->state |= STATE_DEFAULT;
                post_event(d, MSG_PAINT, 0, 0, nullptr);
            }
        }
        return default_handler(w, msg, wparam, lparam, other);
    case MSG_KEY:
        if (is_space(wparam) && w->parent) {
            press_button(w);
            return 1;
        }
        return default_handler(w, msg, wparam, lparam, other);
    case MSG_CLICK:
        press_button(w);
        return 1;
    default:
        return default_handler(w, msg, wparam, lparam, other);
    }
}

int16_t checkbox_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    switch (msg) {
    case MSG_PAINT:
        paint_marked(w, (w->state & STATE_CHECKED) ? "[X]" : "[ ]");
        return 1;
    case MSG_KEY:
        if (!is_space(wparam) || !w->parent) break;
        [[fallthrough]];
    case MSG_CLICK:
        w->state ^= STATE_CHECKED;
        press_button(w);
        return 1;
    default:
        break;
    }
    return default_handler(w, msg, wparam, lparam, other);
}

int16_t radiobutton_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    switch (msg) {
    case MSG_PAINT:
        paint_marked(w, (w->state & STATE_CHECKED) ? "(\x07)" : "( )");
        return 1;
    case MSG_SETFOCUS: {
        // Taking the focus selects: the group's checked member lets go.
        Window q{};
        q.idgroup = w->idgroup;
        q.state = STATE_CHECKED;
        if (Window* c = find_window(w->parent, &q, MATCH_GROUP | MATCH_STATE)) {
            c->state &= static_cast<uint16_t>(~STATE_CHECKED);
            c->msghandler(c, MSG_PAINT, 0, 0, nullptr);
        }
        w->state |= STATE_CHECKED;
        return default_handler(w, msg, wparam, lparam, other);
    }
    case MSG_KEY:
        if (!is_space(wparam) || !w->parent) break;
        [[fallthrough]];
    case MSG_CLICK:
        w->state |= STATE_CHECKED;
        press_button(w);
        return 1;
    default:
        break;
    }
    return default_handler(w, msg, wparam, lparam, other);
}

uint16_t is_checked(const Window* w) { return is_window(w) ? w->state & STATE_CHECKED : 0; }

void set_checked(Window* w, int16_t on) {
    if (!is_window(w)) return;
    // One radio button of a group is checked: checking one clears the other.
    if (on && w->idclass == CLASS_RADIOBUTTON && w->idgroup != -1) {
        Window* was = checked_radio(w->parent, w->idgroup);
        if (was && was != w) set_checked(was, 0);
    }
    if (on)
        w->state |= STATE_CHECKED;
    else
        w->state &= static_cast<uint16_t>(~STATE_CHECKED);
    send_message(w, MSG_PAINT, 0, 0, nullptr);
}

Window* checked_radio(Window* parent, int16_t idgroup) {
    if (parent && !is_window(parent)) return nullptr;
    Window q{};
    q.parent = parent;
    q.idgroup = idgroup;
    q.state = STATE_CHECKED;
    return find_window(parent, &q, MATCH_PARENT | MATCH_GROUP | MATCH_STATE);
}

void enable_window(Window* w, int16_t on) {
    if (!is_window(w)) return;
    if (on)
        w->state |= STATE_ENABLED;
    else
        w->state &= static_cast<uint16_t>(~STATE_ENABLED);
}

int16_t is_enabled(const Window* w) { return is_window(w) && (w->state & STATE_ENABLED) ? 1 : 0; }

}  // namespace velm
