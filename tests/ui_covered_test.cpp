// A window under another never shows through it: a dialog changed from a
// timer ten times while a message box (alone, or over a dialog of its own)
// stands over part of it. Each scene runs twice on fresh machines: once
// with nothing over the dialog and a full repaint after every change, which
// is what the screen must show; once under the boxes, where after every
// change each cell must be what that repaint shows with the boxes drawn
// over it (a box's cells as it was opened, its shadow shading the cells
// under it, its shadow's corners showing them), and after each box closes,
// what the repaint shows with the boxes left.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "screen/draw.h"
#include "screen/video.h"
#include "testkit/testkit.h"
#include "ui/check.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int TICKS = 10;
constexpr int16_t ID_CHANGED = 10;
constexpr int16_t ID_TITLE = 11;

// A cell: its bytes, its character (cell_text) and the cells that takes.
struct Cell {
    uint8_t ch, attr;
    std::string text;
    int16_t width;
    bool operator==(const Cell& o) const { return ch == o.ch && attr == o.attr && text == o.text && width == o.width; }
};

struct Image {
    int rows = 0, cols = 0;
    std::vector<Cell> cells;
    const Cell& at(int row, int col) const { return cells[static_cast<size_t>(row * cols + col)]; }
};

Image screen_now() {
    Image im;
    im.rows = video_rows;
    im.cols = video_columns;
    for (int row = 0; row < im.rows; ++row)
        for (int col = 0; col < im.cols; ++col) {
            const uint8_t* c = video_buffer + 2 * (row * im.cols + col);
            im.cells.push_back({c[0], c[1], cell_text(static_cast<int16_t>(row), static_cast<int16_t>(col)),
                                cell_width(static_cast<int16_t>(row), static_cast<int16_t>(col))});
        }
    return im;
}

// A box over the dialog: where it stands and how it looked when opened.
struct Layer {
    Rect rect, solid;
    bool shadow;
    Image look;
};

bool in(const Rect& r, int row, int col) {
    return row >= r.top && row <= r.bottom && col >= r.left && col <= r.right;
}

// The cell a full repaint shows with layers[0 .. n - 1] over base, before
// the halves of double-width characters are matched.
Cell composed(const Image& base, const std::vector<Layer>& layers, size_t n, int row, int col) {
    if (n == 0) return base.at(row, col);
    const Layer& l = layers[n - 1];
    if (!in(l.rect, row, col)) return composed(base, layers, n - 1, row, col);
    if (in(l.solid, row, col)) return l.look.at(row, col);
    Rect shade{static_cast<int16_t>(l.solid.top + 1), static_cast<int16_t>(l.solid.left + 2),
               static_cast<int16_t>(l.solid.bottom + 1), static_cast<int16_t>(l.solid.right + 2)};
    Cell under = composed(base, layers, n - 1, row, col);
    if (l.shadow && in(shade, row, col)) under.attr = l.look.at(row, col).attr;
    return under;
}

// A row of the composition: a half of a double-width character whose other
// half a box covers shows as a blank, as the screen shows it.
std::vector<Cell> composed_row(const Image& base, const std::vector<Layer>& layers, int row) {
    std::vector<Cell> out;
    for (int col = 0; col < base.cols; ++col) out.push_back(composed(base, layers, layers.size(), row, col));
    std::vector<Cell> seen = out;
    for (size_t col = 0; col < out.size(); ++col) {
        bool lead = seen[col].width == 2, tail = seen[col].width == 0;
        bool whole = lead ? col + 1 < out.size() && seen[col + 1].width == 0 && seen[col + 1].ch == ' '
                          : !tail || (col > 0 && seen[col - 1].width == 2);
        if (!whole) out[col] = Cell{' ', seen[col].attr, " ", 1};
    }
    return out;
}

