// The list box: one text item per row, a current item that follows the
// keyboard and the mouse, selection marks, first-letter search, dragging with
// timer scrolling while the button is held off the list, optional half-cell
// side borders, a parent CLASS_SCROLLBAR kept in step with the scroll
// position, or (LS_SCROLLBAR) a scroll bar of its own in its last column.
// The parent hears through MSG_COMMAND (lparam LN_CHANGE, LN_CHOOSE) when
// the current item changes and when one is chosen.
//
// State (ListState) lives in the class data area: data[0] current, data[1]
// top, data[2] count, data[3] capacity, items the array (owned here, freed
// on MSG_DESTROY; the texts belong to the application); more[0] the part
// of the own bar held by the mouse, more[1] the timer ticks since, more[2]
// and more[3] the tick and item (plus 1) of the last click, for the double
// click, more[4] and more[5] where the own bar's thumb was pressed (its
// ThumbGrab). Invariants: count
// <= capacity, no array means count and capacity 0, and after every paint
// with items top <= current < top + rows. Nothing is written outside the
// array or outside the list's rectangle, whatever the state holds.
//
// The rectangle is get_screen_rect's: the same as the parent's origin rule
// for a list box whose parent is a top window, and the template rule (the
// top window's origin) for one nested deeper, so a list box inside a
// scroll-bar control of a dialog lines up with the dialog's other controls.
#include <cstddef>
#include <new>

#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/pc.h"
#include "ui/controls/controls.h"

namespace velm {

namespace {

constexpr int16_t WHEEL_ITEMS = 3;  // items a wheel notch scrolls

int16_t min16(int32_t a, int32_t b) { return static_cast<int16_t>(a < b ? a : b); }
int16_t max16(int32_t a, int32_t b) { return static_cast<int16_t>(a > b ? a : b); }

// Items in use; none without an array.
int16_t item_count(const ListState& s) { return s.items ? s.count : 0; }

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

// The code an item's text begins with, for the first-letter search.
uint8_t first_code(const char* t) {
    if (!t) return 0;
    TextReader r(t);
    return r.done() ? 0 : r.next_code();
}

bool row_in(int16_t row, const Rect& a) { return row >= a.top && row <= a.bottom; }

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
    s.current = min16(item_count(s) - 1, s.top + row - a.top);
}

void notify(Window* w, int32_t code) { notify_parent(w, code); }

// After anything that may move the current item: the parent hears of it.
void changed(Window* w, int16_t before) {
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
                s.current = max16(0, s.current - 1);
            else if (urow > static_cast<uint16_t>(a.bottom))
                s.current = min16(item_count(s) - 1, s.current + 1);
            else
                map_row(s, a, row);
        }
    }
    set_list_state(w, s);
    listbox_select(w, s.current, 1);
    listbox_paint(w, r, snap, s, 0);
    changed(w, snap.current);
}

int16_t rows_of(const Window* w, const Rect& r) {
    Rect a = item_area(w, r);
    return static_cast<int16_t>(a.bottom - a.top + 1);
}

ScrollState bar_state(const Window* w, const Rect& r, const ListState& s) {
    int16_t rows = rows_of(w, r), count = item_count(s);
    return ScrollState{0, max16(0, count - rows), s.top, static_cast<int16_t>(count <= rows ? 1 : 0)};
}

// Moves the view to newtop (kept in range) and the current item with it,
// so it stays on its row; the mark follows, the parent hears of it.
void scroll_to(Window* w, const Rect& r, int32_t newtop) {
    ListState s = get_list_state(w);
    ListState snap = s;
    int16_t count = item_count(s);
    int16_t last = max16(0, count - rows_of(w, r));
    int16_t top = min16(max16(0, newtop), last);
    if (top == s.top || count == 0) return;
    listbox_select(w, s.current, 0);
    s.current = min16(max16(0, s.current + (top - s.top)), count - 1);
    s.top = top;
    set_list_state(w, s);
    listbox_select(w, s.current, 1);
    listbox_paint(w, r, snap, s, 0);
    changed(w, snap.current);
}

// What a part of the own bar does once (at the press, and each repeat).
void bar_action(Window* w, const Rect& r, int16_t part, int32_t point) {
    ListState s = get_list_state(w);
    int16_t page = max16(1, rows_of(w, r) - 1);
    switch (part) {
    case SB_LINEUP: scroll_to(w, r, s.top - 1); break;
    case SB_LINEDOWN: scroll_to(w, r, s.top + 1); break;
    case SB_PAGEUP: scroll_to(w, r, s.top - page); break;
    case SB_PAGEDOWN: scroll_to(w, r, s.top + page); break;
    case SB_THUMB:
        scroll_to(w, r, scrollbar_drag(bar_rect(r), bar_state(w, r, s), ThumbGrab{w->more[4], w->more[5]}, point));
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
        w->more[5] = g.position;
        return;
    }
    bar_action(w, r, part, lparam);
}

