// The list box: one text item per row, a current item that follows the
// keyboard and the mouse, selection marks, first-letter search, dragging with
// timer scrolling while the button is held off the list, optional half-cell
// side borders, a parent CLASS_SCROLLBAR kept in step with the scroll
// position, or (LS_SCROLLBAR) a scroll bar of its own in its last column.
// The parent hears through MSG_COMMAND (lparam LN_CHANGE, LN_CHOOSE) when
// the current item changes and when one is chosen.
//
// State (ListState) lives in the class data area, each 32-bit field in two
// words: data[0] current, data[1] top, data[2] count, data[3] capacity
// hold the low halves (so a list of fewer than 32768 items reads as in
// 1.01), more[6] to more[9] the high ones; items is the array (owned here,
// from ui_alloc, freed on MSG_DESTROY; the texts belong to the
// application), with its index of first letters beside it (list_index.h).
// more[0] the part of the own bar held by the mouse, more[1] the timer ticks
// since, more[2] and more[3] the tick and item (plus 1, its low half) of the
// last click, for the double click, more[4], more[5] and more[10] where the
// own bar's thumb was pressed (its ThumbGrab: the row, the position's low
// and high halves). Invariants: count <= capacity, no array means count and
// capacity 0, and after every paint with items top <= current < top + rows
// and top + rows <= count when count >= rows (no blank rows while items
// lie above). Nothing is written outside the array or outside the list's
// rectangle, whatever the state holds.
//
// A paint costs what it changes: a scroll by fewer rows than the list shows
// moves the rows in video memory and draws only those that come in, an
// item inserted off the rows shown changes only the bars, and a bar is
// drawn again only when its thumb moved.
//
// The rectangle is get_screen_rect's: the same as the parent's origin rule
// for a list box whose parent is a top window, and the template rule (the
// top window's origin) for one nested deeper, so a list box inside a
// scroll-bar control of a dialog lines up with the dialog's other controls.
#include <cstddef>
#include <cstring>

#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/pc.h"
#include "screen/unicode.h"
#include "ui/alloc.h"
#include "ui/controls/controls.h"
#include "ui/controls/list_bar.h"
#include "ui/controls/list_index.h"

namespace velm {

namespace {

constexpr int16_t WHEEL_ITEMS = 3;  // items a wheel notch scrolls

int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }

int32_t wide(int16_t lo, int16_t hi) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16 | static_cast<uint16_t>(lo));
}
int16_t low(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFF); }
int16_t high(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) >> 16); }

// Items in use; none without an array.
int32_t item_count(const ListState& s) { return s.items ? s.count : 0; }

bool own_bar(const Window* w) { return (w->style & LS_SCROLLBAR) != 0; }

// The own scroll bar: the last column.
Rect bar_rect(const Rect& r) { return Rect{r.top, r.right, r.bottom, r.right}; }

// Borders and items: all but the own bar.
Rect body(const Window* w, const Rect& r) {
    Rect b = r;
    if (own_bar(w)) --b.right;
    return b;
}

Rect item_area(const Window* w, const Rect& r) {
    Rect a = body(w, r);
    if (w->style & LS_BORDER) {
        ++a.left;
        --a.right;
    }
    return a;
}

uint8_t item_colour(const Window* w) { return static_cast<uint8_t>(window_attr(w, 1)); }

void paint(Window* w, const Rect& r, const ListState& old, ListState& now, int16_t full, bool move);

void draw_borders(const Window* w, const Rect& box) {
    Rect r = body(w, box);
    uint8_t inner = static_cast<uint8_t>(w->attr[ATTR_NORMAL] & 0xF0);
    uint8_t outer = w->parent ? static_cast<uint8_t>((w->parent->attr[ATTR_NORMAL] & 0xF0) >> 4)
                              : static_cast<uint8_t>(inner >> 4);
    uint8_t colour = static_cast<uint8_t>(inner | outer);
    for (int16_t row = r.top; row <= r.bottom; ++row) {
        put_cells(row, r.left, static_cast<uint8_t>(frame_sets[1][11]), colour, 1);
        put_cells(row, r.right, static_cast<uint8_t>(frame_sets[1][9]), colour, 1);
    }
}

