// A screen of the terminal's size (UI_TERMSIZE) on the test kit: the size
// taken at start-up and at every resize, the standard windows at the edges,
// MSG_RESIZE to the program's top windows, and a message box open across
// resizes whose closing leaves exactly what a full repaint gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "screen/draw.h"
#include "screen/mouse.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

// Runs the window system with UI_TERMSIZE on a TestMachine and checks that the BIOS data area, the
// ui record, the device and the windows agree on the terminal's size. A test sets the size, calls
// ui_start and queues steps with when_quiet; the steps run later, inside message_box or
// run_until_quiet, so they must be queued before that call. Results leave the steps through
// captured locals, or through heard and key_size, which the handlers write and the tests reset
// first. Screens are compared as copies of the device's cells against a repaint of every window.
constexpr uint16_t ALL_STANDARD = UI_BACKGROUND | UI_MENUBAR | UI_STATUSBAR | UI_TERMSIZE;

// Rows come first, as in resize_terminal, so {43, 132} is a terminal 132 columns wide.
struct Size {
    int16_t rows, cols;
};

struct Shown {
    int16_t rows, cols;
    std::vector<uint8_t> cells;
};

// The cells are copied, so a screen taken earlier stays as it was while full_repaint draws over
// the same device.
Shown shown(const TestMachine& m) { return {m.dev.rows, m.dev.cols, m.dev.cells}; }

// What painting every window again in list order gives, over a page
// scribbled first, so that a cell no window paints would show.
Shown full_repaint(TestMachine& m) {
    // The corners are inclusive, hence the - 1 on both: at 43 x 132 the fill ends at (42, 131).
    fill_rect(0, 0x5A, 0, 0, static_cast<int16_t>(video_rows - 1), static_cast<int16_t>(video_columns - 1));
    paint_windows(nullptr);
    // Painting changes the page in video memory; pc_show has to bring it to the device before
    // shown copies the device's cells.
    pc_show();
    return shown(m);
}

void expect_same(const Shown& a, const Shown& b) {
    // A failed ASSERT leaves this helper at once, so the loop below never indexes b with the size
    // of a larger a.
    ASSERT_EQ(a.rows, b.rows);
    ASSERT_EQ(a.cols, b.cols);
    int bad = 0;
    // Reporting ends after five differing cells, so a wholly wrong screen gives five failures, not
    // thousands.
    for (int i = 0; i < a.rows * a.cols && bad < 5; ++i) {
        // Two bytes a cell, character then attribute, row after row: at 132 columns cell 133 is
        // (1, 1) and has bytes 266 and 267.
        if (a.cells[2 * i] == b.cells[2 * i] && a.cells[2 * i + 1] == b.cells[2 * i + 1]) continue;
        ++bad;
        ADD_FAILURE() << "cell (" << i / a.cols << ", " << i % a.cols << "): " << int(a.cells[2 * i]) << "/"
                      << int(a.cells[2 * i + 1]) << " against a full repaint's " << int(b.cells[2 * i]) << "/"
                      << int(b.cells[2 * i + 1]);
    }
}

// The message box's frame (its rectangle without the shadow), found by its title.
Rect box_frame(const char* title) {
    Window q{};
    q.text = const_cast<char*>(title);
    q.idclass = CLASS_TITLEBAR;
    Window* bar = find_window(nullptr, &q, MATCH_TEXT | MATCH_CLASS);
    // With no such box the result is all -1, which expect_centred refuses: on 132 columns the left
    // margin is -1 and the right one 132.
    if (!bar || !bar->parent) return {-1, -1, -1, -1};
    Rect r = bar->parent->rectwin;
    // The shadow takes one row below and two columns to the right, so a window of rows 18-25 and
    // columns 50-81 has a frame of rows 18-24 and columns 50-79.
    return {r.top, r.left, static_cast<int16_t>(r.bottom - 1), static_cast<int16_t>(r.right - 2)};
}