// The cells that differ from the composition, the first few spelled out.
std::string differences(const Image& got, const Image& base, const std::vector<Layer>& layers) {
    if (got.rows != base.rows || got.cols != base.cols) return "the screens differ in size";
    std::string out;
    int n = 0;
    for (int row = 0; row < got.rows; ++row) {
        std::vector<Cell> want = composed_row(base, layers, row);
        for (int col = 0; col < got.cols; ++col) {
            const Cell& w = want[static_cast<size_t>(col)];
            const Cell& g = got.at(row, col);
            if (g == w) continue;
            if (++n <= 6) {
                char buf[160];
                std::snprintf(buf, sizeof buf, " (%d,%d) \"%s\" %02X/%02X w%d, not \"%s\" %02X/%02X w%d;", row, col,
                              g.text.c_str(), g.ch, g.attr, g.width, w.text.c_str(), w.ch, w.attr, w.width);
                out += buf;
            }
        }
    }
    return n ? std::to_string(n) + " cells:" + out : "";
}

Layer layer_of(const Window* w) {
    bool framed = w->idclass == CLASS_WINDOW;
    return Layer{w->rectwin, framed ? window_frame_rect(w) : w->rectwin,
                 framed && (w->style & WS_SHADOW) != 0, screen_now()};
}

Window* control(Window* top, int16_t row, int16_t col, int16_t height, int16_t width, const char* text,
                uint16_t idclass, int16_t id, uint16_t style, MsgHandler handler = nullptr) {
    return create_window(top, row, col, static_cast<int16_t>(row + height - 1), static_cast<int16_t>(col + width - 1),
                         text, -1, idclass, id, -1, style, FLAG_CHILD | FLAG_NOTAB, nullptr, nullptr, handler);
}

Window* changed(Window* top) { return find_window_by_id(top, ID_CHANGED); }

// What a drawn control shows after k changes, painted with one primitive
// or another over its rectangle r (screen cells).
using Paint = void (*)(const Rect& r, int k);

struct Scene {
    const char* name;
    Rect dialog;
    void (*build)(Window* top);
    void (*change)(Window* top, int k);
    Paint paint;  // for the drawn control of build_drawn
};

const Scene* scene = nullptr;

// ---- the controls changed ----

std::array<std::string, 40> item_texts;

void build_list(Window* top) {
    Window* list = control(top, 2, 2, 16, 58, "", CLASS_LISTBOX, ID_CHANGED, 0);
    listbox_init(list, 40);
    for (int i = 0; i < 20; ++i) {
        item_texts[static_cast<size_t>(i)] = "Item " + std::to_string(i) + " of the list, as long as its rows are wide";
        ListItem item{0, 0, 0, item_texts[static_cast<size_t>(i)].c_str()};
        listbox_insert_item(list, &item, -1);
    }
}
void change_list(Window* top, int k) {
    std::string& t = item_texts[static_cast<size_t>(19 + k)];
    t = "Tick " + std::to_string(k) + ": a row in from the top moves every row down";
    ListItem item{0, 0, 0, t.c_str()};
    listbox_insert_item(changed(top), &item, 0);
}

// A list of any script scrolled a row or a few at a time, up and down:
// the rows still shown move in video memory, some under the box.
std::array<std::string, 60> script_texts;
void build_script_list(Window* top) {
    Window* list = control(top, 2, 2, 16, 58, "", CLASS_LISTBOX, ID_CHANGED, 0);
    listbox_init(list, 60);
    for (int i = 0; i < 60; ++i) {
        std::string& t = script_texts[static_cast<size_t>(i)];
        t = std::string(static_cast<size_t>(i % 4), ' ') + "Строка " + std::to_string(i) + " ";
        for (int n = 0; n < 24; ++n) t += (n + i) % 3 ? "漢字" : "x";
        ListItem item{0, 0, 0, t.c_str()};
        listbox_insert_item(list, &item, -1);
    }
}
void change_script_list(Window* top, int k) {
    static const int tops[] = {0, 1, 2, 5, 4, 3, 9, 8, 20, 19, 18};
    listbox_scroll_to(changed(top), tops[k]);
}

void build_bar(Window* top) { control(top, 9, 2, 1, 58, "", CLASS_PROGRESSBAR, ID_CHANGED, 0); }
void change_bar(Window* top, int k) { set_progress(changed(top), static_cast<int16_t>(10 * k)); }