// The current item from a row of the list (clicked or dragged over).
void map_row(ListState& s, const Rect& a, int16_t row) {
    s.current = min32(item_count(s) - 1, s.top + (row - a.top));
}

void notify(Window* w, int32_t code) { notify_parent(w, code); }

// After anything that may move the current item: the parent hears of it.
void changed(Window* w, int32_t before) {
    if (get_list_state(w).current != before) notify(w, LN_CHANGE);
}

// One step of mouse tracking at p (a move while dragging, or a timer tick).
void track(Window* w, const Rect& r, int16_t row, int16_t col) {
    Rect a = item_area(w, r);
    ListState s = get_list_state(w);
    ListState snap = s;
    listbox_select(w, s.current, 0);
    bool items = item_count(s) > 0;
    if (point_in_rect(make_point(row, col), a)) {
        w->state |= STATE_PRESSED;
        if (items) map_row(s, a, row);
    } else {
        w->state &= static_cast<uint16_t>(~STATE_PRESSED);
        if (items) {
            uint16_t urow = static_cast<uint16_t>(row);
            if (urow < static_cast<uint16_t>(a.top))
                s.current = max32(0, s.current - 1);
            else if (urow > static_cast<uint16_t>(a.bottom))
                s.current = min32(item_count(s) - 1, s.current + 1);
            else
                map_row(s, a, row);
        }
    }
    set_list_state(w, s);
    listbox_select(w, s.current, 1);
    paint(w, r, snap, s, 0, true);
    changed(w, snap.current);
}

int32_t rows_of(const Window* w, const Rect& r) {
    Rect a = item_area(w, r);
    return static_cast<int32_t>(a.bottom) - a.top + 1;
}

ScrollState bar_state(const Window* w, const Rect& r, const ListState& s) {
    int32_t rows = rows_of(w, r), count = item_count(s);
    return ScrollState{0, max32(0, count - rows), s.top, count <= rows ? 1 : 0};
}

// The words of a bar that holds a list: the range scaled into 16 bits.
constexpr int32_t WORDS_MAX = 0x7FFF;
int16_t scaled(int32_t v, int32_t max) {
    if (max <= WORDS_MAX) return static_cast<int16_t>(v);
    return static_cast<int16_t>((static_cast<int64_t>(v) * WORDS_MAX + max / 2) / max);
}

// Whether a bar of track cells looks the same in two states.
bool same_look(const ScrollState& a, const ScrollState& b, int32_t track) {
    if ((a.inactive & 1) != (b.inactive & 1)) return false;
    return (a.inactive & 1) || scroll_thumb(a, track) == scroll_thumb(b, track);
}

int32_t track_of(const Rect& r) {
    if (r.top == r.bottom) return static_cast<int32_t>(r.right) - r.left - 1;
    if (r.left == r.right) return static_cast<int32_t>(r.bottom) - r.top - 1;
    return -1;  // no bar: it draws nothing
}

// A parent scroll bar takes the list's range as its words, and is drawn
// again only when they make it look otherwise.
void set_parent_bar(Window* bar, const ScrollState& now) {
    int16_t words[4] = {0, scaled(now.maximum, now.maximum), scaled(now.position, now.maximum),
                        static_cast<int16_t>(now.inactive)};
    if (bar->data[0] == words[0] && bar->data[1] == words[1] && bar->data[2] == words[2] && bar->data[3] == words[3])
        return;
    ScrollState before{bar->data[0], bar->data[1], bar->data[2], bar->data[3]};
    ScrollState after{words[0], words[1], words[2], words[3]};
    int32_t track = track_of(get_screen_rect(bar));
    bool same = before.minimum == after.minimum &&
                (track < 0 ? (before.inactive & 1) == (after.inactive & 1) : same_look(before, after, track));
    if (same) {
        bar->data = {words[0], words[1], words[2], words[3]};
        return;
    }
    set_window_data(bar, words[0], words[1], words[2], words[3]);
}