// The margins may differ by one, since an odd number of free cells cannot be halved: columns 40-90
// of 132 leave 40 on the left and 132 - 1 - 90 = 41 on the right.
void expect_centred(const Rect& f, Size s) {
    EXPECT_LE(std::abs(f.left - (s.cols - 1 - f.right)), 1) << "columns " << f.left << "-" << f.right << " of " << s.cols;
    EXPECT_LE(std::abs(f.top - (s.rows - 1 - f.bottom)), 1) << "rows " << f.top << "-" << f.bottom << " of " << s.rows;
}

void expect_screen(const TestMachine& m, Size s) {
    EXPECT_EQ(bda_word(BDA_COLUMNS), s.cols);
    // The BIOS keeps the number of the last row, not the count: 42 for 43 rows.
    EXPECT_EQ(bda_byte(BDA_ROWS), s.rows - 1);
    EXPECT_EQ(ui.screen_cols, s.cols);
    EXPECT_EQ(ui.screen_rows, s.rows);
    EXPECT_EQ(m.dev.cols, s.cols);
    EXPECT_EQ(m.dev.rows, s.rows);
}

// A program window under where the boxes go, so that cells put back from
// a save-under of another size would differ from a repaint.
Window* program_window() {
    // At 30 x 100 this window runs past the right edge (column 110 against 99), and at 24 x 80
    // past the bottom as well, so painting it there has to stop at the screen's edge.
    Window* w = create_window(nullptr, 3, 4, 26, 110, "", -1, CLASS_WINDOW, 7, -1, FRAME_DOUBLE, 0, nullptr, nullptr,
                              nullptr);
    create_window(w, 2, 2, 2, 40, "Under the box", -1, CLASS_STATICTEXT, -1, -1, 0, FLAG_CHILD, nullptr, nullptr,
                  nullptr);
    paint_windows(w);
    return w;
}

TEST(TermSize, StartsAtTheTerminalsSizeWithEveryStandardWindowAtItsEdge) {
    TestMachine m;
    // Set before ui_start, so the size is the one found at start-up and not one that arrives as a
    // resize.
    resize_terminal(m, 43, 132);
    ASSERT_EQ(ui_start(ALL_STANDARD), 0);
    pc_show();
    expect_screen(m, {43, 132});
    // 132 x 43 x 2 is 11352, which is 44 blocks of 256 and a part; 45 blocks make 11520.
    EXPECT_EQ(bda_word(BDA_PAGESIZE), 11520) << "132 x 43 x 2 bytes, rounded up to 256";
    EXPECT_EQ(bda_word(BDA_PAGESTART), 11520) << "the program's page after the user's";
    // The desktop is what the bars leave free: row 0 is the menu bar's and row 42 the status
    // bar's, so rows 1 to 41 remain.
    EXPECT_TRUE(equal_rect(ui.desktop, Rect{1, 0, 41, 131}));
    EXPECT_TRUE(equal_rect(ui.background_window->rectwin, Rect{0, 0, 42, 131}));
    EXPECT_TRUE(equal_rect(ui.menubar_window->rectwin, Rect{0, 0, 0, 131}));
    EXPECT_TRUE(equal_rect(ui.statusbar_window->rectwin, Rect{42, 0, 42, 131}));
    uint8_t desk = shown_attr(m, 20, 60);
    for (int row : {1, 41})
        for (int col : {0, 131}) EXPECT_EQ(shown_attr(m, row, col), desk) << row << ", " << col;
    EXPECT_EQ(shown_attr(m, 0, 131), shown_attr(m, 0, 0)) << "the menu bar to the last column";
    EXPECT_EQ(shown_attr(m, 42, 131), shown_attr(m, 42, 0)) << "the status bar on the last row";
    EXPECT_NE(shown_attr(m, 42, 131), desk);

    Rect frame{};
    // Queued here but run while message_box waits, the one time the box exists. The Enter at the
    // end is what lets message_box return.
    when_quiet(m, [&] {
        frame = box_frame("Note");
        press_key(m, KEY_ENTER);
    });
    EXPECT_EQ(message_box("Note", "Centred from the size", button_def(ID_OK), nullptr, nullptr, 0, 0), ID_OK);
    expect_centred(frame, {43, 132});
}

