// The open menu: drop-down and pop-up windows, and the loop that owns the
// input while one is open.
//
// A menu is a top window at the end of the list with a save-under of its
// own, so it lies over everything and puts back what it covered; it never
// takes the focus, so the focus is where it was once the menu goes. While
// a menu is open every input event is its own; events addressed to
// windows (timers, deferred paints, closes) wait aside and are queued again
// when it closes, so nothing paints over the menu or acts behind it. A
// resize closes the menu (its save-under was of the old screen).
//
// The program's marks (check_menu_item, enable_menu_item) live beside the
// tables, by command id: the tables themselves stay constant.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "ui/alloc.h"
#include "ui/clip.h"
#include "ui/controls/controls.h"
#include "ui/controls/menu_run.h"

namespace velm {

namespace {

struct Mark {
    int16_t id;  // 0: the slot is free
    uint16_t set;
    uint16_t clear;
};
constexpr size_t MAX_MARKS = 128;
std::array<Mark, MAX_MARKS> marks{};

int16_t set_mark(int16_t id, uint16_t flag, bool on) {
    if (id == 0) return 0;
    Mark* slot = nullptr;
    for (Mark& m : marks) {
        if (m.id == id) {
            slot = &m;
            break;
        }
        if (m.id == 0 && !slot) slot = &m;
    }
    if (!slot) return 0;
    slot->id = id;
    if (on) {
        slot->set |= flag;
        slot->clear = static_cast<uint16_t>(slot->clear & ~flag);
    } else {
        slot->clear |= flag;
        slot->set = static_cast<uint16_t>(slot->set & ~flag);
    }
    return 1;
}

bool is_end(const MenuItem& it) { return !it.text && !(it.flags & MENU_SEPARATOR); }
bool is_separator(const MenuItem& it) { return (it.flags & MENU_SEPARATOR) != 0; }

bool selectable(const MenuItem& it) {
    return !is_separator(it) && it.text && !(menu_item_flags(&it) & MENU_DISABLED);
}

int16_t count_items(const MenuItem* items) {
    int16_t n = 0;
    while (items && !is_end(items[n]) && n < 0x7FFF) ++n;
    return n;
}

// Cells of a text as shown without its hot-key markers.
int16_t cells_of(const char* text) { return text ? text_width(text) : 0; }
// A key's name is shown as written, '&' and all.
int16_t plain_cells(const char* text) { return text ? static_cast<int16_t>(utf8_to_cp437(text).size()) : 0; }

// One open menu window and where it stands in its table.
struct Level {
    const MenuItem* items = nullptr;
    Window* win = nullptr;
    int16_t count = 0;
    int16_t current = -1;
    int16_t top = 0;   // first item shown
    int16_t rows = 0;  // item rows shown
};

struct MenuRun {
    const MenuTitle* bar = nullptr;  // null: a pop-up
    int16_t title = -1;              // the bar's lit title
    std::array<Level, 2> level{};    // the menu and its submenu
    int16_t depth = 0;               // levels open
    int16_t chosen = 0;
    int16_t command = 0;             // an accelerator's, posted after
    bool done = false;
};

MenuRun* running = nullptr;

int16_t menu_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);

// Item rows of a menu of count items with its frame from first row down,
// on the screen as it is now.
Rect place_menu(const MenuItem* items, int16_t count, int16_t row, int16_t col, int16_t firstrow) {
    int16_t text = 0, key = 0;
    for (int16_t i = 0; i < count; ++i) {
        if (is_separator(items[i])) continue;
        text = std::max(text, cells_of(items[i].text));
        key = std::max(key, plain_cells(items[i].keytext));
    }
    int width = 2 + 2 + text + (key ? 2 + key : 0) + 2;
    int room = std::max(3, ui.screen_rows - firstrow);
    int height = std::min(count + 2, room);
    height = std::max(height, 3);
    int top = std::clamp<int>(row, firstrow, std::max<int>(firstrow, ui.screen_rows - height));
    int left = std::clamp<int>(col, 0, std::max(0, ui.screen_cols - width));
    return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + height - 1),
            static_cast<int16_t>(left + width - 1)};
}

void scroll_into_view(Level& l) {
    if (l.current < 0) return;
    if (l.current < l.top) l.top = l.current;
    if (l.current >= l.top + l.rows) l.top = static_cast<int16_t>(l.current - l.rows + 1);
}

