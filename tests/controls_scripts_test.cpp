// Controls showing texts of any script, read back cell by cell: each class
// that draws its window's text, a double-width character in two cells and
// cut by a window's edge as a blank, centring by cells; and hot keys that
// answer a letter of any script in either case.
#include <string>
#include <vector>

#include "screen/draw.h"
#include "screen/unicode.h"
#include "testkit/testkit.h"
#include "tests/controls_fixture.h"

using namespace velm;

namespace {

using ScriptsTest = ControlsTest;

// The cells from (row, col) on, each as its character; the second cell of
// a double-width character as '<'.
std::string cells(int row, int col, int count) {
    std::string s;
    for (int c = col; c < col + count; ++c) {
        std::string t = cell_text(static_cast<int16_t>(row), static_cast<int16_t>(c));
        s += t.empty() ? "<" : t;
    }
    return s;
}

struct Script {
    const char* text;
    int cells;
    const char* shown;  // as cells() reads it
};
const Script scripts[] = {
    {"\xC5\x81\xC3\xB3\x64\xC5\xBA", 4, "\xC5\x81\xC3\xB3\x64\xC5\xBA"},                    // Łódź
    {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", 5, "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"},  // Ωμέγα
    {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 6,
     "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},                                    // Привет
    {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 6, "\xE6\x97\xA5<\xE6\x9C\xAC<\xE8\xAA\x9E<"},  // 日本語
    {"\xF0\x9F\x99\x82", 2, "\xF0\x9F\x99\x82<"},                                            // 🙂
};

// Where a class shows its text in a window of 20 cells at column 10: the
// row and the column, given the text's cells.
struct ClassCase {
    const char* name;
    uint16_t cls, style;
    int height;
    int row;                  // from the window's top
    int (*col)(int cells);    // from the window's left
};
const ClassCase classes[] = {
    {"static text", CLASS_STATICTEXT, 0, 1, 0, [](int) { return 0; }},
    {"static text centred", CLASS_STATICTEXT, ST_CENTER, 1, 0, [](int n) { return (20 - n) / 2; }},
    {"static text right", CLASS_STATICTEXT, ST_RIGHT, 1, 0, [](int n) { return 20 - n; }},
    {"push button", CLASS_BUTTON, 0, 3, 1, [](int n) { return (20 - n) / 2; }},
    {"check box", CLASS_CHECKBOX, 0, 1, 0, [](int) { return 4; }},
    {"radio button", CLASS_RADIOBUTTON, 0, 1, 0, [](int) { return 4; }},
    {"group box", CLASS_GROUP, 0, 3, 0, [](int) { return 2; }},
    {"status bar", CLASS_STATUSBAR, 0, 1, 0, [](int) { return 0; }},
    {"title bar", CLASS_TITLEBAR, 0, 1, 0, [](int n) { return (20 - n) / 2; }},
};

TEST_F(ScriptsTest, EveryClassShowsEveryScriptInCells) {
    for (const ClassCase& k : classes) {
        for (const Script& s : scripts) {
            SCOPED_TRACE(std::string(k.name) + ": " + s.text);
            fill_rect(0, 0x07, 0, 0, 24, 79);
            Window* w = create_window(nullptr, 4, 10, static_cast<int16_t>(4 + k.height - 1), 29, s.text, -1, k.cls,
                                      -1, -1, k.style, 0, nullptr, nullptr, nullptr);
            ASSERT_NE(w, nullptr);
            send_message(w, MSG_PAINT, 0, 0, nullptr);
            EXPECT_EQ(get_window_text_utf8(w), s.text);
            int col = 10 + k.col(s.cells);
            // The text, and a blank after it: no cell more, none less.
            EXPECT_EQ(cells(4 + k.row, col, s.cells + 1), std::string(s.shown) + " ");
            if (k.col(s.cells) > 0) {
                EXPECT_EQ(cells(4 + k.row, col - 1, 1), " ");
            }
            close_window(w);
        }
    }
}

TEST_F(ScriptsTest, CodePage437TextsDrawAsBefore) {
    // One code a cell, the square of 0xFE a code of its own.
    Window* w = create_window(nullptr, 4, 10, 4, 29, "\xFE\xDB" "ab", -1, CLASS_STATICTEXT, -1, -1, ST_CENTER, 0,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    send_message(w, MSG_PAINT, 0, 0, nullptr);
    EXPECT_EQ(text(4, 18, 4), "\xFE\xDB" "ab");
    close_window(w);
}

struct EdgeCase {
    const char* name;
    uint16_t cls;
    const char* text;
    int width;
    const char* shown;  // from the window's left, one cell past its right
};

TEST_F(ScriptsTest, ADoubleWidthCharacterCutByTheEdgeIsABlank) {
    const EdgeCase cases[] = {
        {"status bar", CLASS_STATUSBAR, "ab\xE6\x97\xA5\xE6\x9C\xAC", 5, "ab\xE6\x97\xA5<  "},
        {"status bar, room for all", CLASS_STATUSBAR, "ab\xE6\x97\xA5\xE6\x9C\xAC", 6,
         "ab\xE6\x97\xA5<\xE6\x9C\xAC< "},
        {"wrapped static text: what does not fit goes to the next row", CLASS_STATICTEXT,
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 5, "\xE6\x97\xA5<\xE6\x9C\xAC<  "},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill_rect(0, 0x07, 4, 0, 5, 79);
        Window* w = create_window(nullptr, 4, 10, 4, static_cast<int16_t>(10 + c.width - 1), c.text, -1, c.cls, -1,
                                  -1, 0, 0, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        send_message(w, MSG_PAINT, 0, 0, nullptr);
        EXPECT_EQ(cells(4, 10, c.width + 1), c.shown);
        close_window(w);
    }
}

// A title longer than its bar stops at its window's edges; a double-width
// character either edge cuts is a blank there.
TEST_F(ScriptsTest, ALongTitleIsCutByCellsAtItsWindowsEdges) {
    struct Case {
        const char* name;
        const char* title;
        const char* shown;  // columns 9 to 20: one outside each edge
    };
    const Case cases[] = {
        {"both edges cut a character", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
         "x \xE6\x9C\xAC<\xE8\xAA\x9E<\xE6\x97\xA5<\xE6\x9C\xAC< x"},
        {"whole characters at both edges", "A\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
         "x\xE6\x97\xA5<\xE6\x9C\xAC<\xE8\xAA\x9E<\xE6\x97\xA5<\xE6\x9C\xAC<x"},
        {"one that fits is centred by cells", "\xE6\x97\xA5\xE6\x9C\xAC",
         "x\xE2\x95\x91  \xE6\x97\xA5<\xE6\x9C\xAC<  \xE2\x95\x91x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_rect(0, 0x07, 0, 0, 24, 79);
        put_chars(5, 9, 'x', 1);
        put_chars(5, 20, 'x', 1);
        const WindowTemplate t[] = {
            {4, 10, 4, 10, "", -1, CLASS_WINDOW, 100, -1, FRAME_DOUBLE, 0, 0, 0, nullptr},
            {1, 2, 1, 6, c.title, -1, CLASS_TITLEBAR, 1002, -1, 1, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
            {},
        };
        Window* top = create_from_template(t);
        ASSERT_NE(top, nullptr);
        pump();
        EXPECT_EQ(cells(5, 9, 12), c.shown);
        close_window(top);
    }
}

// A dialog of buttons marked with letters of several scripts: the key
// typed (Alt with a letter, or the plain letter where the dialog takes
// plain keys) clicks the one it marks, in either case.
struct HotDialog : ControlsTest {
    std::vector<int16_t> clicked;
    static inline HotDialog* self = nullptr;

    static int16_t recorder(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
        if (msg == MSG_COMMAND) {
            self->clicked.push_back(wparam);
            return 1;
        }
        return window_handler(w, msg, wparam, lparam, other);
    }

    Window* open(uint16_t style) {
        self = this;
        const WindowTemplate t[] = {
            {2, 2, 12, 40, "", -1, CLASS_WINDOW, 100, -1, static_cast<uint16_t>(FRAME_SINGLE | style), 0, 0, 0,
             recorder},
            {1, 2, 1, 10, "none", -1, CLASS_CHECKBOX, 9, -1, 0, FLAG_CHILD, 0, 0, nullptr},
            {2, 2, 3, 12, "&\xD0\x96\xD0\xB8\xD1\x82\xD1\x8C", -1, CLASS_BUTTON, 10, -1, 0, FLAG_CHILD, 0, 0,
             nullptr},                                                                               // &Жить
            {5, 2, 3, 12, "&\xC5\x81\xC3\xB3\x64\xC5\xBA", -1, CLASS_BUTTON, 11, -1, 0, FLAG_CHILD, 0, 0, nullptr},  // &Łódź
            {8, 2, 3, 12, "&\xC3\x89t\xC3\xA9", -1, CLASS_BUTTON, 12, -1, 0, FLAG_CHILD, 0, 0, nullptr},  // &Été
            {8, 20, 3, 12, "&Yes", -1, CLASS_BUTTON, 13, -1, 0, FLAG_CHILD, 0, 0, nullptr},
            {},
        };
        Window* top = create_from_template(t);
        EXPECT_NE(top, nullptr);
        set_focus(find_window_by_id(top, 9));
        pump();
        clicked.clear();
        return top;
    }
};

TEST_F(HotDialog, PlainLettersOfAnyScriptInEitherCase) {
    struct Case {
        const char* typed;
        int16_t want;  // -1: none
    };
    const Case cases[] = {
        {"\xD0\xB6", 10}, {"\xD0\x96", 10},  // ж Ж
        {"\xC5\x82", 11}, {"\xC5\x81", 11},  // ł Ł
        {"\xC3\xA9", 12}, {"\xC3\x89", 12},  // é É, code page 437 letters both
        {"y", 13},        {"Y", 13},
        {"l", -1},        {"\xD0\xB7", -1},  // not ł; з is not ж
    };
    Window* top = open(WS_PLAINKEYS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        clicked.clear();
        set_focus(find_window_by_id(top, 9));
        type_text(m, c.typed);
        pump();
        EXPECT_EQ(clicked.empty() ? -1 : clicked.back(), c.want);
    }
    close_window(top);
}

TEST_F(HotDialog, AltDialogsTakeNoPlainLetter) {
    Window* top = open(0);
    type_text(m, "\xD0\xB6y");  // жy
    pump();
    EXPECT_EQ(clicked, std::vector<int16_t>{}) << "plain letters are the focused control's";
    press_key(m, KEY_ALT_Y);
    pump();
    EXPECT_EQ(clicked, std::vector<int16_t>{13});
    close_window(top);
}

TEST_F(ScriptsTest, HotKeyChar32IsTheCharacterAfterTheMarkInSmallLetters) {
    struct Case {
        const char* text;
        char32_t want;
    };
    const Case cases[] = {
        {"&\xD0\x96\xD0\xB8\xD1\x82\xD1\x8C", U'\u0436'},  // &Жить: ж
        {"\xD0\x96&\xD0\x98", U'\u0438'},                   // Ж&И: и
        {"&\xC5\x81", U'\u0142'},                           // ł
        {"a&&\xCE\xA9 &\xCE\xA9", U'\u03C9'},               // after the literal pair: ω
        {"&e\xCC\x81t\xC3\xA9", U'\u00E9'},                 // e + U+0301 is é
        {"&\xE6\x97\xA5", U'\u65E5'},                       // no case: itself
        {"&\xC3\x89t\xC3\xA9", U'\u00E9'},                  // code page 437's own: é
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA&", 0},               // a mark at the end marks nothing
        {"&Yes", U'y'},
        {"plain", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Window* w = create_window(nullptr, 1, 1, 1, 20, c.text, -1, CLASS_STATICTEXT, -1, -1, 0, 0, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(static_cast<uint32_t>(hotkey_char32(w)), static_cast<uint32_t>(c.want));
        EXPECT_EQ(static_cast<uint32_t>(text_hotkey_char32(c.text)), static_cast<uint32_t>(c.want));
        if (c.want) {
            EXPECT_EQ(find_hotkey_window32(nullptr, c.want), w);
            EXPECT_EQ(find_hotkey_window32(nullptr, unicode_upper(c.want)), w);
        }
        close_window(w);
    }
}

}  // namespace