// Both bars after a change from old to now; full: the own bar is drawn
// whatever it showed.
void paint_bars(Window* w, const Rect& r, const ListState& old, const ListState& now, bool full) {
    if (w->parent && w->parent->idclass == CLASS_SCROLLBAR) set_parent_bar(w->parent, bar_state(w, r, now));
    if (!own_bar(w)) return;
    ScrollState s = bar_state(w, r, now);
    Rect b = bar_rect(r);
    if (full || !same_look(bar_state(w, r, old), s, track_of(b)))
        draw_scrollbar(b, static_cast<uint8_t>(class_scheme(CLASS_SCROLLBAR)[ATTR_NORMAL]), s);
}

// Moves the view to newtop (kept in range) and the current item with it,
// so it stays on its row; the mark follows, the parent hears of it.
void scroll_to(Window* w, const Rect& r, int32_t newtop) {
    ListState s = get_list_state(w);
    ListState snap = s;
    int32_t count = item_count(s);
    int32_t last = max32(0, count - rows_of(w, r));
    int32_t top = min32(max32(0, newtop), last);
    if (top == s.top || count == 0) return;
    listbox_select(w, s.current, 0);
    s.current = min32(max32(0, s.current + (top - s.top)), count - 1);
    s.top = top;
    set_list_state(w, s);
    listbox_select(w, s.current, 1);
    paint(w, r, snap, s, 0, true);
    changed(w, snap.current);
}

// What a part of the own bar does once (at the press, and each repeat).
void bar_action(Window* w, const Rect& r, int16_t part, int32_t point) {
    ListState s = get_list_state(w);
    int32_t page = max32(1, rows_of(w, r) - 1);
    switch (part) {
    case SB_LINEUP: scroll_to(w, r, s.top - 1); break;
    case SB_LINEDOWN: scroll_to(w, r, s.top + 1); break;
    case SB_PAGEUP: scroll_to(w, r, s.top - page); break;
    case SB_PAGEDOWN: scroll_to(w, r, s.top + page); break;
    case SB_THUMB:
        scroll_to(w, r,
                  scrollbar_drag(bar_rect(r), bar_state(w, r, s), ThumbGrab{w->more[4], wide(w->more[5], w->more[10])},
                                 point));
        break;
    default: break;
    }
}


// A press on the own bar: the list keeps (or takes) the focus, the part
// acts at once and is held for the timer and the drag.
void press_bar(Window* w, const Rect& r, int32_t lparam) {
    int16_t part = scrollbar_part(bar_rect(r), bar_state(w, r, get_list_state(w)), lparam);
    take_focus(w);
    ListState s = get_list_state(w);
    listbox_paint(w, r, s, s, 1);
    if (part == SB_NONE) return;
    set_capture(w);
    w->more[0] = part;
    w->more[1] = 0;
    if (part == SB_THUMB) {
        // A press on the thumb moves nothing; a drag moves it from here.
        ThumbGrab g = thumb_grab(bar_rect(r), bar_state(w, r, s), lparam);
        w->more[4] = g.at;
        w->more[5] = low(g.position);
        w->more[10] = high(g.position);
        return;
    }
    bar_action(w, r, part, lparam);
}

// A second press on the same item within this many ticks (about half a
// second) chooses it.
constexpr int16_t DOUBLE_TICKS = 9;

bool double_click(Window* w, int32_t item) {
    auto tick = static_cast<int16_t>(now_ms64() / PC_TICK_MS);
    // The item's low half: two items that far apart are never both shown.
    int16_t mark = low(item + 1);
    bool twice = mark != 0 && w->more[3] == mark && static_cast<uint16_t>(tick - w->more[2]) <= DOUBLE_TICKS;
    w->more[2] = tick;
    w->more[3] = twice ? int16_t{0} : mark;
    return twice;
}

void press(Window* w, const Rect& r, int32_t lparam) {
    set_capture(w);
    w->state |= STATE_PRESSED;
    ListState s = get_list_state(w);
    ListState snap = s;
    Rect a = item_area(w, r);
    bool onitem = item_count(s) > 0 && point_in_rect(lparam, a);
    if (onitem) {
        listbox_select(w, s.current, 0);
        map_row(s, a, point_row(lparam));
        set_list_state(w, s);
        listbox_select(w, s.current, 1);
    }
    take_focus(w);
    s = get_list_state(w);
    listbox_paint(w, r, snap, s, 0);
    changed(w, snap.current);
    if (onitem && double_click(w, get_list_state(w).current)) notify(w, LN_CHOOSE);
}

