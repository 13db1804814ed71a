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
//
// Indices count characters (graphemes), one code each in the window's
// code page 437 text. A text within code page 437 is edited byte by byte
// in that buffer as it always was, one cell a character; a text beyond it
// is edited in its exact UTF-8 (Window::utext) and stored back through
// copy_window_text, so both forms agree after every edit, and it is laid
// out by cells: a double-width character takes two, never split at an edge.
// A combining mark typed after a character joins it, and the character is
// kept composed (NFC); a text set or pasted is kept as it was given.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/keys.h"
#include "screen/pc.h"
#include "screen/unicode.h"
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

// The exact text and where each character starts in it (one entry more:
// the end).
struct Exact {
    std::string text;
    std::vector<size_t> at;
};

Exact exact_text(const Window* w) {
    Exact x;
    if (w->utext) {
        x.text = w->utext;
        for (size_t i = 0; i < x.text.size(); i = next_text_character(x.text, i)) x.at.push_back(i);
    } else {
        for (const char* p = w->text; *p; ++p) {
            x.at.push_back(x.text.size());
            char buf[4];
            x.text.append(buf, cp437_utf8(static_cast<uint8_t>(*p), buf));
        }
    }
    x.at.push_back(x.text.size());
    return x;
}

// Characters lo to hi replaced by ins (UTF-8); the caret goes after ins.
void splice(Window* w, EditState& e, int16_t lo, int16_t hi, std::string_view ins) {
    Exact x = exact_text(w);
    size_t n = x.at.size() - 1;
    size_t a = x.at[static_cast<size_t>(lo) < n ? lo : n], b = x.at[static_cast<size_t>(hi) < n ? hi : n];
    std::string t = x.text.substr(0, a);
    t += ins;
    size_t mark = t.size();
    t += x.text.substr(b);
    copy_window_text(w, t.c_str());
    e.length = text_length(w);
    Exact y = exact_text(w);
    int16_t c = 0;
    while (c < e.length && y.at[static_cast<size_t>(c)] < mark) ++c;
    e.cursor = c;
}

// Cells each shown character takes from the field's text: none kept for a
// text within code page 437 (or a password), whose characters take one.
struct Layout {
    std::vector<uint8_t> wide;
    int16_t cells(int16_t from, int16_t to) const {
        if (wide.empty()) return static_cast<int16_t>(to - from);
        int16_t n = 0;
        for (int16_t i = from; i < to; ++i) n = static_cast<int16_t>(n + wide[static_cast<size_t>(i)]);
        return n;
    }
    // The character whose cells hold the cell k cells after from's.
    int16_t at_cell(int16_t from, int16_t k, int16_t length) const {
        if (wide.empty()) return static_cast<int16_t>(from + k);
        int16_t i = from, c = 0;
        while (i < length && c + wide[static_cast<size_t>(i)] <= k) c = static_cast<int16_t>(c + wide[static_cast<size_t>(i++)]);
        return i;
    }
};

Layout layout(const Window* w) {
    Layout l;
    if (!w->utext || (w->style & ES_PASSWORD)) return l;
    std::string_view t(w->utext);
    for (size_t i = 0; i < t.size();) {
        size_t end = next_text_character(t, i);
        int16_t cw = grapheme_width(t.substr(i, end - i));
        l.wide.push_back(cw == 2 ? 2 : 1);
        i = end;
    }
    return l;
}

// The parent hears of a change the user made to the text.
void text_changed(Window* w) { notify_parent(w, EN_CHANGE); }