TEST(TermSize, AMessageBoxOpenAcrossResizesClosesToAFullRepaint) {
    // Each run starts from 43 x 132: smaller, larger, both in either order, the smallest size, and
    // the greatest width.
    const std::vector<std::vector<Size>> runs = {
        {{30, 100}}, {{60, 200}}, {{30, 100}, {60, 200}}, {{60, 200}, {30, 100}}, {{24, 80}}, {{100, 255}},
    };
    for (const auto& sizes : runs) {
        SCOPED_TRACE("ending at " + std::to_string(sizes.back().cols) + " x " + std::to_string(sizes.back().rows));
        TestMachine m;
        resize_terminal(m, 43, 132);
        ASSERT_EQ(ui_start(ALL_STANDARD), 0);
        program_window();
        for (Size s : sizes) {
            // s is captured by value because the loop variable is gone by the time the step runs.
            // The resize has a step of its own, so that the next one looks only after the system
            // has taken it.
            when_quiet(m, [&m, s] { resize_terminal(m, s.rows, s.cols); });
            when_quiet(m, [&m, s] {
                expect_screen(m, s);
                expect_centred(box_frame("Resized"), s);
                EXPECT_NE(find_text(m, "Open across a resize").row, -1) << shown_screen(m);
            });
        }
        when_quiet(m, [&m] { press_key(m, KEY_ENTER); });
        EXPECT_EQ(message_box("Resized", "Open across a resize", button_def(ID_OK), nullptr, nullptr, 0, 0), ID_OK);
        pc_show();
        // Taken before full_repaint, which overwrites the device's cells.
        Shown closed = shown(m);
        expect_same(closed, full_repaint(m));
        EXPECT_EQ(find_text(m, "Open across a resize").row, -1);
    }
}

// A title bar drag under way when the terminal is resized: its outline was
// on the old screen, so none may be left behind on the new one.
TEST(TermSize, ADragUnderWayWhenTheTerminalIsResizedLeavesNoOutline) {
    TestMachine m;
    resize_terminal(m, 43, 132);
    ASSERT_EQ(ui_start(ALL_STANDARD), 0);
    program_window();
    Rect before{}, after{};
    when_quiet(m, [&] {
        // The box's text does not contain the word, so this finds the title bar, where a drag
        // starts.
        Point title = find_text(m, "Dragged");
        before = box_frame("Dragged");
        int64_t t = m.dev.clock;
        m.dev.mouse_at(t + 10, MOUSE_COND_LEFT_DOWN, MOUSE_BUTTON_LEFT, title.row, title.col);
        m.dev.mouse_at(t + 20, MOUSE_COND_MOVE, MOUSE_BUTTON_LEFT, static_cast<int16_t>(title.row + 3),
                       static_cast<int16_t>(title.col + 9));
        // The resize falls between the move at 20 ms and the release at 200 ms, so the button is
        // still held when the screen changes, and the release arrives on the new screen.
        m.dev.resize_at(t + 100, 30, 100);
        m.dev.mouse_at(t + 200, MOUSE_COND_LEFT_UP, 0, static_cast<int16_t>(title.row + 5),
                       static_cast<int16_t>(title.col + 20));
    });
    when_quiet(m, [&] {
        after = box_frame("Dragged");
        EXPECT_EQ(get_capture(), nullptr);
        Shown now = shown(m);
        // The box is still open and is part of the repaint, so a leftover outline cell would show
        // as a difference.
        expect_same(now, full_repaint(m));
        press_key(m, KEY_ENTER);
    });
    EXPECT_EQ(message_box("Dragged", "Held by its title", button_def(ID_OK), nullptr, nullptr, 0, 0), ID_OK);
    expect_centred(after, {30, 100});
    EXPECT_NE(before.top, after.top) << "the box was re-centred, not moved by the stale drag";
}

// One entry for each MSG_RESIZE in order of arrival, such as "Left 50x150". A handler has no
// argument for a test's own data, so the list is shared and must be cleared before use.
std::vector<std::string> heard;