// The own bar's share of the mouse: a press on it, and while that press
// holds the capture its moves (the thumb dragged), its release and the
// timer's ticks (an arrow or the track held repeats while the pointer stays
// on that part; a page stops under the pointer). 0 for the rest.
int16_t own_bar_mouse(Window* w, const Rect& r, int16_t msg, int16_t wparam, int32_t lparam) {
    (void)wparam;
    if (msg == MSG_LBUTTONDOWN && (w->flags & FLAG_CHILD) && own_bar(w) && point_in_rect(lparam, bar_rect(r))) {
        press_bar(w, r, lparam);
        return 1;
    }
    if (w->more[0] == SB_NONE || get_capture() != w) return 0;
    switch (msg) {
    case MSG_LBUTTONUP:
        w->more[0] = SB_NONE;
        release_capture();
        return 1;
    case MSG_MOUSEMOVE:
        if (w->more[0] == SB_THUMB) bar_action(w, r, SB_THUMB, lparam);
        return 1;
    case MSG_TIMER:
        if (w->more[0] != SB_THUMB && ++w->more[1] >= SB_REPEAT_AFTER) {
            int16_t row = 0, col = 0;
            mouse_state(nullptr, &row, &col);
            int32_t p = make_point(row, col);
            if (scrollbar_part(bar_rect(r), bar_state(w, r, get_list_state(w)), p) == w->more[0])
                bar_action(w, r, w->more[0], p);
        }
        return 1;
    default:
        return 0;
    }
}

// A move tracks while it is on the list, or while the list shows pressed.
void move(Window* w, const Rect& r, int16_t row, int16_t col) {
    if (point_in_rect(make_point(row, col), r) || (w->state & STATE_PRESSED)) track(w, r, row, col);
}

void released(Window* w, const Rect& r) {
    ListState s = get_list_state(w);
    listbox_paint(w, r, s, s, 1);
}

}  // namespace

// No window: the state of a list without items.
ListState get_list_state(const Window* w) {
    if (!is_window(w)) return ListState{};
    return ListState{wide(w->data[0], w->more[6]), wide(w->data[1], w->more[7]), wide(w->data[2], w->more[8]),
                     wide(w->data[3], w->more[9]), static_cast<ListItem*>(w->items)};
}

void set_list_state(Window* w, const ListState& s) {
    if (!is_window(w)) return;
    w->data = {low(s.current), low(s.top), low(s.count), low(s.capacity)};
    w->more[6] = high(s.current);
    w->more[7] = high(s.top);
    w->more[8] = high(s.count);
    w->more[9] = high(s.capacity);
    w->items = s.items;
}

ScrollState list_scroll_state(const Window* list) {
    if (!is_window(list)) return ScrollState{0, 0, 0, 1};
    return bar_state(list, get_screen_rect(list), get_list_state(list));
}

int16_t listbox_init(Window* w, int32_t capacity) {
    if (!is_window(w)) return 0;
    listbox_free(w);
    set_class_data(w, ClassData{});
    if (capacity == 0) return 1;
    if (capacity < 0) return 0;
    // Zero-filled: the pages of a long list are touched only as it fills.
    auto* items = static_cast<ListItem*>(ui_alloc(static_cast<size_t>(capacity) * sizeof(ListItem)));
    if (!items) return 0;
    items[0].flags = (w->style & LS_NOSELECT) ? 0 : ITEM_SELECTED;
    set_list_state(w, ListState{0, 0, 0, capacity, items});
    letter_index_make(items);
    return 1;
}

void listbox_free(Window* w) {
    if (!is_window(w)) return;
    auto* items = static_cast<ListItem*>(w->items);
    letter_index_drop(items);
    ui_free(items);
    w->items = nullptr;
    w->data[2] = w->data[3] = 0;
    w->more[8] = w->more[9] = 0;
}

void listbox_select(Window* w, int32_t index, int16_t on) {
    if (!is_window(w)) return;
    ListState s = get_list_state(w);
    if (!s.items || index < 0 || index >= s.capacity) return;
    if (on)
        s.items[index].flags |= ITEM_SELECTED;
    else
        s.items[index].flags &= static_cast<uint16_t>(~ITEM_SELECTED);
}