// Drawn for the menu's window, whatever window's message opened it: it lies
// above them all (ui/clip.h).
void paint_level(const Level& l) {
    DrawingFor drawing(l.win);
    const Window* w = l.win;
    Rect r = w->rectwin;
    auto normal = static_cast<int16_t>(w->attr[ATTR_NORMAL] & 0xFF);
    auto hot = static_cast<int16_t>(w->altattr[0] & 0xFF);
    auto chosen = static_cast<int16_t>(w->altattr[1] & 0xFF);
    auto chosenhot = static_cast<int16_t>(w->altattr[2] & 0xFF);
    auto dim = static_cast<int16_t>(w->altattr[3] & 0xFF);
    draw_frame(r, normal, FRAME_SINGLE, FRAME_FILL);
    auto inner = static_cast<int16_t>(r.right - r.left - 1);
    for (int16_t i = 0; i < l.rows; ++i) {
        int16_t at = static_cast<int16_t>(l.top + i);
        if (at >= l.count) break;
        const MenuItem& it = l.items[at];
        auto row = static_cast<int16_t>(r.top + 1 + i);
        if (is_separator(it)) {
            put_cells(row, r.left, 0xC3, normal, 1);
            put_cells(row, static_cast<int16_t>(r.left + 1), 0xC4, normal, inner);
            put_cells(row, r.right, 0xB4, normal, 1);
            continue;
        }
        uint16_t f = menu_item_flags(&it);
        bool off = f & MENU_DISABLED, cur = at == l.current;
        int16_t base = cur ? chosen : off ? dim : normal;
        int16_t letter = off ? base : cur ? chosenhot : hot;
        put_cells(row, static_cast<int16_t>(r.left + 1), ' ', base, inner);
        if (f & MENU_CHECKED) put_cells(row, static_cast<int16_t>(r.left + 1), (f & MENU_RADIO) ? 0x07 : 0xFB, base, 1);
        put_text(row, static_cast<int16_t>(r.left + 3), it.text, -1, base, letter);
        if (it.keytext) {
            int16_t kw = plain_cells(it.keytext);
            put_text(row, static_cast<int16_t>(r.right - 2 - kw), it.keytext, kw, base, 0);
        }
        if (it.submenu) put_cells(row, static_cast<int16_t>(r.right - 1), 0x10, base, 1);
    }
    // More items past the edges: arrows in the frame.
    if (l.top > 0) put_cells(r.top, static_cast<int16_t>(r.right - 2), 0x1E, normal, 1);
    if (l.top + l.rows < l.count) put_cells(r.bottom, static_cast<int16_t>(r.right - 2), 0x1F, normal, 1);
}

void repaint(const Level& l) {
    if (is_window(l.win)) paint_level(l);
}

int16_t first_selectable(const Level& l) {
    for (int16_t i = 0; i < l.count; ++i)
        if (selectable(l.items[i])) return i;
    return -1;
}

// A window of the menu at a place: saved under, painted.
bool open_level(MenuRun& run, int16_t k, const MenuItem* items, const Rect& r) {
    Level l;
    l.items = items;
    l.count = count_items(items);
    l.win = create_window(nullptr, r.top, r.left, r.bottom, r.right, "", -1, CLASS_MENUBAR, -1, -1, 0, 0, nullptr,
                          nullptr, menu_handler);
    if (!l.win) return false;
    size_t cells = static_cast<size_t>(r.bottom - r.top + 1) * static_cast<size_t>(r.right - r.left + 1);
    l.win->saveunder = static_cast<uint8_t*>(ui_alloc(cells * 2));
    {
        DrawingFor drawing(l.win);
        save_under(l.win, r);
    }
    covers_changed();
    l.rows = static_cast<int16_t>(r.bottom - r.top - 1);
    l.current = first_selectable(l);
    scroll_into_view(l);
    run.level[static_cast<size_t>(k)] = l;
    run.depth = static_cast<int16_t>(k + 1);
    paint_level(run.level[static_cast<size_t>(k)]);
    return true;
}

// Closes the levels from k on, the deepest first.
void close_levels(MenuRun& run, int16_t k) {
    while (run.depth > k) {
        Level& l = run.level[static_cast<size_t>(run.depth - 1)];
        if (is_window(l.win)) {
            if (l.win->saveunder) {
                {
                    DrawingFor drawing(l.win);
                    restore_under(l.win);
                }
                destroy_windows(l.win);
            } else {
                destroy_windows(l.win);
                paint_windows(nullptr);
            }
        }
        l = Level{};
        --run.depth;
    }
    park_cursor();
}