void build_static(Window* top) {
    control(top, 6, 2, 1, 58, "Before the first tick, wide enough to pass under the box", CLASS_STATICTEXT, ID_CHANGED,
            0);
}
void change_static(Window* top, int k) {
    std::string t = "After tick " + std::to_string(k) + ", " + std::string(static_cast<size_t>(k), '*') + " a new text";
    set_window_text(top, ID_CHANGED, t.c_str());
}
void change_shown(Window* top, int k) { show_window(changed(top), static_cast<int16_t>(k % 2)); }

void build_title(Window* top) { control(top, 1, 2, 1, 59, "The first title", CLASS_TITLEBAR, ID_TITLE, 1); }
void change_title(Window* top, int k) {
    std::string t = "Title of tick " + std::to_string(k) + ", long enough to pass under the box and out";
    set_window_text(top, ID_TITLE, t.c_str());
}

// A dialog of its own over the list, under the box.
const WindowTemplate inner_dialog[] = {
    {6, 14, 8, 36, "", -1, CLASS_WINDOW, 200, -1, static_cast<uint16_t>(FRAME_DOUBLE | WS_SHADOW), 0, 0, 0, nullptr},
    {2, 2, 1, 30, "A dialog over the list", -1, CLASS_STATICTEXT, 201, -1, 0, FLAG_CHILD | FLAG_NOTAB, 0, 0,
     nullptr},
    {},
};
Window* inner = nullptr;

void build_inner(Window* top) {
    build_list(top);
    paint_windows(top);
    inner = create_from_template(inner_dialog);
}
void change_inner_shown(Window*, int k) { show_window(inner, static_cast<int16_t>(k % 2)); }
void change_inner_moved(Window*, int k) {
    Rect r = inner->rectwin;
    auto dy = static_cast<int16_t>(k % 3 - 1), dx = static_cast<int16_t>(k % 2 ? 3 : -2);
    offset_rect(&r, dx, dy);
    move_window(inner, r);
}

// ---- a control drawn with each primitive ----

int16_t drawn_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg != MSG_PAINT) return default_handler(w, msg, wparam, lparam, other);
    scene->paint(get_screen_rect(w), w->data[0]);
    return 1;
}

void build_drawn(Window* top) { control(top, 3, 2, 14, 60, "", CLASS_USER, ID_CHANGED, 0, drawn_handler); }
void change_drawn(Window* top, int k) { set_window_data(changed(top), static_cast<int16_t>(k), 0, 0, 0); }
// Straight from the timer's handler, with no MSG_PAINT.
void change_direct(Window* top, int k) {
    Window* w = changed(top);
    w->data[0] = static_cast<int16_t>(k);
    scene->paint(get_screen_rect(w), k);
}

int16_t width_of(const Rect& r) { return static_cast<int16_t>(r.right - r.left + 1); }
uint8_t letter(int n) { return static_cast<uint8_t>('A' + (n % 26 + 26) % 26); }
int16_t colour(int n) { return static_cast<int16_t>(0x10 * (n % 7 + 1) + (n * 5) % 16); }
int16_t row_of(const Rect& r, int i) { return static_cast<int16_t>(r.top + i); }

// Rows of text that differ from row to row and from tick to tick.
void rows_of_text(const Rect& r, int k) {
    for (int i = 0; r.top + i <= r.bottom; ++i) {
        std::string t = "Row " + std::to_string(i) + " at tick " + std::to_string(k) + " ";
        while (static_cast<int>(t.size()) < width_of(r)) t += letter(k + i + static_cast<int>(t.size()));
        put_text(row_of(r, i), r.left, t.c_str(), width_of(r), colour(k + i), 0);
    }
}