ListItem* listbox_set_item(Window* w, const ListItem* item, int32_t index) {
    if (!is_window(w) || !item) return nullptr;
    ListState s = get_list_state(w);
    if (!s.items) return nullptr;
    if (index == -1) {
        if (s.count >= s.capacity) return nullptr;
        s.items[s.count] = *item;
        letter_index_append(s.items, s.count);
        ++s.count;
        w->data[2] = low(s.count);
        w->more[8] = high(s.count);
        return &s.items[s.count - 1];
    }
    if (index < 0 || index >= s.count) return nullptr;
    char32_t before = letter_of(s.items[index]);
    s.items[index] = *item;
    letter_index_set(s.items, index, s.count, before);
    return &s.items[index];
}

ListItem* listbox_get_item(Window* w, int32_t index) {
    if (!is_window(w)) return nullptr;
    ListState s = get_list_state(w);
    if (index < 0 || index >= item_count(s)) return nullptr;
    return &s.items[index];
}

std::string listbox_item_text_utf8(Window* w, int32_t index) {
    ListItem* it = listbox_get_item(w, index);
    if (!it || !it->text) return "";
    // The text as given when it is read as UTF-8; code page 437 bytes as their glyphs.
    std::string_view t(it->text);
    return TextReader(t).utf8 ? std::string(t) : cp437_to_utf8(t);
}

namespace {

void paint_row(const Rect& a, int32_t row, int16_t width, const ListState& s, int32_t i) {
    const char* t = s.items[i].text;
    if (t) put_text(static_cast<int16_t>(row), a.left, t, width, 0, 0);
}

}  // namespace

namespace {

// The paint; move: old is what the screen shows (a snapshot taken just
// before the change, nothing painted since), so rows still shown may move.
void paint(Window* w, const Rect& r, const ListState& old, ListState& now, int16_t full, bool move) {
    Rect a = item_area(w, r);
    int32_t rows = static_cast<int32_t>(a.bottom) - a.top + 1;
    int32_t cols = static_cast<int32_t>(a.right) - a.left + 1;
    if (rows < 1 || cols < 1) return;
    auto width = static_cast<int16_t>(cols);
    uint8_t colour = item_colour(w);
    int32_t count = item_count(now);

    if (old.current != now.current) {
        int64_t row = static_cast<int64_t>(a.top) + old.current - old.top;
        if (row >= a.top && row <= a.bottom) put_attrs(static_cast<int16_t>(row), a.left, colour, width);
    }
    if (now.current < now.top)
        now.top = now.current;
    else if (now.current - now.top >= rows)
        now.top = max32(0, now.current - rows + 1);
    // No blank rows below the last item while items lie above (a list made
    // taller): the top comes up.
    if (now.top > max32(0, count - rows)) now.top = max32(0, count - rows);
    if (now.top < 0) now.top = 0;
    set_list_state(w, now);

    bool focused = (w->state & STATE_FOCUS) != 0;
    uint8_t marked = static_cast<uint8_t>(w->altattr[ATTR_PRESSED]);
    auto colour_of = [&](int32_t i) { return focused && (now.items[i].flags & ITEM_SELECTED) ? marked : colour; };
    // Rows drawn whole here, item first to last (none: first > last).
    int32_t first = 0, last = -1;
    auto draw = [&](int32_t k) {
        int32_t i = now.top + k;
        auto row = static_cast<int16_t>(a.top + k);
        put_cells(row, a.left, ' ', colour_of(i), width);
        paint_row(a, row, width, now, i);
    };
    int64_t moved = static_cast<int64_t>(now.top) - old.top;
    int32_t shown = min32(rows, count - now.top);  // item rows with an item
    if (move && !full && moved != 0 && moved > -rows && moved < rows && old.top >= 0) {
        // The rows still shown move; only those that come in are drawn.
        auto n = static_cast<int16_t>(moved < 0 ? -moved : moved);
        if (moved > 0) {
            fill_rect(n, colour, a);
            first = rows - n;
            last = shown - 1;
        } else {
            scroll_rect_down(n, colour, a.top, a.left, a.bottom, a.right);
            first = 0;
            last = min32(n, shown) - 1;
        }
    } else if (full || moved != 0) {
        first = 0;
        last = shown - 1;
        if (shown < rows) fill_rect(0, colour, static_cast<int16_t>(a.top + max32(0, shown)), a.left, a.bottom, a.right);
    }
    for (int32_t k = first; k <= last; ++k) draw(k);
    // The colours of the rest, always.
    for (int32_t k = 0; k < shown; ++k)
        if (k < first || k > last) put_attrs(static_cast<int16_t>(a.top + k), a.left, colour_of(now.top + k), width);
    paint_bars(w, r, old, now, full || moved != 0);
}

}  // namespace