// Removes the selected characters (an empty selection removes nothing but
// is dropped all the same). Returns whether the text changed.
bool delete_selection(Window* w, EditState& e) {
    int16_t lo = e.selstart < e.selend ? e.selstart : e.selend;
    int16_t hi = e.selstart < e.selend ? e.selend : e.selstart;
    if (w->utext)
        splice(w, e, lo, hi, "");
    else if (hi >= e.length)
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

// A character in the field's case style, by Unicode: ó becomes Ó though
// code page 437 lacks it, since the field keeps every character (its codes
// show a square there). Where the code page has both letters this is the
// 1.02 table (é É, ü Ü, A-Z).
std::string folded(const Window* w, std::string_view g) {
    if (!(w->style & (ES_LOWER | ES_UPPER))) return std::string(g);
    std::string out;
    for (size_t i = 0; i < g.size();) {
        size_t len = 0;
        char32_t c = utf8_first(g.substr(i), &len);
        if (w->style & ES_LOWER) c = unicode_lower(c);
        if (w->style & ES_UPPER) c = unicode_upper(c);
        utf8_append(out, c);
        i += len ? len : 1;
    }
    return out;
}

// The code page 437 code of a text of one character the code page has
// itself, or -1.
int single_code(std::string_view g) {
    size_t len = 0;
    char32_t c = utf8_first(g, &len);
    return len == g.size() && len > 0 ? cp437_from_typed(c) : -1;
}

// One character (a grapheme, UTF-8) into the field at the caret, as typed
// (the field's case style applies, a selection is replaced); no bell. A
// combining mark joins the character before the caret. A full field may
// still have lost its selection: *cut says whether the text changed that way.
Put put_char(Window* w, EditState& e, std::string_view typed, uint16_t shift, bool* cut) {
    std::string g = folded(w, typed);
    char32_t first = utf8_first(g);
    if (g.empty() || char_width(first) < 0) return Put::refused;
    if (has_selection(e) && delete_selection(w, e)) *cut = true;
    if (char_width(first) == 0 && e.cursor > 0) {
        Exact x = exact_text(w);
        size_t c = static_cast<size_t>(e.cursor);
        std::string joined = utf8_nfc(x.text.substr(x.at[c - 1], x.at[c] - x.at[c - 1]) + g);
        splice(w, e, static_cast<int16_t>(e.cursor - 1), e.cursor, joined);
        return Put::taken;
    }
    bool insert = (shift & SHIFT_INSERT) != 0;
    bool at_end = e.cursor == e.length;
    if (e.length >= w->textsize - 1 && (at_end || insert)) return Put::full;
    int code = w->utext ? -1 : single_code(g);
    if (code < 0) {
        splice(w, e, e.cursor, static_cast<int16_t>(at_end || insert ? e.cursor : e.cursor + 1), g);
        return Put::taken;
    }
    char ch = static_cast<char>(code);
    if (at_end) {
        w->text[e.cursor] = ch;
        w->text[e.cursor + 1] = 0;
        ++e.length;
    } else if (insert) {
        std::memmove(w->text + e.cursor + 1, w->text + e.cursor, static_cast<size_t>(e.length - e.cursor + 1));
        w->text[e.cursor] = ch;
        ++e.length;
    } else {
        w->text[e.cursor] = ch;
    }
    ++e.cursor;
    return Put::taken;
}

// The character a key types: the one the terminal sent with it, else the
// one its word stands for (a key a program sends the field itself); empty
// for a key without one.
std::string key_text(uint16_t key) {
    std::string out;
    char32_t t = typed_char();
    uint8_t code = char_of(key);
    bool nochar = scan_of(key) == scan_of(KEY_NOCHAR);
    if (!nochar && !char_accepted(code, 0x01)) return out;  // controls, and the keys of none
    if (nochar || (t && cp437_from_typed(t) == code)) {
        utf8_append(out, t);
    } else {
        char buf[4];
        out.assign(buf, cp437_utf8(code, buf));
    }
    return out;
}

// The character keys; returns false for a key the field does not take.
// *edited says whether the text changed.
bool char_key(Window* w, EditState& e, uint16_t key, uint16_t shift, bool* edited) {
    if (char_of(key) == char_of(KEY_BACKSPACE)) {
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
    Put put = put_char(w, e, key_text(key), shift, edited);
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
    std::string_view t(text);
    for (size_t at = 0; at < t.size();) {
        size_t end = next_text_character(t, at);
        Put put = put_char(w, e, t.substr(at, end - at), shift, &edited);
        at = end;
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

// A text beyond code page 437, character by character from the scroll: a
// double-width character that does not fit whole before the right edge is
// left out, its cells blank.
void draw_exact(const Window* w, const Rect& r, const EditState& e, const Layout& l, uint8_t a, uint8_t s) {
    std::string_view t(w->utext);
    int16_t lo = e.selstart < e.selend ? e.selstart : e.selend;
    int16_t hi = e.selstart < e.selend ? e.selend : e.selstart;
    bool password = (w->style & ES_PASSWORD) != 0;
    int16_t col = r.left, i = 0;
    for (size_t at = 0; at < t.size() && col <= r.right; ++i) {
        size_t end = next_text_character(t, at);
        if (i >= e.scroll) {
            int16_t cw = password ? 1 : l.wide[static_cast<size_t>(i)];
            if (col + cw - 1 > r.right) break;
            uint8_t c = has_selection(e) && i >= lo && i < hi ? s : a;
            if (password)
                put_cells(r.top, col, '*', c, 1);
            else
                put_grapheme(r.top, col, std::string(t.substr(at, end - at)).c_str(), c);
            col = static_cast<int16_t>(col + cw);
        }
        at = end;
    }
    if (col <= r.right) fill_rect(0, a, r.top, col, r.bottom, r.right);
}

void draw_text(const Window* w, const Rect& r, const EditState& e, int16_t width, const Layout& l) {
    uint8_t a = static_cast<uint8_t>(window_attr(w, 1));
    uint8_t s = swapped(a);
    if (w->utext) {
        draw_exact(w, r, e, l, a, s);
        return;
    }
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
        p = layout(w).at_cell(e.scroll, static_cast<int16_t>(col - r.left), e.length);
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
        int16_t p = layout(w).at_cell(e.scroll, static_cast<int16_t>(point_col(lparam) - r.left), e.length);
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
    Layout l = layout(w);
    if (e.cursor < e.scroll) {
        e.scroll = e.cursor;
        full = 1;
    } else if (l.wide.empty() && e.cursor - e.scroll >= width) {
        e.scroll = static_cast<int16_t>(e.cursor - width + 1);
        if (e.scroll < 0) e.scroll = 0;
        full = 1;
    } else if (!l.wide.empty() && l.cells(e.scroll, e.cursor) >= width) {
        // The caret's cell in the field, the characters before it whole.
        while (e.scroll < e.cursor && l.cells(e.scroll, e.cursor) >= width) ++e.scroll;
        full = 1;
    }
    int16_t caret = static_cast<int16_t>(r.left + l.cells(e.scroll, e.cursor));
    if ((e.cursor != old.cursor || e.scroll != old.scroll) && (w->state & STATE_FOCUS)) set_cursor_pos(r.top, caret);
    if (full) draw_text(w, r, e, width, l);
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
        if (!typed_char()) {
            beep();  // no character came with it
            return 1;
        }
        [[fallthrough]];
    default:
        if (!char_key(w, e, key, shift, &edited)) return 0;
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
            bool lacked = false;
            const char* text = pasted_text_utf8(&lacked);
            paste(w, r, text, lacked);
            return 1;
        }
        break;
    default:
        break;
    }
    return default_handler(w, msg, wparam, lparam, other);
}

}  // namespace velm