int16_t listener(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_RESIZE) {
        heard.push_back(std::string(w->text) + " " + std::to_string(point_row(lparam)) + "x" +
                        std::to_string(point_col(lparam)));
        // The right-hand one keeps to the right edge.
        if (w->text[0] == 'R') {
            // Edges are inclusive, so this is one less than the number of columns: 79 - 70 = 9. At
            // 150 columns the new right edge is 149 and the left 140.
            int16_t width = static_cast<int16_t>(w->rectwin.right - w->rectwin.left);
            int16_t right = static_cast<int16_t>(point_col(lparam) - 1);
            set_window_rect(w, Rect{w->rectwin.top, static_cast<int16_t>(right - width), w->rectwin.bottom, right});
        }
        return 1;
    }
    if (msg == MSG_PAINT) {
        Rect r = get_screen_rect(w);
        fill_rect(0, 0x1F, r);
        // The text goes on after the fill, which would otherwise wipe it out.
        put_text(r.top, r.left, w->text, -1, 0x1F, 0);
        return 1;
    }
    return default_handler(w, msg, wparam, lparam, other);
}

TEST(TermSize, TheProgramsTopWindowsHearOfAResizeInListOrderThenAllIsPainted) {
    heard.clear();
    TestMachine m;
    resize_terminal(m, 25, 80);
    ASSERT_EQ(ui_start(ALL_STANDARD), 0);
    Window* left = create_window(nullptr, 2, 0, 4, 9, "Left", -1, CLASS_USER, 1, -1, 0, 0, nullptr, nullptr, listener);
    // Shares the listener but must not appear in heard: MSG_RESIZE goes to top windows, not to
    // their controls.
    create_window(left, 1, 1, 1, 5, "Child", -1, CLASS_USER, 2, -1, 0, FLAG_CHILD, nullptr, nullptr, listener);
    Window* right =
        create_window(nullptr, 2, 70, 4, 79, "Right", -1, CLASS_USER, 3, -1, 0, 0, nullptr, nullptr, listener);
    paint_windows(nullptr);
    when_quiet(m, [&] { resize_terminal(m, 50, 150); });
    when_quiet(m, [&] {
        EXPECT_EQ(heard, (std::vector<std::string>{"Left 50x150", "Right 50x150"}));
        EXPECT_TRUE(equal_rect(right->rectwin, Rect{2, 140, 4, 149}));
        EXPECT_EQ(shown_text(m, 2, 140, 5), "Right") << "painted where it moved";
        EXPECT_EQ(shown_text(m, 2, 0, 4), "Left");
        EXPECT_TRUE(equal_rect(ui.statusbar_window->rectwin, Rect{49, 0, 49, 149}));
        EXPECT_TRUE(equal_rect(ui.desktop, Rect{1, 0, 48, 149}));
    });
    when_quiet(m, [&] { resize_terminal(m, 50, 150); });  // the same size again: nothing to hear
    run_until_quiet(m);
    EXPECT_EQ(heard.size(), 2u);
}

TEST(TermSize, TheSizeKeepsBetween80x24And255x128) {
    // Rows are held to 24-128 and columns to 80-255, each on its own: {129, 256} becomes {128,
    // 255}, while {24, 255} stays. The device must end at the held size too, not at the
    // terminal's.
    struct Case {
        Size terminal, screen;
    };
    const Case cases[] = {
        {{24, 80}, {24, 80}},     {{23, 79}, {24, 80}},     {{20, 70}, {24, 80}},     {{1, 1}, {24, 80}},
        {{25, 81}, {25, 81}},     {{128, 255}, {128, 255}}, {{129, 256}, {128, 255}}, {{100, 255}, {100, 255}},
        {{300, 1000}, {128, 255}}, {{24, 255}, {24, 255}},  {{128, 80}, {128, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.terminal.cols) + " x " + std::to_string(c.terminal.rows));
        TestMachine m;
        // Started before the resize, so the limits are met on the resize path.
        ASSERT_EQ(ui_start(UI_BACKGROUND | UI_TERMSIZE), 0);
        when_quiet(m, [&] { resize_terminal(m, c.terminal.rows, c.terminal.cols); });
        run_until_quiet(m);
        expect_screen(m, c.screen);
        // The last cell is the background's, drawn inside video memory.
        EXPECT_EQ(shown_attr(m, c.screen.rows - 1, c.screen.cols - 1), shown_attr(m, 0, 0));
    }
}