void listbox_paint(Window* w, const Rect& r, const ListState& old, ListState& now, int16_t full) {
    if (is_window(w)) paint(w, r, old, now, full, false);
}

namespace {

uint16_t first_mark(const Window* w) { return (w->style & LS_NOSELECT) ? 0 : ITEM_SELECTED; }

int32_t item_rows(const Window* w) { return rows_of(w, get_screen_rect(w)); }

// The state of a list with no items, as listbox_init leaves it.
void make_empty(Window* w, ListState& s) {
    s.count = s.current = s.top = 0;
    if (s.items && s.capacity > 0) s.items[0].flags = first_mark(w);
}

// The character a key types, of any script: the one typed with it, else
// its code's glyph; 0 for a key without one (controls too).
char32_t key_letter(uint16_t key) {
    char32_t typed = typed_char();
    uint8_t code = char_of(key);
    if (typed && (key == KEY_NOCHAR || cp437_from_unicode(typed) == code)) return char_width(typed) < 0 ? 0 : typed;
    return char_accepted(code, 0x01) ? cp437_glyph(code) : 0;
}

void repaint(Window* w, const ListState& snap, ListState& s) {
    set_list_state(w, s);
    listbox_paint(w, get_screen_rect(w), snap, s, 1);
}

}  // namespace

ListItem* listbox_insert_item(Window* w, const ListItem* item, int32_t index) {
    if (!is_window(w) || !item) return nullptr;
    ListState s = get_list_state(w);
    ListState snap = s;
    if (!s.items || s.count >= s.capacity) return nullptr;
    if (index == -1) index = s.count;
    if (index < 0 || index > s.count) return nullptr;
    bool empty = s.count == 0;
    std::memmove(&s.items[index + 1], &s.items[index], static_cast<size_t>(s.count - index) * sizeof(ListItem));
    s.items[index] = *item;
    ++s.count;
    if (index == s.count - 1)
        letter_index_append(s.items, index);
    else
        letter_index_insert(s.items, index, s.count);
    if (empty) {
        s.current = s.top = 0;
        s.items[0].flags |= first_mark(w);
        repaint(w, snap, s);
        return &s.items[index];
    }
    // What was shown and current stays so.
    if (index <= s.current) ++s.current;
    if (index < s.top) ++s.top;
    Rect r = get_screen_rect(w);
    int32_t rows = rows_of(w, r);
    bool offrows = index < snap.top || index - snap.top >= rows;
    bool settled = snap.top >= 0 && snap.current >= snap.top && snap.current - snap.top < rows;
    if (offrows && settled) {
        // Nothing shown moves: only the bars take the new count.
        set_list_state(w, s);
        paint_bars(w, r, snap, s, false);
    } else {
        repaint(w, snap, s);
    }
    return &s.items[index];
}

int16_t listbox_remove_item(Window* w, int32_t index) {
    if (!is_window(w)) return 0;
    ListState s = get_list_state(w);
    ListState snap = s;
    if (index < 0 || index >= item_count(s)) return 0;
    bool marked = (s.items[index].flags & ITEM_SELECTED) != 0;
    char32_t letter = letter_of(s.items[index]);
    std::memmove(&s.items[index], &s.items[index + 1], static_cast<size_t>(s.count - index - 1) * sizeof(ListItem));
    --s.count;
    s.items[s.count].flags = 0;
    letter_index_remove(s.items, index, s.count, letter);
    if (s.count == 0) {
        make_empty(w, s);
    } else {
        bool wascurrent = index == s.current;
        if (index < s.current || s.current >= s.count) --s.current;
        // The mark goes with the current item, as the keys move it.
        if (wascurrent && marked) s.items[s.current].flags |= ITEM_SELECTED;
        if (index < s.top) --s.top;
        int32_t last = max32(0, s.count - item_rows(w));
        if (s.top > last) s.top = last;
    }
    repaint(w, snap, s);
    // The current item went: another one is current now.
    if (index == snap.current && item_count(s) > 0) notify(w, LN_CHANGE);
    return 1;
}