// A second press on the same item within this many ticks (about half a
// second) chooses it.
constexpr int16_t DOUBLE_TICKS = 9;

bool double_click(Window* w, int16_t item) {
    auto tick = static_cast<int16_t>(now_ms64() / PC_TICK_MS);
    bool twice = w->more[3] == item + 1 && static_cast<uint16_t>(tick - w->more[2]) <= DOUBLE_TICKS;
    w->more[2] = tick;
    w->more[3] = twice ? int16_t{0} : static_cast<int16_t>(item + 1);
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
    return ListState{w->data[0], w->data[1], w->data[2], w->data[3], static_cast<ListItem*>(w->items)};
}

void set_list_state(Window* w, const ListState& s) {
    if (!is_window(w)) return;
    w->data = {s.current, s.top, s.count, s.capacity};
    w->items = s.items;
}

void listbox_init(Window* w, int16_t capacity) {
    if (!is_window(w)) return;
    listbox_free(w);
    set_class_data(w, ClassData{});
    if (capacity <= 0) return;
    ListItem* items = new (std::nothrow) ListItem[static_cast<size_t>(capacity)]();
    if (!items) return;
    items[0].flags = (w->style & LS_NOSELECT) ? 0 : ITEM_SELECTED;
    set_list_state(w, ListState{0, 0, 0, capacity, items});
}

void listbox_free(Window* w) {
    if (!is_window(w)) return;
    delete[] static_cast<ListItem*>(w->items);
    w->items = nullptr;
    w->data[2] = 0;
    w->data[3] = 0;
}

void listbox_select(Window* w, int16_t index, int16_t on) {
    if (!is_window(w)) return;
    ListState s = get_list_state(w);
    if (!s.items || index < 0 || index >= s.capacity) return;
    if (on)
        s.items[index].flags |= ITEM_SELECTED;
    else
        s.items[index].flags &= static_cast<uint16_t>(~ITEM_SELECTED);
}

ListItem* listbox_set_item(Window* w, const ListItem* item, int16_t index) {
    if (!is_window(w) || !item) return nullptr;
    ListState s = get_list_state(w);
    if (!s.items) return nullptr;
    if (index == -1) {
        if (s.count >= s.capacity) return nullptr;
        s.items[s.count] = *item;
        ++w->data[2];
        return &s.items[s.count];
    }
    if (index < 0 || index >= s.count) return nullptr;
    s.items[index] = *item;
    return &s.items[index];
}

ListItem* listbox_get_item(Window* w, int16_t index) {
    if (!is_window(w)) return nullptr;
    ListState s = get_list_state(w);
    if (index < 0 || index >= item_count(s)) return nullptr;
    return &s.items[index];
}

std::string listbox_item_text_utf8(Window* w, int16_t index) {
    ListItem* it = listbox_get_item(w, index);
    return it && it->text ? cp437_to_utf8(utf8_to_cp437(std::string_view(it->text))) : "";
}

void listbox_paint(Window* w, const Rect& r, const ListState& old, ListState& now, int16_t full) {
    if (!is_window(w)) return;
    Rect a = item_area(w, r);
    int16_t rows = static_cast<int16_t>(a.bottom - a.top + 1);
    int16_t width = static_cast<int16_t>(a.right - a.left + 1);
    if (rows < 1 || width < 1) return;
    uint8_t colour = item_colour(w);
    int16_t count = item_count(now);

    if (old.current != now.current) {
        int16_t row = static_cast<int16_t>(a.top + old.current - old.top);
        if (row_in(row, a)) put_attrs(row, a.left, colour, width);
    }
    if (old.top != now.top) full = 1;
    if (now.current < now.top) {
        now.top = now.current;
        full = 1;
    } else if (now.current >= now.top + rows) {
        now.top = max16(0, now.current - rows + 1);
        full = 1;
    }
    if (now.top < 0) {
        now.top = 0;
        full = 1;
    }
    set_list_state(w, now);

    int16_t row = a.top;
    if (full) {
        for (int16_t i = now.top; i < count && row <= a.bottom; ++i, ++row) {
            put_chars(row, a.left, ' ', width);
            const char* t = now.items[i].text;
            if (t) put_text(row, a.left, t, width, 0, 0);
        }
        if (row <= a.bottom) fill_rect(0, colour, row, a.left, a.bottom, a.right);
    }
    bool focused = (w->state & STATE_FOCUS) != 0;
    uint8_t marked = static_cast<uint8_t>(w->altattr[ATTR_PRESSED]);
    row = a.top;
    for (int16_t i = now.top; i < count && row <= a.bottom; ++i, ++row) {
        bool sel = focused && (now.items[i].flags & ITEM_SELECTED);
        put_attrs(row, a.left, sel ? marked : colour, width);
    }

    if (w->parent && w->parent->idclass == CLASS_SCROLLBAR)
        set_window_data(w->parent, 0, max16(0, count - rows), now.top, count <= rows ? 1 : 0);
    if (own_bar(w))
        draw_scrollbar(bar_rect(r), static_cast<uint8_t>(class_scheme(CLASS_SCROLLBAR)[ATTR_NORMAL]),
                       bar_state(w, r, now));
}