TEST(TermSize, WithoutTheOptionTheScreenStays80x25) {
    TestMachine m;
    resize_terminal(m, 43, 132);
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    when_quiet(m, [&] { resize_terminal(m, 60, 200); });
    run_until_quiet(m);
    expect_screen(m, {25, 80});
    EXPECT_EQ(bda_word(BDA_PAGESIZE), PC_PAGESIZE);
    EXPECT_EQ(bda_word(BDA_PAGESTART), PC_PAGESIZE);
    EXPECT_EQ(pc_segment(SEG_COLOUR), pc.colourmem.data());
}

TEST(TermSize, TheEndGoesBackTo80x25ForTheNextStart) {
    TestMachine m;
    resize_terminal(m, 60, 200);
    ASSERT_EQ(ui_start(UI_BACKGROUND | UI_TERMSIZE), 0);
    EXPECT_EQ(ui.screen_cols, 200);
    ui_stop();
    EXPECT_EQ(bda_word(BDA_COLUMNS), 80);
    EXPECT_EQ(bda_byte(BDA_ROWS), 24);
    EXPECT_EQ(bda_word(BDA_PAGESIZE), PC_PAGESIZE);
    EXPECT_EQ(pc_segment(SEG_COLOUR), pc.colourmem.data()) << "the adapter's own memory again";
    // Started again without UI_TERMSIZE: the option of the first start must not live on, so the
    // resize that follows changes nothing.
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    when_quiet(m, [&] { resize_terminal(m, 50, 150); });
    run_until_quiet(m);
    expect_screen(m, {25, 80});
}

TEST(TermSize, AMonochromeAdapterKeeps80x25) {
    TestMachine m(true);
    resize_terminal(m, 43, 132);
    ASSERT_EQ(ui_start(UI_BACKGROUND | UI_TERMSIZE), 0);
    run_until_quiet(m);
    expect_screen(m, {25, 80});
}

int16_t key_size = 0;

// Notes the screen's width at the moment the key arrives; the old width would mean that the key
// overtook the resize.
int16_t key_listener(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_KEY) {
        key_size = ui.screen_cols;
        return 1;
    }
    return default_handler(w, msg, wparam, lparam, other);
}

// Straight from the device's script, in one pull: the key typed after the
// resize must not reach the program before the screen has its new size.
TEST(TermSize, InputAfterAResizeWaitsUntilTheScreenHasTakenIt) {
    TestMachine m;
    ASSERT_EQ(ui_start(UI_BACKGROUND | UI_TERMSIZE), 0);
    Window* w = create_window(nullptr, 2, 2, 4, 20, "", -1, CLASS_USER, 1, -1, 0, 0, nullptr, nullptr, key_listener);
    set_focus(w);
    key_size = 0;
    // All three inputs have the same time, so the device hands them over together and only the
    // system's own order can keep the key behind the resize.
    m.dev.resize_at(m.dev.clock + 10, 30, 100);
    m.dev.key_at(m.dev.clock + 10, KEY_ENTER);
    m.dev.mouse_at(m.dev.clock + 10, 0x01, 0, 29, 99);
    run_until_quiet(m);
    EXPECT_EQ(key_size, 100);
    uint16_t buttons, x, y;
    int33_state(&buttons, &x, &y);
    // The mouse driver counts 8 units to a cell: column 99 is 792 and row 29 is 232, both beyond
    // an 80 x 25 screen.
    EXPECT_EQ(x, 99 * 8) << "the mouse reaches the new last column";
    EXPECT_EQ(y, 29 * 8);
}

}  // namespace