void paint_text(const Rect& r, int k) {
    fill_rect(0, 0x17, r);
    for (int i = 0; r.top + i <= r.bottom; ++i) {
        std::string t = "&Hot " + std::to_string(k) + " " + std::string(60, static_cast<char>(letter(k + i)));
        put_text(row_of(r, i), static_cast<int16_t>(r.left + i % 3), t.c_str(), -1, colour(k + i), 0x4E);
    }
}
void paint_cells(const Rect& r, int k) {
    for (int i = 0; r.top + i <= r.bottom; ++i)
        put_cells(row_of(r, i), r.left, letter(k + i), colour(k + i), width_of(r));
}
void paint_chars_attrs(const Rect& r, int k) {
    for (int i = 0; r.top + i <= r.bottom; ++i) {
        put_cells(row_of(r, i), r.left, '.', 0x07, width_of(r));
        put_chars(row_of(r, i), static_cast<int16_t>(r.left + k), letter(i - k), static_cast<int16_t>(width_of(r) - k));
        put_attrs(row_of(r, i), r.left, colour(i * k), static_cast<int16_t>(width_of(r) - 2 * k));
    }
}
void paint_inverted(const Rect& r, int k) {
    rows_of_text(r, 0);
    for (int i = k % 2; r.top + i <= r.bottom; i += 2) invert_cells(row_of(r, i), r.left, width_of(r));
    Rect f = r;
    inflate_rect(&f, static_cast<int16_t>(-(k % 4)), static_cast<int16_t>(-(k % 4)));
    invert_frame(f);
}
void paint_filled(const Rect& r, int k) {
    fill_rect(0, colour(k), r);
    fill_rect(0, colour(k + 3), static_cast<int16_t>(r.top + k % 4), static_cast<int16_t>(r.left + k),
              static_cast<int16_t>(r.bottom - 2), static_cast<int16_t>(r.right - 3 * (k % 5)));
}
// Scrolling reads every row it moves, some of them under the box.
void paint_scrolled(const Rect& r, int k) {
    rows_of_text(r, k);
    fill_rect(static_cast<int16_t>(1 + k % 3), colour(k + 1), r);
    scroll_rect_down(1, colour(k + 2), r.top, static_cast<int16_t>(r.left + k), r.bottom, r.right);
}
void paint_frames(const Rect& r, int k) {
    draw_frame(r, colour(k), static_cast<int16_t>(k % 6), FRAME_FILL);
    Rect f = r;
    inflate_rect(&f, -2, -1);
    draw_frame(f, colour(k + 1), static_cast<int16_t>((k + 3) % 6), k % 2 ? FRAME_SUNKEN : 0);
}
void paint_restored(const Rect& r, int k) {
    std::vector<uint8_t> cells;
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) {
            cells.push_back(letter(row * k + col));
            cells.push_back(static_cast<uint8_t>(colour(row + col + k)));
        }
    restore_rect(r, cells.data());
}
// save_rect reads the cells under the box as the control drew them.
void paint_saved(const Rect& r, int k) {
    rows_of_text(r, k);
    Rect from{r.top, r.left, static_cast<int16_t>(r.top + 6), r.right};
    std::vector<uint8_t> cells(2 * static_cast<size_t>(7 * width_of(r)));
    save_rect(from, cells.data());
    Rect to = from;
    offset_rect(&to, 0, static_cast<int16_t>(7 - k % 3));
    restore_rect(to, cells.data());
}
void paint_at_cursor(const Rect& r, int k) {
    for (int i = 0; r.top + i <= r.bottom; ++i) {
        set_cursor_pos(row_of(r, i), r.left);
        write_at_cursor(letter(i + k), colour(i - k), width_of(r));
    }
    park_cursor();
}
// Texts of any script: double-width characters at every column from tick
// to tick, so that one stands half under each side of the box, and texts
// of one cell a character drawn over either half of one.
void paint_scripts(const Rect& r, int k) {
    fill_rect(0, 0x1F, r);
    for (int i = 0; r.top + i <= r.bottom; ++i) {
        std::string t;
        if ((i + k) % 3 == 0)
            t = "Привет, tick " + std::to_string(k) + ", e\u0301 and ё: only one cell a character, row " +
                std::to_string(i);
        else
            for (int n = 0; n < 40; ++n) t += n % 5 == 4 ? "\u00e9" : (n + k) % 2 ? "日本" : "語";
        put_text(row_of(r, i), static_cast<int16_t>(r.left + (i + k) % 4), t.c_str(), static_cast<int16_t>(width_of(r) - 3),
                 colour(k + i), 0);
    }
}
// save_rect_cells reads the characters under the box as the control drew
// them; restore_rect_cells puts them back a few rows down and columns
// across, some under the box and some out of it.
void paint_saved_scripts(const Rect& r, int k) {
    paint_scripts(r, k);
    Rect from{r.top, r.left, static_cast<int16_t>(r.top + 6), static_cast<int16_t>(r.right - 4)};
    size_t cells = 7 * static_cast<size_t>(width_of(from));
    std::vector<uint8_t> saved(2 * cells);
    std::vector<uint32_t> texts(cells);
    save_rect_cells(from, saved.data(), texts.data());
    Rect to = from;
    offset_rect(&to, static_cast<int16_t>(k % 5), static_cast<int16_t>(7 - k % 3));
    restore_rect_cells(to, saved.data(), texts.data());
}
void paint_laid_out(const Rect& r, int k) {
    fill_rect(0, 0x70, r);
    std::string t = "Tick " + std::to_string(k) + " laid out\ncentred in the control, line after\nline";
    draw_centered_text(t.c_str(), r, colour(k), 0);
    Rect half{r.top, r.left, static_cast<int16_t>(r.top + 4), static_cast<int16_t>(r.right - 10 * (k % 3))};
    std::string w = "Words of tick " + std::to_string(k) + " wrapped into the upper rows of it, right-aligned";
    draw_wrapped_text(w.c_str(), half, colour(k + 2), static_cast<int16_t>(k % 2), 0);
}