namespace {

uint16_t first_mark(const Window* w) { return (w->style & LS_NOSELECT) ? 0 : ITEM_SELECTED; }

int16_t item_rows(const Window* w) {
    Rect a = item_area(w, get_screen_rect(w));
    return static_cast<int16_t>(a.bottom - a.top + 1);
}

// The state of a list with no items, as listbox_init leaves it.
void make_empty(Window* w, ListState& s) {
    s.count = s.current = s.top = 0;
    if (s.items && s.capacity > 0) s.items[0].flags = first_mark(w);
}

void repaint(Window* w, const ListState& snap, ListState& s) {
    set_list_state(w, s);
    listbox_paint(w, get_screen_rect(w), snap, s, 1);
}

}  // namespace

ListItem* listbox_insert_item(Window* w, const ListItem* item, int16_t index) {
    if (!is_window(w) || !item) return nullptr;
    ListState s = get_list_state(w);
    ListState snap = s;
    if (!s.items || s.count >= s.capacity) return nullptr;
    if (index == -1) index = s.count;
    if (index < 0 || index > s.count) return nullptr;
    bool empty = s.count == 0;
    for (int16_t i = s.count; i > index; --i) s.items[i] = s.items[i - 1];
    s.items[index] = *item;
    ++s.count;
    if (empty) {
        s.current = s.top = 0;
        s.items[0].flags |= first_mark(w);
    } else {
        // What was shown and current stays so.
        if (index <= s.current) ++s.current;
        if (index < s.top) ++s.top;
    }
    repaint(w, snap, s);
    return &s.items[index];
}

int16_t listbox_remove_item(Window* w, int16_t index) {
    if (!is_window(w)) return 0;
    ListState s = get_list_state(w);
    ListState snap = s;
    if (index < 0 || index >= item_count(s)) return 0;
    bool marked = (s.items[index].flags & ITEM_SELECTED) != 0;
    for (int16_t i = index; i + 1 < s.count; ++i) s.items[i] = s.items[i + 1];
    --s.count;
    s.items[s.count].flags = 0;
    if (s.count == 0) {
        make_empty(w, s);
    } else {
        bool wascurrent = index == s.current;
        if (index < s.current || s.current >= s.count) --s.current;
        // The mark goes with the current item, as the keys move it.
        if (wascurrent && marked) s.items[s.current].flags |= ITEM_SELECTED;
        if (index < s.top) --s.top;
        int16_t last = max16(0, s.count - item_rows(w));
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
        for (int16_t i = 0; i < s.count; ++i) s.items[i].flags = 0;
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
    int16_t count = item_count(s);
    int16_t page = static_cast<int16_t>(r.bottom - r.top);  // rows - 1
    switch (scan_of(key)) {
    case scan_of(KEY_HOME):
        if (count) s.current = 0;
        break;
    case scan_of(KEY_UP):
        if (count) s.current = max16(0, s.current - 1);
        break;
    case scan_of(KEY_PGUP):
        if (count) s.current = max16(0, s.current - page);
        break;
    case scan_of(KEY_END):
        if (count) s.current = max16(0, count - 1);
        break;
    case scan_of(KEY_DOWN):
        if (count) s.current = min16(s.current + 1, count - 1);
        break;
    case scan_of(KEY_PGDN):
        if (count) s.current = min16(s.current + page, count - 1);
        break;
    default: {
        uint8_t ch = cp437_lower(char_of(key));
        if (!char_accepted(ch, 0x01)) return 0;
        if (!count) break;
        auto matches = [&](int16_t i) { return cp437_lower(first_code(s.items[i].text)) == ch; };
        int16_t found = -1;
        for (int16_t i = min16(s.current + 1, count - 1); i < count && found < 0; ++i)
            if (i >= 0 && matches(i)) found = i;
        for (int16_t i = 0; i < s.current && i < count && found < 0; ++i)
            if (matches(i)) found = i;
        if (found >= 0) s.current = found;
        break;
    }
    }
    set_list_state(w, s);
    listbox_select(w, snap.current, 0);
    listbox_select(w, s.current, 1);
    listbox_paint(w, r, snap, s, 0);
    changed(w, snap.current);
    return 1;
}

void listbox_scroll_to(Window* w, int16_t top) {
    if (is_window(w)) scroll_to(w, get_screen_rect(w), top);
}

int16_t listbox_set_current(Window* w, int16_t index) {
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