void paint_bar() {
    if (ui.menubar_window) send_message(ui.menubar_window, MSG_PAINT, 0, 0, nullptr);
}

// The bar's menu of the lit title, below its title.
void drop(MenuRun& run) {
    close_levels(run, 0);
    paint_bar();
    const Window* bar = ui.menubar_window;
    if (!run.bar || !is_window(bar) || run.title < 0) return;
    TitleSpan s = title_span(bar, run.title);
    const MenuItem* items = run.bar[run.title].items;
    auto row = static_cast<int16_t>(bar->rectwin.bottom + 1);
    open_level(run, 0, items, place_menu(items, count_items(items), row, static_cast<int16_t>(s.col - 1), row));
}

void switch_title(MenuRun& run, int16_t title) {
    int16_t n = 0;
    while (run.bar[n].text) ++n;
    if (n == 0) return;
    run.title = static_cast<int16_t>(((title % n) + n) % n);
    drop(run);
}

void open_submenu(MenuRun& run) {
    Level& l = run.level[0];
    const MenuItem& it = l.items[l.current];
    Rect p = l.win->rectwin;
    auto row = static_cast<int16_t>(p.top + (l.current - l.top));
    int16_t count = count_items(it.submenu);
    Rect r = place_menu(it.submenu, count, row, static_cast<int16_t>(p.right + 1), p.top);
    // Where the right has no room it opens to the left of its menu.
    if (r.left <= p.right) {
        int16_t width = static_cast<int16_t>(r.right - r.left + 1);
        r.left = static_cast<int16_t>(std::max(0, p.left - width));
        r.right = static_cast<int16_t>(r.left + width - 1);
    }
    open_level(run, 1, it.submenu, r);
}

// The deepest level's item: chosen, its submenu opened, or refused.
void choose(MenuRun& run, int16_t k) {
    Level& l = run.level[static_cast<size_t>(k)];
    if (l.current < 0 || !selectable(l.items[l.current])) return;
    const MenuItem& it = l.items[l.current];
    if (it.submenu) {
        if (k == 0) {
            close_levels(run, 1);
            open_submenu(run);
        }
        return;
    }
    run.chosen = it.id;
    run.done = true;
}

void move(Level& l, int dir, bool wrap) {
    int n = l.count, i = l.current;
    for (int k = 0; k < n; ++k) {
        i += dir;
        if (wrap) {
            i = ((i % n) + n) % n;
        } else if (i < 0 || i >= n) {
            return;
        }
        if (selectable(l.items[i])) {
            l.current = static_cast<int16_t>(i);
            scroll_into_view(l);
            repaint(l);
            return;
        }
    }
}

void set_current(MenuRun& run, int16_t k, int16_t item) {
    Level& l = run.level[static_cast<size_t>(k)];
    if (item == l.current) return;
    // Another item of the first menu closes the submenu of the one before.
    if (k == 0) close_levels(run, 1);
    l.current = item;
    scroll_into_view(l);
    repaint(l);
}

int16_t item_for_letter(const Level& l, char32_t letter) {
    for (int16_t i = 0; i < l.count; ++i)
        if (!is_separator(l.items[i]) && l.items[i].text && hot_letter_is(l.items[i].text, letter)) return i;
    return -1;
}

