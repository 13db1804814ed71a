// The menu bar's titles, what input reaches the menus before any window
// (F10, Alt letters, accelerators, clicks on the bar and on status hints),
// and where a menu's command goes.
//
// The bar's menus and a status bar's hints hang on their windows (items):
// they go with the window. Neither bar keeps anything else.
#include <algorithm>
#include <string>

#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/unicode.h"
#include "ui/controls/controls.h"
#include "ui/controls/menu_run.h"

namespace velm {

namespace {

// Input is tried in a fixed order: accelerators, F10, Alt letters, then button events on the two
// bars. Menu commands are posted to the window that command_target picks at that moment. Painting
// and hit testing each walk the table with the same column steps, so a change to the spacing in
// one must be made in the other. A bar's items pointer carries no mark of its type: read it as
// titles only for a menu bar and as hints only for a status bar.
const MenuTitle* menus_of(const Window* bar) {
    return is_window(bar) ? static_cast<const MenuTitle*>(bar->items) : nullptr;
}

const StatusHint* hints_of(const Window* bar) {
    return is_window(bar) ? static_cast<const StatusHint*>(bar->items) : nullptr;
}

Window* outermost(Window* w) {
    while (w && w->parent) w = w->parent;
    return w;
}

// A null w equals the pointer of a bar that was not made, so callers test for null first.
bool standard(const Window* w) {
    return w == ui.background_window || w == ui.menubar_window || w == ui.statusbar_window;
}

// A message box keeps its own keys: no menu and no accelerator while one
// has the focus.
bool in_message_box() {
    Window* top = outermost(get_focus());
    return top && top->msghandler == msgbox_handler;
}

// A control of the focused dialog marks this letter: Alt with it is the
// dialog's hot key.
bool dialog_takes(char32_t letter) {
    Window* top = outermost(get_focus());
    if (!top || standard(top)) return false;
    // The scan starts after the top window, so it relies on controls following their parent in the
    // list. Only its direct, visible children count.
    for (Window* w = top->next; w; w = w->next)
        if (w->parent == top && same_letter(hotkey_char32(w), letter) && is_visible(w)) return true;
    return false;
}

// The hint under a column, one that does something; -1 for none.
int16_t hint_at(const Window* bar, int16_t col) {
    // Hints start one cell in, with two blanks between. On a bar from column 0, hints of 8 and 9
    // cells cover 1 to 8 and 11 to 19; columns 9 and 10 give -1.
    const StatusHint* h = hints_of(bar);
    int16_t at = static_cast<int16_t>(get_screen_rect(bar).left + 1);
    for (int16_t i = 0; h && h[i].text; ++i) {
        int16_t cells = text_width(h[i].text);
        if (col >= at && col < at + cells) return (h[i].key || h[i].id) ? i : int16_t{-1};
        at = static_cast<int16_t>(at + cells + 2);
    }
    return -1;
}

// The id wins when a hint has both. A key is posted with no window, so it comes back through
// menu_input like a typed one: an F10 hint opens the menu there.
void act(const StatusHint& h) {
    if (h.id) {
        if (!in_message_box()) post_menu_command(h.id);
    } else if (h.key) {
        post_event(nullptr, MSG_KEY, static_cast<int16_t>(h.key), 0, nullptr);
    }
}

}  // namespace

int16_t set_menu_bar(const MenuTitle* menus) {
    Window* bar = ui.menubar_window;
    if (!is_window(bar)) return 0;
    bar->items = const_cast<MenuTitle*>(menus);
    send_message(bar, MSG_PAINT, 0, 0, nullptr);
    return 1;
}

const MenuTitle* get_menu_bar() { return menus_of(ui.menubar_window); }

bool hot_letter_is(const char* text, char32_t letter) {
    char32_t hot = text_hotkey_char32(text);
    // Both zero tests matter: a text without a hot letter must not match a letter of 0.
    return letter && hot && same_letter(hot, letter);
}

// A title takes its text plus a blank on each side, and titles touch. From left edge 0, two titles
// of 4 cells span columns 1 to 6 and 7 to 12.
TitleSpan title_span(const Window* bar, int16_t i) {
    const MenuTitle* m = menus_of(bar);
    auto col = static_cast<int16_t>(get_screen_rect(bar).left + 1);
    for (int16_t k = 0; m && m[k].text; ++k) {
        auto cells = static_cast<int16_t>(text_width(m[k].text) + 2);
        if (k == i) return {col, cells};
        col = static_cast<int16_t>(col + cells);
    }
    return {col, 0};
}

int16_t title_at(const Window* bar, int16_t col) {
    const MenuTitle* m = menus_of(bar);
    for (int16_t k = 0; m && m[k].text; ++k) {
        TitleSpan s = title_span(bar, k);
        if (col >= s.col && col < s.col + s.cells) return k;
    }
    return -1;
}

int16_t title_with_letter(const MenuTitle* menus, char32_t letter) {
    for (int16_t k = 0; menus && letter && menus[k].text; ++k)
        if (hot_letter_is(menus[k].text, letter)) return k;
    return -1;
}

int16_t item_for_key(const MenuItem* items, uint16_t key) {
    // A separator may have a null text, so null alone does not end the table. Key 0 ends the
    // search at once, or it would match items that have no key.
    for (const MenuItem* it = items; key && it && (it->text || (it->flags & MENU_SEPARATOR)); ++it) {
        // Skipping a disabled item also silences the keys of its submenu.
        if ((it->flags & MENU_SEPARATOR) || (menu_item_flags(it) & MENU_DISABLED)) continue;
        // The first match in table order wins; an item with id 0 is passed over and the search
        // goes on.
        if (it->key == key && it->id) return it->id;
        if (it->submenu) {
            // One level of submenus: their items' keys, not further.
            for (const MenuItem* s = it->submenu; s->text || (s->flags & MENU_SEPARATOR); ++s)
                if (!(s->flags & MENU_SEPARATOR) && !(menu_item_flags(s) & MENU_DISABLED) && s->key == key && s->id)
                    return s->id;
        }
    }
    return 0;
}

int16_t bar_item_for_key(const MenuTitle* menus, uint16_t key) {
    for (int16_t k = 0; menus && menus[k].text; ++k)
        if (int16_t id = item_for_key(menus[k].items, key)) return id;
    return 0;
}

Window* command_target() {
    Window* top = outermost(get_focus());
    if (top && !standard(top)) return top;
    Window* last = nullptr;
    for (Window* w = ui.window_list; w; w = w->next)
        if (!(w->flags & FLAG_CHILD) && !w->parent && !standard(w)) last = w;
    return last;
}

void post_menu_command(int16_t id) {
    // Without a target the command is dropped.
    if (Window* t = command_target()) post_event(t, MSG_COMMAND, id, CN_MENU, nullptr);
}

void paint_menu_titles(Window* bar) {
    const MenuTitle* m = menus_of(bar);
    if (!m) return;
    Rect r = get_screen_rect(bar);
    auto normal = static_cast<int16_t>(window_attr(bar, 1));
    auto hot = static_cast<int16_t>(bar->altattr[0] & 0xFF);
    auto lit = static_cast<int16_t>(bar->altattr[1] & 0xFF);
    auto lithot = static_cast<int16_t>(bar->altattr[2] & 0xFF);
    int16_t open = bar == ui.menubar_window ? lit_title() : int16_t{-1};
    for (int16_t k = 0; m[k].text; ++k) {
        TitleSpan s = title_span(bar, k);
        // Spans run left to right, so the titles after this one are outside too.
        if (s.col > r.right) break;
        int16_t a = k == open ? lit : normal;
        // The right edge is inclusive: a title of 8 cells at column 75 on a bar ending at 79 is
        // cut to 5, a blank and 4 cells of text.
        auto cells = static_cast<int16_t>(std::min<int>(s.cells, r.right - s.col + 1));
        put_cells(r.top, s.col, ' ', a, cells);
        put_text(r.top, static_cast<int16_t>(s.col + 1), m[k].text, static_cast<int16_t>(cells - 1), a,
                 k == open ? lithot : hot);
    }
}

void set_status_hints(Window* bar, const StatusHint* hints) {
    if (!bar) bar = ui.statusbar_window;
    if (!is_window(bar)) return;
    bar->items = const_cast<StatusHint*>(hints);
    // A press remembered from the old table must not match a hint of the new one.
    bar->data[0] = 0;
    send_message(bar, MSG_PAINT, 0, 0, nullptr);
}

void paint_status_hints(Window* bar) {
    const StatusHint* h = hints_of(bar);
    Rect r = get_screen_rect(bar);
    auto a = static_cast<int16_t>(window_attr(bar, 1));
    auto width = static_cast<int16_t>(r.right - r.left + 1);
    put_cells(r.top, r.left, ' ', a, width);
    auto at = static_cast<int16_t>(r.left + 1);
    for (int16_t i = 0; h && h[i].text && at <= r.right; ++i) {
        put_text(r.top, at, h[i].text, static_cast<int16_t>(r.right - at + 1), a, 0);
        at = static_cast<int16_t>(at + text_width(h[i].text) + 2);
    }
}

int16_t menu_input(const Event* e) {
    if (!ui.menubar_window && !ui.statusbar_window) return 0;  // the usual case, the game's: nothing to look at
    const MenuTitle* menus = get_menu_bar();
    if (e->msg == MSG_KEY) {
        if (!menus || in_message_box()) return 0;
        auto key = static_cast<uint16_t>(e->wparam);
        // Accelerators come first, so an item that claims F10 or an Alt letter wins over opening a
        // menu.
        if (int16_t id = bar_item_for_key(menus, key)) {
            post_menu_command(id);
            return 1;
        }
        if (key == KEY_F10) {
            open_bar_menu(0);
            return 1;
        }
        char32_t letter = static_cast<unsigned char>(alt_letter(key));
        int16_t t = title_with_letter(menus, letter);
        // When the dialog marks the letter, 0 is returned and the key goes on to it.
        if (t >= 0 && !dialog_takes(letter)) {
            open_bar_menu(t);
            return 1;
        }
        return 0;
    }
    // While a window has the mouse captured, button events are left to it.
    if ((e->msg != MSG_LBUTTONDOWN && e->msg != MSG_LBUTTONUP) || get_capture()) return 0;
    int16_t col = point_col(e->lparam);
    Window* bar = ui.menubar_window;
    if (menus && e->msg == MSG_LBUTTONDOWN && point_in_rect(e->lparam, get_screen_rect(bar))) {
        int16_t t = title_at(bar, col);
        if (t < 0 || in_message_box()) return 0;
        open_bar_menu(t);
        return 1;
    }
    Window* status = ui.statusbar_window;
    const StatusHint* hints = hints_of(status);
    if (!hints || !point_in_rect(e->lparam, get_screen_rect(status))) return 0;
    // A hint acts when the button goes up on the hint it went down on.
    int16_t h = hint_at(status, col);
    if (e->msg == MSG_LBUTTONDOWN) {
        // Stored one higher so that 0 means no hint: a press on hint 2 stores 3, a press between
        // hints stores 0.
        status->data[0] = static_cast<int16_t>(h + 1);
    } else {
        // Without the test for h >= 0, a release between hints would match a stored 0 and read
        // hints[-1].
        if (h >= 0 && status->data[0] == h + 1) act(hints[h]);
        status->data[0] = 0;
    }
    // Clicks between hints are taken as well.
    return 1;
}

}  // namespace velm