void listbox_clear(Window* w) {
    if (!is_window(w)) return;
    ListState s = get_list_state(w);
    ListState snap = s;
    if (s.items)
        for (int32_t i = 0; i < s.count; ++i) s.items[i].flags = 0;
    letter_index_clear(s.items);
    make_empty(w, s);
    repaint(w, snap, s);
}

int16_t listbox_key(Window* w, const Rect& r, uint16_t key, int32_t lparam) {
    if (!is_window(w)) return 0;
    (void)lparam;
    // Enter chooses the current item and still goes on to the dialog (its
    // default button).
    if (char_of(key) == char_of(KEY_ENTER)) {
        if (item_count(get_list_state(w)) > 0) notify(w, LN_CHOOSE);
        return 0;
    }
    ListState s = get_list_state(w);
    ListState snap = s;
    int32_t count = item_count(s);
    int32_t page = static_cast<int32_t>(r.bottom) - r.top;  // rows - 1
    switch (scan_of(key)) {
    case scan_of(KEY_HOME):
        if (count) s.current = 0;
        break;
    case scan_of(KEY_UP):
        if (count) s.current = max32(0, s.current - 1);
        break;
    case scan_of(KEY_PGUP):
        if (count) s.current = max32(0, s.current - page);
        break;
    case scan_of(KEY_END):
        if (count) s.current = max32(0, count - 1);
        break;
    case scan_of(KEY_DOWN):
        if (count) s.current = min32(s.current + 1, count - 1);
        break;
    case scan_of(KEY_PGDN):
        if (count) s.current = min32(s.current + page, count - 1);
        break;
    default: {
        char32_t ch = key_letter(key);
        if (!ch) return 0;
        if (!count) break;
        int32_t found = letter_search(s.items, count, s.current, letter_fold(ch));
        if (found >= 0) s.current = found;
        break;
    }
    }
    set_list_state(w, s);
    listbox_select(w, snap.current, 0);
    listbox_select(w, s.current, 1);
    paint(w, r, snap, s, 0, true);
    changed(w, snap.current);
    return 1;
}

void listbox_scroll_to(Window* w, int32_t top) {
    if (is_window(w)) scroll_to(w, get_screen_rect(w), top);
}

int16_t listbox_set_current(Window* w, int32_t index) {
    if (!is_window(w)) return 0;
    ListState s = get_list_state(w);
    ListState snap = s;
    if (index < 0 || index >= item_count(s)) return 0;
    listbox_select(w, s.current, 0);
    s.current = index;
    set_list_state(w, s);
    listbox_select(w, index, 1);
    listbox_paint(w, get_screen_rect(w), snap, s, 0);
    changed(w, snap.current);
    return 1;
}

int16_t listbox_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    if (msg == MSG_DESTROY) {
        listbox_free(w);
        return 1;
    }
    Rect r = get_screen_rect(w);
    if (own_bar_mouse(w, r, msg, wparam, lparam)) return 1;
    if (capture_drag(w, r, msg, wparam, lparam, DragSteps{press, move, track, released})) return 1;
    switch (msg) {
    case MSG_MOUSEWHEEL:
        scroll_to(w, r, get_list_state(w).top + WHEEL_ITEMS * wparam);
        return 1;
    case MSG_KEY:
        if (listbox_key(w, r, static_cast<uint16_t>(wparam), lparam)) return 1;
        break;
    case MSG_PAINT: {
        if (w->style & LS_BORDER) draw_borders(w, r);
        ListState s = get_list_state(w);
        listbox_paint(w, r, s, s, 1);
        return 1;
    }
    default:
        break;
    }
    return default_handler(w, msg, wparam, lparam, other);
}

}  // namespace velm