// ch: the character typed with the key, 0 for none.
void menu_key(MenuRun& run, uint16_t key, char32_t ch) {
    uint8_t c = char_of(key), s = scan_of(key);
    // A letter of any script: the character typed, else the code's glyph.
    char32_t typed = ch ? ch : c > ' ' ? cp437_glyph(c) : 0;
    // An item's own key chooses it in a pop-up; any other accelerator acts
    // as it would with no menu open.
    if (!run.bar) {
        if (int16_t id = item_for_key(run.level[0].items, key)) {
            run.chosen = id;
            run.done = true;
            return;
        }
    }
    if (const MenuTitle* menus = get_menu_bar()) {
        if (int16_t id = bar_item_for_key(menus, key)) {
            run.command = id;
            run.done = true;
            return;
        }
    }
    if (key == KEY_F10) {
        run.done = true;
        return;
    }
    char32_t alt = static_cast<unsigned char>(alt_letter(key));
    if (run.bar && alt) {
        int16_t t = title_with_letter(run.bar, alt);
        if (t >= 0) {
            switch_title(run, t);
            return;
        }
    }
    if (c == char_of(KEY_ESC)) {
        if (run.depth == 2)
            close_levels(run, 1);
        else if (run.depth == 1 && run.bar)
            close_levels(run, 0);  // the title stays lit: the bar has the keys
        else
            run.done = true;
        return;
    }
    if (run.depth == 0) {
        // Only a title lit.
        if (s == scan_of(KEY_LEFT) || s == scan_of(KEY_RIGHT)) {
            int16_t n = 0;
            while (run.bar[n].text) ++n;
            run.title = static_cast<int16_t>(((run.title + (s == scan_of(KEY_LEFT) ? -1 : 1)) % n + n) % n);
            paint_bar();
        } else if (s == scan_of(KEY_DOWN) || s == scan_of(KEY_UP) || c == char_of(KEY_ENTER)) {
            drop(run);
        } else if (typed > ' ') {
            int16_t t = title_with_letter(run.bar, typed);
            if (t >= 0) switch_title(run, t);
        }
        return;
    }
    auto k = static_cast<int16_t>(run.depth - 1);
    Level& l = run.level[static_cast<size_t>(k)];
    if (s == scan_of(KEY_UP) && c == 0) {
        move(l, -1, true);
    } else if (s == scan_of(KEY_DOWN) && c == 0) {
        move(l, 1, true);
    } else if (s == scan_of(KEY_HOME) && c == 0) {
        l.current = -1;
        move(l, 1, false);
    } else if (s == scan_of(KEY_END) && c == 0) {
        l.current = l.count;
        move(l, -1, false);
    } else if (s == scan_of(KEY_LEFT) && c == 0) {
        if (k == 1)
            close_levels(run, 1);
        else if (run.bar)
            switch_title(run, static_cast<int16_t>(run.title - 1));
    } else if (s == scan_of(KEY_RIGHT) && c == 0) {
        if (k == 0 && l.current >= 0 && l.items[l.current].submenu && selectable(l.items[l.current]))
            choose(run, 0);
        else if (run.bar)
            switch_title(run, static_cast<int16_t>(run.title + 1));
    } else if (c == char_of(KEY_ENTER)) {
        choose(run, k);
    } else if (typed > ' ' || alt) {
        int16_t i = item_for_letter(l, alt ? alt : typed);
        if (i >= 0 && selectable(l.items[i])) {
            set_current(run, k, i);
            choose(run, k);
        }
    }
}

// The level and item under a screen point: item -1 on the frame or a
// separator's row is still the level's.
struct Hit {
    int16_t level = -1;
    int16_t item = -1;
};

Hit hit_at(const MenuRun& run, int16_t row, int16_t col) {
    for (int16_t k = static_cast<int16_t>(run.depth - 1); k >= 0; --k) {
        const Level& l = run.level[static_cast<size_t>(k)];
        if (!is_window(l.win)) continue;
        Rect r = l.win->rectwin;
        if (!point_in_rect(make_point(row, col), r)) continue;
        Hit h{k, -1};
        if (row > r.top && row < r.bottom && col > r.left && col < r.right) {
            int16_t i = static_cast<int16_t>(l.top + row - r.top - 1);
            if (i < l.count) h.item = i;
        }
        return h;
    }
    return {};
}

void menu_mouse(MenuRun& run, const Event& e) {
    int16_t row = point_row(e.lparam), col = point_col(e.lparam);
    const Window* bar = ui.menubar_window;
    int16_t title = run.bar && is_window(bar) && point_in_rect(e.lparam, bar->rectwin) ? title_at(bar, col) : -1;
    Hit h = hit_at(run, row, col);
    bool onitem = h.level >= 0 && h.item >= 0 && selectable(run.level[static_cast<size_t>(h.level)].items[h.item]);
    switch (e.msg) {
    case MSG_LBUTTONDOWN:
        if (title >= 0) {
            if (title == run.title && run.depth > 0)
                run.done = true;  // the open title again closes it
            else
                switch_title(run, title);
        } else if (h.level >= 0) {
            if (onitem) set_current(run, h.level, h.item);
        } else {
            run.done = true;  // elsewhere: closed, nothing chosen
        }
        break;
    case MSG_LBUTTONUP:
        if (onitem) {
            set_current(run, h.level, h.item);
            choose(run, h.level);
        }
        break;
    case MSG_MOUSEMOVE:
        if (!(e.wparam & MOUSE_BUTTON_LEFT)) break;
        if (title >= 0 && title != run.title) switch_title(run, title);
        else if (onitem) set_current(run, h.level, h.item);
        break;
    case MSG_MOUSEWHEEL:
        if (run.depth > 0) {
            Level& l = run.level[static_cast<size_t>(h.level >= 0 ? h.level : run.depth - 1)];
            for (int n = std::abs(e.wparam); n > 0; --n) move(l, e.wparam < 0 ? -1 : 1, false);
        }
        break;
    case MSG_RBUTTONDOWN:
    case MSG_MBUTTONDOWN:
        if (h.level < 0 && title < 0) run.done = true;
        break;
    default:
        break;
    }
}

