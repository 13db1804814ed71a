// The class tables, colour schemes, window_attr and the rectangle helpers.
#include <gtest/gtest.h>

#include <array>

#include "tests/support/machine.h"
#include "ui/controls/controls.h"
#include "ui/names.h"
#include "ui/window.h"

using namespace velm;

namespace {

using Scheme = std::array<uint16_t, 4>;

// Copies the four attributes into a value, so that two schemes compare entry by entry. Comparing
// the bare pointers would compare only addresses. The pointer must lead to at least four entries.
Scheme scheme(const uint16_t* p) { return {p[0], p[1], p[2], p[3]}; }

// One class id and the row expected for it in each display mode. The slots are in the order that
// window_attr picks from: normal, pressed, focused, disabled.
struct SchemeCase {
    uint16_t idclass;
    Scheme colour, mono;
};

TEST(ClassSchemes, ColourAndMonochromeTables) {
    TestMachine m;
    const SchemeCase cases[] = {
        {CLASS_NULL, {0x70, 0x07, 0x70, 0x78}, {0x70, 0x07, 0x70, 0x78}},
        {CLASS_BACKGROUND, {0x37, 0x37, 0x37, 0x37}, {0x0F, 0x0F, 0x0F, 0x0F}},
        {CLASS_MENUBAR, {0xF0, 0xF0, 0xF0, 0xF0}, {0x70, 0x07, 0x70, 0x78}},
        {CLASS_TITLEBAR, {0x1F, 0x1F, 0x1F, 0x1F}, {0x1F, 0x7F, 0x78, 0x78}},
        {CLASS_STATICTEXT, {0x70, 0x0F, 0x7F, 0x78}, {0x70, 0x71, 0x70, 0x78}},
        {CLASS_EDITBOX, {0xF0, 0xF0, 0xF0, 0xF0}, {0x0F, 0x0F, 0x0F, 0x0F}},
        {CLASS_BUTTON, {0x70, 0x7F, 0x7F, 0x78}, {0x70, 0x07, 0x70, 0x78}},
        {CLASS_LISTBOX, {0xF0, 0xF0, 0xF0, 0xF8}, {0x0F, 0x0F, 0x0F, 0x0F}},
        {CLASS_PROGRESSBAR, {0xF1, 0xF1, 0xF1, 0xF1}, {0x0F, 0x0F, 0x0F, 0x0F}},
        {CLASS_SCROLLBAR, {0x70, 0x70, 0x70, 0x70}, {0x70, 0x70, 0x70, 0x70}},
        // No scheme of their own: the CLASS_NULL row.
        {CLASS_USER, {0x70, 0x07, 0x70, 0x78}, {0x70, 0x07, 0x70, 0x78}},
        {300, {0x70, 0x07, 0x70, 0x78}, {0x70, 0x07, 0x70, 0x78}},
    };
    for (const SchemeCase& c : cases) {
        SCOPED_TRACE(class_name(c.idclass));
        // The switch is read on each lookup, so the same id gives another row as soon as ui.mono
        // changes.
        ui.mono = 0;
        EXPECT_EQ(scheme(class_scheme(c.idclass)), c.colour);
        ui.mono = 1;
        EXPECT_EQ(scheme(class_scheme(c.idclass)), c.mono);
    }
    ui.mono = 0;
    // This compares addresses, not values: an id outside the table gets the very row of
    // CLASS_NULL, so the caller has a valid row for such an id too.
    EXPECT_EQ(class_scheme(300), class_scheme(CLASS_NULL));
}

TEST(ClassSchemes, AlternateSchemes) {
    TestMachine m;
    ui.mono = 0;
    EXPECT_EQ(scheme(class_alt_scheme(CLASS_RADIOBUTTON)), (Scheme{0xF0, 0x0F, 0xF0, 0xF8}));
    // Both calls must return the same address, as radio buttons and check boxes share one
    // alternate row. A change to that row changes both classes.
    EXPECT_EQ(class_alt_scheme(CLASS_RADIOBUTTON), class_alt_scheme(CLASS_CHECKBOX));
    EXPECT_EQ(scheme(class_alt_scheme(CLASS_LISTBOX)), (Scheme{0xF0, 0x0F, 0xF0, 0xF8}));
    EXPECT_EQ(scheme(class_alt_scheme(CLASS_BUTTON)), (Scheme{0x70, 0x07, 0x70, 0x78}));
    EXPECT_EQ(scheme(class_alt_scheme(400)), (Scheme{0x70, 0x07, 0x70, 0x78}));
    // In monochrome the check box and the list box lose their 0xF0 rows and get the same values
    // that the button has in colour.
    ui.mono = 1;
    EXPECT_EQ(scheme(class_alt_scheme(CLASS_CHECKBOX)), (Scheme{0x70, 0x07, 0x70, 0x78}));
    EXPECT_EQ(scheme(class_alt_scheme(CLASS_LISTBOX)), (Scheme{0x70, 0x07, 0x70, 0x78}));
    ui.mono = 0;
}

// Both tables are indexed directly with the class id. An entry put into one of them out of step
// with the ids would shift the ones behind it, which the samples at different ids would show.
TEST(ClassTables, NamesAndHandlers) {
    EXPECT_STREQ(class_names[CLASS_NULL], "NULL");
    EXPECT_STREQ(class_names[CLASS_RADIOBUTTON], "RADIOBUTTON");
    EXPECT_STREQ(class_names[CLASS_SCROLLBAR], "SCROLLBAR");
    EXPECT_STREQ(class_names[CLASS_USER], "USER");
    EXPECT_EQ(class_handlers[CLASS_NULL], null_handler);
    EXPECT_EQ(class_handlers[CLASS_TITLEBAR], titlebar_handler);
    EXPECT_EQ(class_handlers[CLASS_WINDOW], window_handler);
    EXPECT_EQ(class_handlers[CLASS_BUTTON], button_handler);
    EXPECT_EQ(class_handlers[CLASS_LISTBOX], listbox_handler);
    EXPECT_EQ(class_handlers[CLASS_SCROLLBAR], scrollbar_handler);
}

// The order of the checks matters because the states can overlap. Pressed comes first, then
// focused if the focus argument is not 0, then disabled, which is the absence of STATE_ENABLED,
// and slot 0 is what remains. With STATE_PRESSED | STATE_FOCUS and focus 1 all three conditions
// hold and the answer is slot 1, 0x11.
TEST(WindowAttr, FirstStateThatHoldsPicksTheSlot) {
    struct Case {
        uint16_t state;
        uint16_t focus;
        uint16_t want;
    };
    const Case cases[] = {
        {STATE_ENABLED, 1, 0x10},
        {STATE_ENABLED | STATE_FOCUS, 1, 0x12},
        {STATE_ENABLED | STATE_FOCUS, 0, 0x10},  // focus switch off
        {0, 1, 0x13},                            // disabled
        {STATE_FOCUS, 1, 0x12},                  // focused beats disabled
        {STATE_PRESSED | STATE_FOCUS, 1, 0x11},  // pressed, focused and disabled at once
        {STATE_PRESSED, 0, 0x11},
    };
    Window w{};
    // Four different values, so that the returned attribute tells which slot it came from.
    w.attr = {0x10, 0x11, 0x12, 0x13};
    for (const Case& c : cases) {
        w.state = c.state;
        EXPECT_EQ(window_attr(&w, c.focus), c.want) << state_names(c.state) << " focus " << c.focus;
    }
}

TEST(ScreenRect, OnlyTheOutermostAncestorsOriginIsAdded) {
    Window top{}, mid{}, ctl{};
    // A Rect is written top, left, bottom, right, so this window covers rows 5 to 15 and columns
    // 10 to 50.
    top.rectwin = {5, 10, 15, 50};
    mid.rectwin = {1, 2, 8, 30};
    mid.parent = &top;
    mid.flags = FLAG_CHILD;
    ctl.rectwin = {2, 3, 2, 9};
    ctl.parent = &mid;
    ctl.flags = FLAG_CHILD;

    Rect out{};
    EXPECT_EQ(get_screen_rect(&ctl, &out), &out);
    // Row 2 + 5 = 7 and column 3 + 10 = 13. Adding the origin of mid as well would give 8 and 15.
    EXPECT_TRUE(equal_rect(out, Rect{7, 13, 7, 19})) << out.top << "," << out.left;  // top's origin, not mid's too
    // The form with one argument returns the rectangle by value. All four edges move by the origin
    // of top: 1 + 5, 2 + 10, 8 + 5 and 30 + 10.
    EXPECT_TRUE(equal_rect(get_screen_rect(&mid), Rect{6, 12, 13, 40}));
    EXPECT_TRUE(equal_rect(get_screen_rect(&top), top.rectwin));

    Window orphan{};  // FLAG_CHILD but no parent
    orphan.rectwin = {3, 4, 5, 6};
    orphan.flags = FLAG_CHILD;
    EXPECT_TRUE(equal_rect(get_screen_rect(&orphan), orphan.rectwin));

    Window owned{};  // a parent but no FLAG_CHILD: screen coordinates already
    owned.rectwin = {3, 4, 5, 6};
    owned.parent = &top;
    EXPECT_TRUE(equal_rect(get_screen_rect(&owned), owned.rectwin));
}

// All four edges belong to the rectangle. The comparison is unsigned: as 16 bits, row -1 is 65535
// and top -2 is 65534, so that row passes the top edge and then fails against bottom 5.
TEST(Rects, PointInRect) {
    struct Case {
        int16_t row, col;
        Rect r;
        int16_t want;
    };
    const Case cases[] = {
        {2, 3, {2, 3, 6, 9}, 1},    // top-left corner
        {6, 9, {2, 3, 6, 9}, 1},    // bottom-right corner
        {7, 9, {2, 3, 6, 9}, 0},
        {6, 10, {2, 3, 6, 9}, 0},
        {1, 5, {2, 3, 6, 9}, 0},
        {-1, 0, {0, 0, 24, 79}, 0},  // negative row: never inside
        {0, -1, {0, 0, 24, 79}, 0},
        {-1, 2, {-2, 0, 5, 5}, 0},   // unsigned: a negative top does not take it in
    };
    for (const Case& c : cases) {
        EXPECT_EQ(point_in_rect(make_point(c.row, c.col), c.r), c.want)
            << "(" << c.row << "," << c.col << ") in {" << c.r.top << "," << c.r.left << "," << c.r.bottom << ","
            << c.r.right << "}";
        // The overload for an unpacked Point must agree with the one for the packed form.
        EXPECT_EQ(point_in_rect(Point{c.row, c.col}, c.r), c.want);
    }
}

TEST(Rects, PackedPoints) {
    // A negative row tests both directions. Its sign bits must not spill over the column in the
    // high word, and unpacking must extend the sign again, or -3 would come back as 65533.
    int32_t p = make_point(-3, 70);
    EXPECT_EQ(point_row(p), -3);
    EXPECT_EQ(point_col(p), 70);
    EXPECT_EQ(static_cast<uint32_t>(make_point(2, 1)), 0x00010002u);  // row in the low word
}

TEST(Rects, OffsetInflateSetEqual) {
    Rect r{2, 3, 6, 9};
    offset_rect(&r, 10, -1);  // column shift first
    // Rows 2 and 6 move by -1 to 1 and 5, columns 3 and 9 by 10 to 13 and 19. The size stays the
    // same.
    EXPECT_TRUE(equal_rect(r, Rect{1, 13, 5, 19}));
    inflate_rect(&r, 2, 1);  // column amount first
    // Each edge moves outwards by the full amount, so the width grows by twice 2: columns 13 to 19
    // become 11 to 21 and rows 1 to 5 become 0 to 6.
    EXPECT_TRUE(equal_rect(r, Rect{0, 11, 6, 21}));
    set_rect(&r, 4, 1, 8, 3);  // left, top, right, bottom
    EXPECT_TRUE(equal_rect(r, Rect{1, 4, 3, 8}));
    EXPECT_FALSE(equal_rect(r, Rect{1, 4, 3, 9}));
    EXPECT_FALSE(equal_rect(r, Rect{0, 4, 3, 8}));
}

// Clamping moves the rectangle and keeps its size: {-3,-2,1,3} goes down 3 and right 2 to
// {0,0,4,5}. If it is too large, the right and bottom edges win. Columns -2 to 7 against 0 to 4
// first go to 0 to 9 and then to -5 to 4, so a result can still reach out of the bounds on the
// left or top.
TEST(Rects, ClampRect) {
    struct Case {
        const char* name;
        Rect r, bounds, want;
    };
    const Case cases[] = {
        {"inside stays", {2, 2, 4, 4}, {0, 0, 10, 10}, {2, 2, 4, 4}},
        {"left and top pulled in", {-3, -2, 1, 3}, {0, 0, 10, 10}, {0, 0, 4, 5}},
        {"right and bottom pulled in", {8, 9, 12, 14}, {0, 0, 10, 10}, {6, 5, 10, 10}},
        {"wider than the bounds ends on their right edge", {0, 0, 0, 9}, {0, 0, 0, 4}, {0, -5, 0, 4}},
        {"wider and left of the bounds still ends on the right", {0, -2, 0, 7}, {0, 0, 0, 4}, {0, -5, 0, 4}},
        {"taller than the bounds ends on their bottom", {1, 0, 8, 0}, {2, 0, 5, 0}, {-2, 0, 5, 0}},
    };
    for (const Case& c : cases) {
        Rect r = c.r;
        clamp_rect(&r, c.bounds);
        EXPECT_TRUE(equal_rect(r, c.want))
            << c.name << ": got {" << r.top << "," << r.left << "," << r.bottom << "," << r.right << "}";
    }
}

// The three members travel as one value. For items that is the pointer itself, so what it points
// to must outlive the saved copy.
TEST(ClassData, SavedAndRestoredAsAWhole) {
    Window w{};
    int marker = 0;
    w.data = {1, 2, 3, 4};
    w.items = &marker;
    w.more[10] = 99;
    ClassData saved = get_class_data(&w);
    // Wiping all three in between makes the restore visible. Without it the checks would pass on
    // values that were never touched.
    w.data = {};
    w.items = nullptr;
    w.more = {};
    set_class_data(&w, saved);
    EXPECT_EQ(w.data[3], 4);
    EXPECT_EQ(w.items, &marker);
    EXPECT_EQ(w.more[10], 99);
}

}  // namespace
