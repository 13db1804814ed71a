// The painted classes, cell by cell: background pattern, status bar, menu
// bar, static text in its styles, group box, line and the null class.
#include <cstring>

#include "screen/draw.h"
#include "tests/controls_fixture.h"

using namespace velm;

namespace {

using SimpleTest = ControlsTest;

// Bounds are inclusive and run top, left, bottom, right, so top 3 and bottom 6 make four rows. A
// failed creation is reported without stopping the test, and the null pointer still goes back to
// the caller.
Window* make(uint16_t cls, int top, int left, int bottom, int right, const char* text, uint16_t style = 0,
             uint16_t flags = 0, Window* parent = nullptr, MsgHandler handler = nullptr) {
    Window* w = create_window(parent, static_cast<int16_t>(top), static_cast<int16_t>(left),
                              static_cast<int16_t>(bottom), static_cast<int16_t>(right), text, -1, cls, -1, -1,
                              style, flags, nullptr, nullptr, handler);
    EXPECT_NE(w, nullptr);
    return w;
}

// Sends the message straight to the one window and hands back its handler's result, which several
// tests expect to be 1.
int16_t paint(Window* w) { return send_message(w, MSG_PAINT, 0, 0, nullptr); }

struct PatternCase {
    int row, col;
    const char* pair;
};

// No window is created here, so the cells read are those the fixture has already put on the
// screen.
TEST_F(SimpleTest, FullScreenBackgroundPattern) {
    // The four pairs repeat every eight columns in the order ":)", ":|", "(:", "|:", and the order
    // runs on from row to row. Ten pairs in row 0 use up two rounds and a half, so row 2 starts
    // with the third pair, "(:".
    const PatternCase cases[] = {
        {0, 0, ":)"}, {0, 8, ":|"}, {0, 16, "(:"}, {0, 24, "|:"}, {0, 32, ":)"}, {0, 72, ":|"},
        {2, 4, "(:"}, {2, 12, "|:"}, {2, 76, "|:"}, {4, 0, ":)"}, {6, 4, "(:"}, {24, 0, ":)"},
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(text(c.row, c.col, 2), c.pair) << "at " << c.row << "," << c.col;
        EXPECT_EQ(attr(c.row, c.col), 0x37) << "at " << c.row << "," << c.col;
    }
    // Ten pairs on an even row, the rest blank in the same colour; odd rows blank.
    int marks = 0;
    for (int col = 0; col < 80; ++col) {
        if (ch(0, col) != ' ') ++marks;
        EXPECT_EQ(attr(0, col), 0x37);
        EXPECT_EQ(cell(1, col), (Cell{' ', 0x37})) << "row 1 col " << col;
    }
    // Both characters of a pair are non-blank, so ten pairs give 20 marks.
    EXPECT_EQ(marks, 20);
}

// The indent is twice the screen row modulo 4, but which rows carry pairs counts from the window's
// top: rows 3 and 5 do here, although odd rows are blank in the full-screen pattern.
TEST_F(SimpleTest, BackgroundIndentFollowsAbsoluteRowAndPairsRunPastTheEdge) {
    Window* w = make(CLASS_BACKGROUND, 3, 10, 6, 20, "");
    // Read after creation and before painting, so that a change in this cell can be put down to
    // the paint.
    Cell outside = cell(5, 21);
    paint(w);
    // Row 3 (3 mod 4 = 3) starts six columns in; row 5 two columns in.
    EXPECT_EQ(text(3, 10, 11), "      :)   ");
    // The second pair starts eight columns after the first, at index 10, which is column 20, the
    // window's last. Its ":" falls on column 21.
    EXPECT_EQ(text(5, 10, 11), "  :|      (");
    EXPECT_EQ(text(4, 10, 11), "           ");
    // The pair begun on the last column ends one column outside the window.
    EXPECT_EQ(cell(5, 21), (Cell{':', 0x37}));
    EXPECT_NE(outside, cell(5, 21));
}

TEST_F(SimpleTest, StatusBarDrawsTopRowOnlyAndCutsItsText) {
    // Both cells are saved before the window exists. Row 21 belongs to the window yet must stay as
    // it was, while column 15 is the first one past its right edge.
    Cell below = cell(21, 7);
    Cell after = cell(20, 15);
    paint(make(CLASS_STATUSBAR, 20, 5, 21, 14, "Ready & waiting"));
    // The window is ten columns wide, so the 15 characters are cut after "wa". The "&" shows as
    // itself and marks no hot key.
    EXPECT_EQ(text(20, 5, 10), "Ready & wa");
    for (int col = 5; col < 15; ++col) EXPECT_EQ(attr(20, col), 0x70);
    EXPECT_EQ(cell(21, 7), below);
    EXPECT_EQ(cell(20, 15), after);
}

TEST_F(SimpleTest, MenuAndToolBarsShowNoText) {
    struct Case {
        uint16_t cls;
        uint8_t colour;
    } cases[] = {{CLASS_MENUBAR, 0xF0}, {CLASS_TOOLBAR, 0x70}};
    for (const Case& c : cases) {
        // The text is passed in on purpose: the blank cells checked below prove that painting
        // ignores it.
        Window* w = make(c.cls, 0, 0, 0, 79, "File Edit");
        EXPECT_EQ(paint(w), 1);
        for (int col = 0; col < 80; ++col) EXPECT_EQ(cell(0, col), (Cell{' ', c.colour})) << "class " << c.cls;
        destroy_windows(w);
    }
}

TEST_F(SimpleTest, NullWindowIsBlankedByTheDefaultHandler) {
    Window* w = make(CLASS_NULL, 2, 2, 3, 5, "xyz");
    EXPECT_EQ(paint(w), 1);
    for (int row = 2; row <= 3; ++row)
        for (int col = 2; col <= 5; ++col) EXPECT_EQ(cell(row, col), (Cell{' ', 0x70}));
}

struct StaticCase {
    const char* name;
    uint16_t style;
    const char* text;
    int width;
    // The number of rows also sets the window's height.
    std::vector<std::string> rows;  // the window's rows as shown
    // Counted from the window's left edge, not from the screen's.
    int hotcol;                     // column of the hot-key letter, -1 for none
};

TEST_F(SimpleTest, StaticTextStyles) {
    // With ST_NOHOTKEY the "&" is shown and takes up a column. Without it the "&" vanishes and
    // "Yes" is centred as three characters: (10 - 3) / 2 gives three blanks before it. Each line
    // of a block is centred by itself, so "ab" gets two blanks and "cdef" one.
    const StaticCase cases[] = {
        {"centred, plain &", ST_CENTER | ST_NOHOTKEY, "&Yes", 10, {"   &Yes   "}, -1},
        {"centred, hot key", ST_CENTER, "&Yes", 10, {"   Yes    "}, 3},
        {"wrapped left", 0, "one two three", 8, {"one two ", "three   "}, -1},
        {"wrapped right", ST_RIGHT, "one two three", 8, {" one two", "   three"}, -1},
        {"centred block", ST_CENTER | ST_NOHOTKEY, "ab\ncdef", 6, {"  ab  ", " cdef "}, -1},
    };
    for (const StaticCase& c : cases) {
        SCOPED_TRACE(c.name);
        int rows = static_cast<int>(c.rows.size());
        Window* w = make(CLASS_STATICTEXT, 10, 30, 10 + rows - 1, 30 + c.width - 1, c.text, c.style);
        paint(w);
        for (int r = 0; r < rows; ++r) {
            EXPECT_EQ(text(10 + r, 30, c.width), c.rows[r]) << "row " << r;
            for (int col = 30; col < 30 + c.width; ++col) {
                // A hotcol of -1 points to column 29, which the loop from 30 never reaches, so
                // every cell is then expected in 0x70.
                uint8_t want = (r == 0 && col == 30 + c.hotcol) ? 0x7F : 0x70;
                EXPECT_EQ(attr(10 + r, col), want) << "row " << r << " col " << col;
            }
        }
        destroy_windows(w);
    }
}

TEST_F(SimpleTest, GroupCaptionSitsInTheTopEdge) {
    Cell inside = cell(6, 12);
    Window* w = make(CLASS_GROUP, 5, 10, 8, 30, "Options");
    paint(w);
    EXPECT_EQ(ch(5, 10), 0xDA);
    EXPECT_EQ(text(5, 11, 9), " Options ");
    // The caption and its two blanks fill columns 11 to 19, and the edge line resumes at 20.
    EXPECT_EQ(ch(5, 20), 0xC4);
    EXPECT_EQ(ch(5, 30), 0xBF);
    EXPECT_EQ(ch(8, 10), 0xC0);
    EXPECT_EQ(ch(8, 30), 0xD9);
    EXPECT_EQ(ch(6, 10), 0xB3);
    EXPECT_EQ(attr(5, 14), 0x70);
    EXPECT_EQ(cell(6, 12), inside);  // the inside is not blanked
    destroy_windows(w);

    // With an empty caption the top edge must run on without the gap for blanks.
    w = make(CLASS_GROUP, 5, 10, 8, 30, "");
    paint(w);
    EXPECT_EQ(ch(5, 11), 0xC4);
    EXPECT_EQ(ch(5, 12), 0xC4);
}

struct LineCase {
    const char* name;
    int top, left, bottom, right;
    uint16_t flags;
    uint8_t want;  // 0: nothing drawn
};

TEST_F(SimpleTest, Lines) {
    // A single row counts as horizontal and is tested first in effect, since one lone cell gives a
    // horizontal line. An area with several rows and several columns draws nothing.
    const LineCase cases[] = {
        {"double horizontal", 12, 20, 12, 29, FLAG_CHILD | FLAG_DOUBLE, 0xCD},
        {"single horizontal", 12, 20, 12, 29, 0, 0xC4},
        {"single vertical", 10, 40, 13, 40, 0, 0xB3},
        {"double vertical", 10, 40, 13, 40, FLAG_DOUBLE, 0xBA},
        {"one cell is horizontal", 12, 20, 12, 20, 0, 0xC4},
        {"two by two draws nothing", 12, 20, 13, 21, 0, 0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds two bytes per cell, character then attribute, 80 cells to a row. Row 12, column 20
        // is thus at 2 * (12 * 80 + 20) = 1960.
        std::vector<uint8_t> before = snapshot();
        Window* w = make(CLASS_LINE, c.top, c.left, c.bottom, c.right, "", 0, c.flags);
        EXPECT_EQ(paint(w), 1);
        for (int row = c.top; row <= c.bottom; ++row)
            for (int col = c.left; col <= c.right; ++col) {
                if (c.want)
                    EXPECT_EQ(cell(row, col), (Cell{c.want, 0x70})) << row << "," << col;
                else
                    EXPECT_EQ(cell(row, col), (Cell{before[2 * (row * 80 + col)], before[2 * (row * 80 + col) + 1]}));
            }
        destroy_windows(w);
        // Repaints once the line is gone and before the next case takes its snapshot.
        paint_windows(nullptr);
    }
}

// What the painted classes do not take travels to the parent.
std::vector<int16_t> parent_msgs;
// The 7 differs from the 1 the classes return themselves, so a result shows who answered.
int16_t recording_parent(Window*, int16_t msg, int16_t, int32_t, Window*) {
    parent_msgs.push_back(msg);
    return 7;
}

TEST_F(SimpleTest, OtherMessagesGoThroughTheDefaultHandler) {
    const uint16_t classes[] = {CLASS_NULL,       CLASS_BACKGROUND, CLASS_STATUSBAR, CLASS_MENUBAR,
                                CLASS_TOOLBAR,    CLASS_STATICTEXT, CLASS_GROUP,     CLASS_LINE};
    Window* top = make(CLASS_WINDOW, 5, 5, 15, 40, "", 0, 0, nullptr, recording_parent);
    for (uint16_t cls : classes) {
        SCOPED_TRACE(class_names[cls]);
        Window* w = make(cls, 1, 1, 1, 10, "x", 0, FLAG_CHILD, top);
        // Drops whatever the parent received while the child was being created, so that only the
        // key is counted.
        parent_msgs.clear();
        EXPECT_EQ(send_message(w, MSG_KEY, 0x1E61, 0, nullptr), 7);
        EXPECT_EQ(parent_msgs, std::vector<int16_t>{MSG_KEY});
        // A result of 1 instead of 7 shows that the focus message is not answered by the parent.
        EXPECT_EQ(send_message(w, MSG_SETFOCUS, 0, 0, nullptr), 1);
        EXPECT_TRUE(w->state & STATE_FOCUS);
        send_message(w, MSG_KILLFOCUS, 0, 0, nullptr);
        destroy_windows(w);
    }
}

}  // namespace