const Scene scenes[] = {
    {"a list", {3, 4, 21, 66}, build_list, change_list, nullptr},
    {"a progress bar", {3, 4, 21, 66}, build_bar, change_bar, nullptr},
    {"a static text's set_window_text", {3, 4, 21, 66}, build_static, change_static, nullptr},
    {"a control hidden and shown", {3, 4, 21, 66}, build_static, change_shown, nullptr},
    {"a frame's title", {8, 4, 22, 66}, build_title, change_title, nullptr},
    {"a dialog hidden and shown", {3, 4, 21, 66}, build_inner, change_inner_shown, nullptr},
    {"a dialog moved", {3, 4, 21, 66}, build_inner, change_inner_moved, nullptr},
    {"put_text", {3, 4, 21, 66}, build_drawn, change_drawn, paint_text},
    {"put_cells", {3, 4, 21, 66}, build_drawn, change_drawn, paint_cells},
    {"put_chars and put_attrs", {3, 4, 21, 66}, build_drawn, change_drawn, paint_chars_attrs},
    {"invert_cells and invert_frame", {3, 4, 21, 66}, build_drawn, change_drawn, paint_inverted},
    {"fill_rect", {3, 4, 21, 66}, build_drawn, change_drawn, paint_filled},
    {"fill_rect and scroll_rect_down scrolling", {3, 4, 21, 66}, build_drawn, change_drawn, paint_scrolled},
    {"draw_frame", {3, 4, 21, 66}, build_drawn, change_drawn, paint_frames},
    {"restore_rect", {3, 4, 21, 66}, build_drawn, change_drawn, paint_restored},
    {"save_rect", {3, 4, 21, 66}, build_drawn, change_drawn, paint_saved},
    {"write_at_cursor", {3, 4, 21, 66}, build_drawn, change_drawn, paint_at_cursor},
    {"centred and wrapped text", {3, 4, 21, 66}, build_drawn, change_drawn, paint_laid_out},
    {"put_text of any script", {3, 4, 21, 66}, build_drawn, change_drawn, paint_scripts},
    {"save_rect_cells and restore_rect_cells of any script", {3, 4, 21, 66}, build_drawn, change_drawn,
     paint_saved_scripts},
    {"a list of any script scrolling", {3, 4, 21, 66}, build_script_list, change_script_list, nullptr},
    {"drawing straight from the timer's handler", {3, 4, 21, 66}, build_drawn, change_direct, paint_text},
};

// ---- the two runs ----

int ticks = 0;
bool repaint_each = false;
std::vector<Image> images;  // after each change; images[0] before the first
std::function<void(int)> after_tick;

int16_t ticking(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg != MSG_TIMER || wparam != 1) return window_handler(w, msg, wparam, lparam, other);
    scene->change(w, ++ticks);
    if (repaint_each) paint_windows(nullptr);
    images.push_back(screen_now());
    if (ticks == TICKS) kill_timer(w, 1);
    if (after_tick) after_tick(ticks);
    return 1;
}

