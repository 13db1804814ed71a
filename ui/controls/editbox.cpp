// The single-line edit box: edits the window's own text buffer in place.
//
// State (EditState) lives in the class data area: data[0..3] and more[0].
// Invariants kept between messages: 0 <= scroll <= cursor <= length, the
// length equals the text's length, and selstart is -1 or a valid index with
// selend valid too. A text replaced behind the field's back (set_window_text
// copies into the buffer and sends MSG_PAINT) breaks the length invariant;
// every message but MSG_CREATE first checks it and, when it no longer holds,
// resets the state as MSG_CREATE does, so nothing ever reads past the text.
//
// The caret is the hardware cursor; its shape follows the Insert bit of the
// BIOS shift-state byte. A field painted without the focus hides the caret
// only when the caret stands in that field, so repainting a dialog does not
// take the caret away from the focused field.
//
// Whatever changes the text by the user's hand says so through
// text_changed, once per key or paste, after the paint.
#include <cstring>

#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/keys.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "ui/controls/controls.h"

namespace velm {

namespace {

int16_t text_length(const Window* w) {
    return static_cast<int16_t>(strnlen(w->text, static_cast<size_t>(w->textsize > 0 ? w->textsize : 0)));
}

EditState fresh_state(const Window* w) { return EditState{-1, -1, 0, 0, text_length(w)}; }

bool in_text(int16_t i, int16_t length) { return i >= 0 && i <= length; }

bool state_valid(const Window* w, const EditState& e) {
    if (e.length != text_length(w)) return false;
    if (!in_text(e.cursor, e.length) || !in_text(e.scroll, e.length)) return false;
    if (e.selstart == -1) return true;
    return in_text(e.selstart, e.length) && in_text(e.selend, e.length);
}

// Brings the state in line with the buffer when the text was replaced.
void sync_state(Window* w) {
    if (!state_valid(w, get_edit_state(w))) set_edit_state(w, fresh_state(w));
}

uint8_t swapped(uint8_t a) { return static_cast<uint8_t>(((a & 0x0F) << 4) | ((a & 0xF0) >> 4)); }

uint8_t shift_byte() { return bda_byte(BDA_SHIFT); }

bool has_selection(const EditState& e) { return e.selstart != -1; }

void clear_selection(EditState& e) { e.selstart = e.selend = -1; }

// The parent hears of a change the user made to the text.
void text_changed(Window* w) { notify_parent(w, EN_CHANGE); }

// Removes the selected characters (an empty selection removes nothing but
// is dropped all the same). Returns whether the text changed.
bool delete_selection(Window* w, EditState& e) {
    int16_t lo = e.selstart < e.selend ? e.selstart : e.selend;
    int16_t hi = e.selstart < e.selend ? e.selend : e.selstart;
    if (hi >= e.length)
        w->text[lo] = 0;
    else
        std::memmove(w->text + lo, w->text + hi, static_cast<size_t>(e.length - hi + 1));
    e.cursor = lo;
    if (e.scroll > lo) e.scroll = lo;
    clear_selection(e);
    e.length = text_length(w);
    return hi > lo;
}

// Delete: the selection, or else the character at the caret.
bool delete_key(Window* w, EditState& e) {
    if (!has_selection(e)) {
        if (e.cursor >= e.length) return false;
        e.selstart = e.cursor;
        e.selend = static_cast<int16_t>(e.cursor + 1);
    }
    return delete_selection(w, e);
}

int16_t word_left(const char* t, int16_t i) {
    if (i > 0) --i;
    while (i > 0 && t[i] == ' ') --i;
    while (i > 0 && t[i] != ' ' && t[i - 1] != ' ') --i;
    return i;
}

int16_t word_right(const char* t, int16_t i, int16_t length) {
    if (i < length) ++i;
    while (i < length && t[i] != ' ') ++i;
    while (i < length && t[i] == ' ') ++i;
    return i;
}

enum class Put { taken, refused, full };

// One character into the field at the caret, as typed (the field's case
// style applies, a selection is replaced); no bell. A full field may still
// have lost its selection: *cut says whether the text changed that way.
Put put_char(Window* w, EditState& e, uint8_t ch, uint16_t shift, bool* cut) {
    if (w->style & ES_LOWER) ch = cp437_lower(ch);
    if (w->style & ES_UPPER) ch = cp437_upper(ch);
    if (!char_accepted(ch, 0x01)) return Put::refused;
    if (has_selection(e) && delete_selection(w, e)) *cut = true;
    bool insert = (shift & SHIFT_INSERT) != 0;
    bool at_end = e.cursor == e.length;
    if (e.length >= w->textsize - 1 && (at_end || insert)) return Put::full;
    if (at_end) {
        w->text[e.cursor] = static_cast<char>(ch);
        w->text[e.cursor + 1] = 0;
        ++e.length;
    } else if (insert) {
        std::memmove(w->text + e.cursor + 1, w->text + e.cursor, static_cast<size_t>(e.length - e.cursor + 1));
        w->text[e.cursor] = static_cast<char>(ch);
        ++e.length;
    } else {
        w->text[e.cursor] = static_cast<char>(ch);
    }
    ++e.cursor;
    return Put::taken;
}

// The character keys; returns false for a key the field does not take.
// *edited says whether the text changed.
bool char_key(Window* w, EditState& e, uint8_t ch, uint16_t shift, bool* edited) {
    if (ch == char_of(KEY_BACKSPACE)) {
        if (has_selection(e)) {
            *edited = delete_selection(w, e);
            return true;
        }
        if (e.cursor > 0) {
            --e.cursor;
            *edited = delete_key(w, e);
            return true;
        }
    }
    Put put = put_char(w, e, ch, shift, edited);
    if (put == Put::refused) return false;
    if (put == Put::full) beep();
    if (put == Put::taken) *edited = true;
    return true;
}

// A paste: its characters as if typed, as far as there is room, with one
// bell for all that was left out.
void paste(Window* w, const Rect& r, const char* text, bool lacked) {
    EditState e = get_edit_state(w);
    EditState old = e;
    bool bell = lacked, edited = false;
    uint16_t shift = bda_byte(BDA_SHIFT);
    for (const char* p = text; *p; ++p) {
        Put put = put_char(w, e, static_cast<uint8_t>(*p), shift, &edited);
        if (put == Put::taken) edited = true;
        if (put == Put::refused) bell = true;
        if (put != Put::full) continue;
        bell = true;
        break;
    }
    if (bell) beep();
    edit_paint(w, r, old, e, 1);
    if (edited) text_changed(w);
}

void put_run(const Window* w, int16_t row, int16_t col, int16_t start, int16_t count, uint8_t colour) {
    if (count <= 0) return;
    if (w->style & ES_PASSWORD)
        put_cells(row, col, '*', colour, count);
    else
        put_text_cp437(row, col, w->text + start, count, colour, 0);
}

void draw_text(const Window* w, const Rect& r, const EditState& e, int16_t width) {
    uint8_t a = static_cast<uint8_t>(window_attr(w, 1));
    uint8_t s = swapped(a);
    int16_t lo = e.selstart < e.selend ? e.selstart : e.selend;
    int16_t hi = e.selstart < e.selend ? e.selend : e.selstart;
    int16_t end = e.length < e.scroll + width ? e.length : static_cast<int16_t>(e.scroll + width);
    if (!has_selection(e) || hi <= e.scroll || lo >= e.scroll + width) {
        put_run(w, r.top, r.left, e.scroll, static_cast<int16_t>(end - e.scroll), a);
    } else {
        if (e.scroll < lo) put_run(w, r.top, r.left, e.scroll, static_cast<int16_t>((end < lo ? end : lo) - e.scroll), a);
        if (lo < end) {
            int16_t from = e.scroll > lo ? e.scroll : lo;
            int16_t to = end < hi ? end : hi;
            put_run(w, r.top, static_cast<int16_t>(r.left + from - e.scroll), from, static_cast<int16_t>(to - from), s);
        }
        if (hi < end) put_run(w, r.top, static_cast<int16_t>(r.left + hi - e.scroll), hi, static_cast<int16_t>(end - hi), a);
    }
    int16_t c = static_cast<int16_t>(r.left + e.length - e.scroll);
    if (c <= r.right) fill_rect(0, a, r.top, c, r.bottom, r.right);
}

// Hides the caret when it stands in the field.
void park_if_inside(const Rect& r) {
    int16_t row = 0, col = 0;
    get_cursor(&row, &col);
    if (row == r.top && col >= r.left && col <= r.right) park_cursor();
}

// A drag step: the caret (and the selection's moving end) to the cell at
// (row, col), or one character on when the mouse is left or right of the field.
void drag_step(Window* w, const Rect& r, int16_t row, int16_t col) {
    EditState e = get_edit_state(w);
    EditState old = e;
    int16_t p;
    if (col < r.left) {
        p = e.cursor > 0 ? static_cast<int16_t>(e.cursor - 1) : 0;
    } else if (col > r.right) {
        p = e.cursor < e.length ? static_cast<int16_t>(e.cursor + 1) : e.length;
    } else {
        p = static_cast<int16_t>(col - r.left + e.scroll);
        if (p > e.length) p = e.length;
    }
    (void)row;  // a row off the field still places the caret by column
    e.cursor = p;
    if (e.selstart == -1)
        e.selstart = e.selend = p;
    else
        e.selend = p;
    edit_paint(w, r, old, e, 0);
}

void press(Window* w, const Rect& r, int32_t lparam) {
    EditState copy = get_edit_state(w);
    set_capture(w);
    w->state |= STATE_PRESSED;
    take_focus(w);
    EditState e = get_edit_state(w);
    clear_selection(e);
    if (e.length != 0) {
        int16_t p = static_cast<int16_t>(point_col(lparam) - r.left + e.scroll);
        if (p > e.length) p = e.length;
        if (p < 0) p = 0;
        e.cursor = e.selstart = e.selend = p;
    }
    set_edit_state(w, e);
    edit_paint(w, r, copy, e, 1);
}

}  // namespace

// No window: the state of an empty box.
EditState get_edit_state(const Window* w) {
    if (!is_window(w)) return EditState{-1, -1, 0, 0, 0};
    return EditState{w->data[0], w->data[1], w->data[2], w->data[3], w->more[0]};
}

void set_edit_state(Window* w, const EditState& e) {
    if (!is_window(w)) return;
    w->data = {e.selstart, e.selend, e.cursor, e.scroll};
    w->more[0] = e.length;
}

int16_t char_accepted(int16_t ch, uint16_t mask) {
    uint8_t c = static_cast<uint8_t>(ch);
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    bool hex = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    // Codes 80h-9Fh are letters on this screen (é, ü, Ä, ...), not controls.
    if ((mask & 0x01) && c < 32) return 0;
    if ((mask & 0x02) && !letter) return 0;
    if ((mask & 0x04) && !digit) return 0;
    if (mask & 0x08) return 0;
    if ((mask & 0x10) && !hex) return 0;
    return 1;
}

void edit_paint(Window* w, const Rect& r, const EditState& old, EditState& e, int16_t full) {
    if (!is_window(w)) return;
    int16_t width = static_cast<int16_t>(r.right - r.left + 1);
    if (width < 1) width = 1;
    if (e.selstart != old.selstart || e.selend != old.selend) full = 1;
    if (e.cursor < e.scroll) {
        e.scroll = e.cursor;
        full = 1;
    } else if (e.cursor - e.scroll >= width) {
        e.scroll = static_cast<int16_t>(e.cursor - width + 1);
        if (e.scroll < 0) e.scroll = 0;
        full = 1;
    }
    int16_t caret = static_cast<int16_t>(r.left + e.cursor - e.scroll);
    if ((e.cursor != old.cursor || e.scroll != old.scroll) && (w->state & STATE_FOCUS)) set_cursor_pos(r.top, caret);
    if (full) draw_text(w, r, e, width);
    if (w->state & STATE_FOCUS)
        set_cursor_pos(r.top, caret);
    else
        park_if_inside(r);
    set_cursor_style(shift_byte());
    set_edit_state(w, e);
}

int16_t edit_key(Window* w, const Rect& r, uint16_t key, uint16_t shift) {
    if (!is_window(w)) return 0;
    sync_state(w);
    EditState e = get_edit_state(w);
    EditState old = e;
    int16_t changed = 0;
    bool edited = false;
    switch (scan_of(key)) {
    case scan_of(KEY_HOME):
        e.cursor = 0;
        clear_selection(e);
        break;
    case scan_of(KEY_LEFT):
        if (e.cursor > 0) --e.cursor;
        clear_selection(e);
        break;
    case scan_of(KEY_RIGHT):
        if (e.cursor < e.length) ++e.cursor;
        clear_selection(e);
        break;
    case scan_of(KEY_END):
        e.cursor = e.length;
        clear_selection(e);
        break;
    case scan_of(KEY_INSERT):
        break;  // the BIOS toggled the Insert bit; the paint shows the new caret
    case scan_of(KEY_DELETE):
        if (has_selection(e) || e.cursor < e.length) changed = 1;
        edited = delete_key(w, e);
        break;
    case scan_of(KEY_CTRL_LEFT):
        e.cursor = word_left(w->text, e.cursor);
        clear_selection(e);
        break;
    case scan_of(KEY_CTRL_RIGHT):
        e.cursor = word_right(w->text, e.cursor, e.length);
        clear_selection(e);
        break;
    case scan_of(KEY_NOCHAR):
        beep();  // typed, but not a character the field can hold
        return 1;
    default:
        if (!char_key(w, e, char_of(key), shift, &edited)) return 0;
        changed = 1;
        break;
    }
    if (e.selstart != old.selstart || e.selend != old.selend) changed = 1;
    edit_paint(w, r, old, e, changed);
    if (edited) text_changed(w);
    return 1;
}

int16_t editbox_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    if (msg == MSG_CREATE) {
        set_class_data(w, ClassData{});
        set_edit_state(w, fresh_state(w));
        return 1;
    }
    if (msg == MSG_DESTROY) return 1;  // the buffer is the window's own
    sync_state(w);
    Rect r = get_screen_rect(w);
    if (capture_drag(w, r, msg, wparam, lparam, DragSteps{press, drag_step, drag_step, nullptr})) return 1;
    EditState e = get_edit_state(w);
    switch (msg) {
    case MSG_PAINT:
        edit_paint(w, r, e, e, 1);
        return 1;
    case MSG_SETFOCUS:
        w->state |= STATE_FOCUS;
        e.selstart = 0;
        e.selend = e.cursor = e.length;
        set_edit_state(w, e);
        set_cursor_style(shift_byte());
        return 1;
    case MSG_KILLFOCUS:
        w->state &= static_cast<uint16_t>(~STATE_FOCUS);
        e.selstart = -1;
        edit_paint(w, r, e, e, 1);
        set_cursor_style(0);
        park_cursor();
        return 1;
    case MSG_KEY:
        if (edit_key(w, r, static_cast<uint16_t>(wparam), static_cast<uint16_t>(lparam & 0xFFFF))) return 1;
        break;
    case MSG_PASTE:
        if (w->state & STATE_FOCUS) {
            paste(w, r, pasted_text(), wparam != 0);
            return 1;
        }
        break;
    default:
        break;
    }
    return default_handler(w, msg, wparam, lparam, other);
}

}  // namespace velm