// A window's waiting event kept for later; a timer's again only once.
void keep(std::vector<Event>& kept, const Event& e) {
    if (e.msg == MSG_TIMER) {
        for (Event& k : kept) {
            if (k.window == e.window && k.msg == MSG_TIMER && k.wparam == e.wparam) {
                k.lparam = e.lparam;
                return;
            }
        }
    }
    kept.push_back(e);
}

// Runs an open menu until it is closed, then puts back what waited.
void run_menu(MenuRun& run) {
    running = &run;
    paint_bar();
    park_cursor();  // no caret blinks inside the menu
    std::vector<Event> kept;
    while (!run.done && !ui.lasting.gone) {
        if (run.depth == 0 && !run.bar) break;
        wake_at(WAKE_NEVER);
        poll_input();
        if (ui.lasting.gone || run.done) break;
        if (!event_pending()) continue;
        Event e{};
        take_event(&e);
        if (e.window) {
            keep(kept, e);
        } else if (e.msg == MSG_KEY) {
            menu_key(run, static_cast<uint16_t>(e.wparam), e.keychar);
        } else if ((e.msg >= MSG_LBUTTONDOWN && e.msg <= MSG_MOUSEMOVE) || e.msg == MSG_MOUSEWHEEL) {
            menu_mouse(run, e);
        }
        // A paste has nowhere to go while a menu is open.
    }
    close_levels(run, 0);
    running = nullptr;
    paint_bar();
    // The focused control puts its caret back (a top window is not
    // repainted: that would blank its controls).
    Window* focus = get_focus();
    if (focus && (focus->flags & FLAG_CHILD)) send_message(focus, MSG_PAINT, 0, 0, nullptr);
    for (const Event& e : kept)
        if (is_window(e.window)) post_event(e.window, e.msg, e.wparam, e.lparam, is_window(e.other) ? e.other : nullptr);
}

int16_t menu_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(w)) return 0;
    switch (msg) {
    case MSG_PAINT:
        if (running) {
            for (int16_t k = 0; k < running->depth; ++k)
                if (running->level[static_cast<size_t>(k)].win == w) paint_level(running->level[static_cast<size_t>(k)]);
        }
        return 1;
    case MSG_RESIZE:
        // What it saved was the old screen: it closes, nothing chosen.
        if (running) {
            running->done = true;
            running->chosen = running->command = 0;
            for (Level& l : running->level) l = Level{};
            running->depth = 0;
        }
        destroy_windows(w);
        return 1;
    default:
        return default_handler(w, msg, wparam, lparam, other);
    }
}

}  // namespace

uint16_t menu_item_flags(const MenuItem* item) {
    if (!item) return 0;
    uint16_t f = item->flags;
    if (item->id == 0) return f;
    for (const Mark& m : marks)
        if (m.id == item->id) return static_cast<uint16_t>((f | m.set) & ~m.clear);
    return f;
}

int16_t check_menu_item(int16_t id, int16_t on) { return set_mark(id, MENU_CHECKED, on != 0); }

int16_t enable_menu_item(int16_t id, int16_t on) { return set_mark(id, MENU_DISABLED, on == 0); }

void menu_reset() { marks = {}; }

int16_t lit_title() { return running && running->bar ? running->title : -1; }

void open_bar_menu(int16_t title) {
    const MenuTitle* menus = get_menu_bar();
    if (running || !menus || title < 0) return;
    MenuRun run;
    run.bar = menus;
    run.title = title;
    running = &run;
    drop(run);
    run_menu(run);
    if (run.chosen) post_menu_command(run.chosen);
    if (run.command) post_menu_command(run.command);
}

int16_t popup_menu(const MenuItem* items, int16_t row, int16_t col) {
    if (running || !items || ui.lasting.gone || !ui.event_queue) return 0;
    MenuRun run;
    running = &run;
    if (!open_level(run, 0, items, place_menu(items, count_items(items), row, col, 0))) {
        running = nullptr;
        return 0;
    }
    run_menu(run);
    if (run.command) post_menu_command(run.command);
    return run.chosen;
}

}  // namespace velm