Window* open_scene(const Scene& s) {
    scene = &s;
    ticks = 0;
    images.clear();
    after_tick = nullptr;
    inner = nullptr;
    Window* top = create_window(nullptr, s.dialog.top, s.dialog.left, s.dialog.bottom, s.dialog.right, "", -1,
                                CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, nullptr, nullptr, ticking);
    s.build(top);
    paint_windows(top);
    images.push_back(screen_now());
    set_timer(top, 1, 110);
    return top;
}

// With nothing over the dialog, a full repaint after each change: what the
// screen must show.
std::vector<Image> reference(const Scene& s, uint16_t options = UI_BACKGROUND,
                             std::function<void(TestMachine&, int)> on_tick = nullptr) {
    TestMachine m;
    EXPECT_EQ(ui_start(options), 0);
    repaint_each = true;
    open_scene(s);
    if (on_tick) after_tick = [&](int k) { on_tick(m, k); };
    while (ticks < TICKS) {
        wake_at(WAKE_NEVER);
        poll_input();
        while (event_pending()) {
            Event e{};
            take_event(&e);
            dispatch_event(&e);
        }
    }
    repaint_each = false;
    run_until_quiet(m);
    std::vector<Image> out = images;
    ui_stop();
    return out;
}

// Runs step at quiet moments until the ticks reach k.
void at_tick(TestMachine& m, int k, std::function<void()> step) {
    when_quiet(m, [&m, k, step] {
        if (ticks < k)
            at_tick(m, k, step);
        else
            step();
    });
}

const WindowTemplate over_dialog[] = {
    {5, 40, 9, 36, "", -1, CLASS_WINDOW, 300, -1, static_cast<uint16_t>(FRAME_DOUBLE | WS_SHADOW), 0, 0, 0, nullptr},
    {2, 2, 3, 30, "A dialog between\nthe changed one and the box", -1, CLASS_STATICTEXT, 301, -1, 0,
     FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
    {},
};

// Under a message box, or under a dialog and a message box over it.
void check_under_boxes(const Scene& s, bool dialog_between) {
    std::vector<Image> want = reference(s);
    ASSERT_EQ(want.size(), static_cast<size_t>(TICKS + 1));

    TestMachine m;
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    open_scene(s);
    std::vector<Layer> layers;
    Window* between = nullptr;
    if (dialog_between) {
        between = create_from_template(over_dialog);
        layers.push_back(layer_of(between));
    }
    when_quiet(m, [&] { layers.push_back(layer_of(ui.lasttop)); });
    at_tick(m, TICKS, [&] { press_key(m, KEY_ENTER); });
    EXPECT_EQ(message_box("Quit", "Are you sure you want to quit?", button_def(ID_YES), button_def(ID_NO), nullptr, 0,
                          0),
              ID_YES);
    ASSERT_EQ(images.size(), static_cast<size_t>(TICKS + 1));
    ASSERT_EQ(layers.size(), dialog_between ? 2u : 1u);
    for (int k = 1; k <= TICKS; ++k) EXPECT_EQ(differences(images[k], want[k], layers), "") << "after tick " << k;

    layers.pop_back();
    EXPECT_EQ(differences(screen_now(), want[TICKS], layers), "") << "the box closed";
    if (between) {
        close_window(between);
        EXPECT_EQ(differences(screen_now(), want[TICKS], {}), "") << "the dialog between closed";
    }
    Image before = screen_now();
    paint_windows(nullptr);
    EXPECT_EQ(differences(screen_now(), before, {}), "") << "a full repaint changed the screen";
    EXPECT_EQ(ui_check_invariants(), nullptr);
}

TEST(Covered, ChangesUnderAMessageBoxShowOnlyWhereUncovered) {
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        check_under_boxes(s, false);
    }
}

TEST(Covered, ChangesUnderADialogAndABoxOverItShowOnlyWhereUncovered) {
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        check_under_boxes(s, true);
    }
}

// The terminal's size changes with the box open: every save-under goes and
// the screen is painted whole; the list goes on changing under the box,
// which stands centred on the new screen, and closing it repaints.
TEST(Covered, AResizeWithTheBoxOpen) {
    const Scene& s = scenes[0];
    auto resize_at_five = [](TestMachine& m, int k) {
        if (k == 5) resize_terminal(m, 30, 100);
    };
    std::vector<Image> want = reference(s, UI_BACKGROUND | UI_TERMSIZE, resize_at_five);
    ASSERT_EQ(want.size(), static_cast<size_t>(TICKS + 1));
    ASSERT_EQ(want[TICKS].cols, 100);

    TestMachine m;
    ASSERT_EQ(ui_start(UI_BACKGROUND | UI_TERMSIZE), 0);
    open_scene(s);
    std::vector<Layer> before, after;
    when_quiet(m, [&] { before.push_back(layer_of(ui.lasttop)); });
    at_tick(m, 5, [&] {
        resize_terminal(m, 30, 100);
        when_quiet(m, [&] { after.push_back(layer_of(ui.lasttop)); });
        at_tick(m, TICKS, [&] { press_key(m, KEY_ENTER); });
    });
    EXPECT_EQ(message_box("Quit", "Are you sure you want to quit?", button_def(ID_YES), button_def(ID_NO), nullptr, 0,
                          0),
              ID_YES);
    ASSERT_EQ(images.size(), static_cast<size_t>(TICKS + 1));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(before[0].rect.left, after[0].rect.left) << "the box is centred on the new screen";
    for (int k = 1; k <= TICKS; ++k)
        EXPECT_EQ(differences(images[k], want[k], k <= 5 ? before : after), "") << "after tick " << k;
    EXPECT_EQ(differences(screen_now(), want[TICKS], {}), "") << "the box closed";
}

// A pop-up menu opened from the handler of a dialog (here its timer's): the
// menu is a top window above the dialog, so it is drawn whole, though the
// handler drawing for the dialog opened it; the ticks it held back go on
// once it closes and end where a full repaint does.
const MenuItem popup_items[] = {
    {"&First choice", 1, nullptr, 0, 0, nullptr},
    {"&Last choice", 2, nullptr, 0, 0, nullptr},
    {},
};

TEST(Covered, AMenuOpenedForADialogUnderItIsDrawnWhole) {
    const Scene& s = scenes[std::size(scenes) - 1];  // the list of any script
    std::vector<Image> want = reference(s);
    ASSERT_EQ(want.size(), static_cast<size_t>(TICKS + 1));

    TestMachine m;
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    open_scene(s);
    Rect menu{};
    Image open_look, before_menu;
    int16_t chosen = -1;
    after_tick = [&](int k) {
        if (k != 3) return;
        before_menu = screen_now();
        when_quiet(m, [&] {
            menu = ui.lasttop->rectwin;
            open_look = screen_now();
            press_key(m, KEY_ESC);
        });
        chosen = popup_menu(popup_items, 8, 20);
    };
    run_until_quiet(m);
    while (ticks < TICKS) {
        wake_at(WAKE_NEVER);
        poll_input();
        while (event_pending()) {
            Event e{};
            take_event(&e);
            dispatch_event(&e);
        }
    }
    run_until_quiet(m);
    EXPECT_EQ(chosen, 0);
    ASSERT_EQ(menu.top, 8);
    ASSERT_EQ(menu.left, 20);
    EXPECT_EQ(open_look.at(menu.top, menu.left).ch, 0xDA) << "the menu's frame";
    EXPECT_EQ(open_look.at(menu.bottom, menu.right).ch, 0xD9);
    std::string first;
    for (int col = menu.left + 3; col < menu.left + 15; ++col) first += static_cast<char>(open_look.at(menu.top + 1, col).ch);
    EXPECT_EQ(first, "First choice");
    for (int row = 0; row < open_look.rows; ++row)
        for (int col = 0; col < open_look.cols; ++col)
            if (!in(menu, row, col)) {
                EXPECT_EQ(open_look.at(row, col), before_menu.at(row, col)) << "outside the menu at " << row << "," << col;
            }
    ASSERT_EQ(images.size(), static_cast<size_t>(TICKS + 1));
    for (int k = 4; k <= TICKS; ++k) EXPECT_EQ(differences(images[k], want[k], {}), "") << "after tick " << k;
    EXPECT_EQ(ui_check_invariants(), nullptr);
    ui_stop();
}

}  // namespace
