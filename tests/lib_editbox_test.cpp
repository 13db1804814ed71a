// The edit box: what it shows on focus, editing keys, the Insert state and
// the full buffer, password and case styles, mouse placement and dragging
// with timer scrolling, and a text replaced with set_window_text.
#include <cstring>

#include "screen/draw.h"
#include "tests/lib_fixture.h"

using namespace velm;

namespace {

using namespace lib;

constexpr int16_t FIELD_ID = 20;
constexpr int16_t ROW = 7;    // screen row of the field
constexpr int16_t LEFT = 15;  // screen column of its first cell
constexpr int16_t RIGHT = 24; // ten columns wide
constexpr uint8_t A = 0xF0;   // focused field colour
constexpr uint8_t S = 0x0F;   // selection colour

struct EditTest : DialogTest {
    Window* field = nullptr;
    WindowTemplate t[4] = {};

    // A dialog at (5, 10) with the field at (2, 5), ten cells wide, and a
    // second field after it to take the focus away.
    void open(const char* initial, int16_t size, uint16_t style = 0) {
        t[0] = {5, 10, 10, 50, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr};
        t[1] = {2, 5, 1, 10, initial, size, CLASS_EDITBOX, FIELD_ID, -1, style, FLAG_CHILD, 0, 0, nullptr};
        t[2] = {5, 5, 1, 10, "next", -1, CLASS_EDITBOX, 30, -1, 0, FLAG_CHILD, 0, 0, nullptr};
        t[3] = {};
        top = create_from_template(t);
        ASSERT_NE(top, nullptr);
        field = find_window_by_id(top, FIELD_ID);
        ASSERT_NE(field, nullptr);
    }
    EditState state() const { return get_edit_state(field); }
    std::string value() const { return field->text; }
    Rect rect() const { return get_screen_rect(field); }
    int16_t key(uint16_t k, uint16_t shift = 0) { return edit_key(field, rect(), k, shift); }
};

TEST_F(EditTest, FocusSelectsAllAndShowsTheEnd) {
    open("ABCDEFGHIJKLMNO", 20);
    EditState e = state();
    EXPECT_EQ(e.selstart, 0);
    EXPECT_EQ(e.selend, 15);
    EXPECT_EQ(e.cursor, 15);
    EXPECT_EQ(e.scroll, 6);
    EXPECT_EQ(text(ROW, LEFT, 10), std::string("GHIJKLMNO "));
    for (int c = LEFT; c < RIGHT; ++c) EXPECT_EQ(attr(ROW, c), S) << "column " << c;
    EXPECT_EQ(attr(ROW, RIGHT), A);
    EXPECT_EQ(cursor().row, ROW);
    EXPECT_EQ(cursor().col, RIGHT);
}

struct KeyCase {
    const char* name;
    const char* initial;
    int16_t size;  // textsize of the template: -1 = the initial text's length
    uint16_t style;
    uint16_t shift;  // shift byte passed with every key
    std::vector<uint16_t> keys;
    const char* expected;
    int16_t cursor;
    int16_t selstart;
    bool beeped;
    int16_t lastresult;  // edit_key's result for the last key
    int16_t scroll = 0;  // index of the first character shown
};

// The keys of typing a text.
std::vector<uint16_t> typing(const char* text) {
    std::vector<uint16_t> keys;
    for (const char* p = text; *p; ++p) keys.push_back(key_of(*p));
    return keys;
}

const KeyCase key_cases[] = {
    {"typing over the selection", "hello", 10, 0, 0, {key_of('x')}, "x", 1, -1, false, 1},
    {"home then right twice", "hello", 10, 0, 0, {K_HOME, K_RIGHT, K_RIGHT}, "hello", 2, -1, false, 1},
    {"ctrl+right to the next word", "abc def", 10, 0, 0, {K_HOME, K_CTRL_RIGHT}, "abc def", 4, -1, false, 1},
    {"ctrl+left back to the start", "abc def", 10, 0, 0, {K_HOME, K_CTRL_RIGHT, K_CTRL_LEFT}, "abc def", 0, -1,
     false, 1},
    {"ctrl+left from the end", "abc def", 10, 0, 0, {K_END, K_CTRL_LEFT}, "abc def", 4, -1, false, 1},
    {"delete at the end", "abc", 10, 0, 0, {K_END, K_DELETE}, "abc", 3, -1, false, 1},
    {"backspace at the start goes on", "abc", 10, 0, 0, {K_HOME, K_BACKSPACE}, "abc", 0, -1, false, 0},
    {"backspace in the middle", "abc", 10, 0, 0, {K_END, K_LEFT, K_BACKSPACE}, "ac", 1, -1, false, 1},
    {"delete at the start", "abc", 10, 0, 0, {K_HOME, K_DELETE}, "bc", 0, -1, false, 1},
    {"backspace removes the selection", "abc", 10, 0, 0, {K_BACKSPACE}, "", 0, -1, false, 1},
    {"insert in the middle", "abc", 10, 0, SHIFT_INSERT, {K_HOME, key_of('x')}, "xabc", 1, -1, false, 1},
    {"overwrite in the middle", "abc", 10, 0, 0, {K_HOME, key_of('x')}, "xbc", 1, -1, false, 1},
    {"full buffer at the end beeps", "abcde", 5, 0, 0, {K_END, key_of('x')}, "abcde", 5, -1, true, 1},
    {"full buffer in insert mode beeps", "abcde", 5, 0, SHIFT_INSERT, {K_HOME, K_RIGHT, key_of('x')}, "abcde", 1,
     -1, true, 1},
    {"full buffer overwrites inside", "abcde", 5, 0, 0, {K_HOME, K_RIGHT, key_of('x')}, "axcde", 2, -1, false, 1},
    {"full buffer takes a key over a selection", "abcde", 5, 0, 0, {key_of('x')}, "x", 1, -1, false, 1},
    {"upper case", "", 10, ES_UPPER, 0, {key_of('a')}, "A", 1, -1, false, 1},
    {"lower case", "", 10, ES_LOWER, 0, {key_of('A')}, "a", 1, -1, false, 1},
    {"lower then upper", "", 10, ES_LOWER | ES_UPPER, 0, {key_of('A')}, "A", 1, -1, false, 1},
    {"keypad 4 with a digit moves", "abc", 10, 0, 0, {K_END, K_KP4_DIGIT}, "abc", 2, -1, false, 1},
    {"enter goes to the dialog", "abc", 10, 0, 0, {K_ENTER}, "abc", 3, 0, false, 0},
    {"tab goes to the dialog", "abc", 10, 0, 0, {K_TAB}, "abc", 3, 0, false, 0},
    {"escape goes to the dialog", "abc", 10, 0, 0, {K_ESC}, "abc", 3, 0, false, 0},
    {"up goes to the dialog", "abc", 10, 0, 0, {K_UP}, "abc", 3, 0, false, 0},
    // Each movement key at the end of the text it cannot pass, and at its start.
    {"right at the end stays", "abc", 10, 0, 0, {K_END, K_RIGHT}, "abc", 3, -1, false, 1},
    {"ctrl+right at the end stays", "abc def", 10, 0, 0, {K_END, K_CTRL_RIGHT}, "abc def", 7, -1, false, 1},
    {"end at the end stays", "abc", 10, 0, 0, {K_END, K_END}, "abc", 3, -1, false, 1},
    {"typing after right at the end appends", "abc", 10, 0, 0, {K_END, K_RIGHT, key_of('d')}, "abcd", 4, -1,
     false, 1},
    {"left at the start stays", "abc", 10, 0, 0, {K_HOME, K_LEFT}, "abc", 0, -1, false, 1},
    {"ctrl+left at the start stays", "abc def", 10, 0, 0, {K_HOME, K_CTRL_LEFT}, "abc def", 0, -1, false, 1},
    {"home at the start stays", "abc", 10, 0, 0, {K_HOME, K_HOME}, "abc", 0, -1, false, 1},
    {"ctrl+right over the last word", "abc def", 10, 0, 0, {K_HOME, K_CTRL_RIGHT, K_CTRL_RIGHT}, "abc def", 7, -1,
     false, 1},
    {"ctrl+right over trailing spaces", "ab  ", 10, 0, 0, {K_HOME, K_CTRL_RIGHT}, "ab  ", 4, -1, false, 1},
    {"ctrl+left over leading spaces", "  ab", 10, 0, 0, {K_END, K_CTRL_LEFT, K_CTRL_LEFT}, "  ab", 0, -1, false, 1},
    {"ctrl+left over a lone word", "abc", 10, 0, 0, {K_END, K_CTRL_LEFT}, "abc", 0, -1, false, 1},
    {"backspace at the end", "abc", 10, 0, 0, {K_END, K_BACKSPACE}, "ab", 2, -1, false, 1},
    {"delete before the last", "abc", 10, 0, 0, {K_END, K_LEFT, K_DELETE}, "ab", 2, -1, false, 1},
    {"the last free cell takes a key", "abcd", 5, 0, 0, {K_END, key_of('e')}, "abcde", 5, -1, false, 1},
    {"the last free cell takes an insert", "abcd", 5, 0, SHIFT_INSERT, {K_HOME, key_of('x')}, "xabcd", 1, -1,
     false, 1},
    // The caret on the field's last cell, and one character further.
    {"nine characters fit", "ABCDEFGHI", 20, 0, 0, {K_END}, "ABCDEFGHI", 9, -1, false, 1, 0},
    {"the tenth scrolls by one", "ABCDEFGHIJ", 20, 0, 0, {K_END}, "ABCDEFGHIJ", 10, -1, false, 1, 1},
    {"home scrolls back", "ABCDEFGHIJ", 20, 0, 0, {K_END, K_HOME}, "ABCDEFGHIJ", 0, -1, false, 1, 0},
    // Every letter, and the characters just outside both alphabets.
    {"upper case, every letter", "", 40, ES_UPPER, 0, typing("@abcdefghijklmnopqrstuvwxyz[`{"),
     "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[`{", 30, -1, false, 1, 21},
    {"lower case, every letter", "", 40, ES_LOWER, 0, typing("@ABCDEFGHIJKLMNOPQRSTUVWXYZ[`{"),
     "@abcdefghijklmnopqrstuvwxyz[`{", 30, -1, false, 1, 21},
};

TEST_F(EditTest, Keys) {
    for (const KeyCase& c : key_cases) {
        SCOPED_TRACE(c.name);
        open(c.initial, c.size, c.style);
        int16_t result = -1;
        int bells = m.dev.bells;
        for (uint16_t k : c.keys) result = key(k, c.shift);
        EXPECT_EQ(value(), c.expected);
        EXPECT_EQ(state().length, static_cast<int16_t>(std::strlen(c.expected)));
        EXPECT_EQ(state().cursor, c.cursor);
        EXPECT_EQ(state().selstart, c.selstart);
        EXPECT_EQ(state().scroll, c.scroll);
        EXPECT_EQ(m.dev.bells - bells, c.beeped ? 1 : 0);
        EXPECT_EQ(result, c.lastresult);
        close();
    }
}

// Keys through the event loop: a key the field refuses reaches the dialog
// (Tab moves the focus on), and keypad 4 with Num Lock moves the caret.
TEST_F(EditTest, KeysThroughTheDialog) {
    open("abc", 10);
    press(K_END);
    press(K_KP4_DIGIT);
    EXPECT_EQ(value(), "abc");
    EXPECT_EQ(state().cursor, 2);
    EXPECT_EQ(cursor().col, LEFT + 2);
    press(K_TAB);
    EXPECT_FALSE(field->state & STATE_FOCUS);
    EXPECT_EQ(state().selstart, -1);
    // The caret went to the next field, at the end of its text, and
    // repainting the field that lost the focus leaves it there.
    EXPECT_EQ(cursor().row, ROW + 3);
    EXPECT_EQ(cursor().col, LEFT + 4);
    send_message(field, MSG_PAINT, 0, 0, nullptr);
    EXPECT_EQ(cursor().row, ROW + 3);
    // A field that loses the focus to no other field hides the caret.
    Window* next = find_window_by_id(top, 30);
    send_message(next, MSG_KILLFOCUS, 0, 0, nullptr);
    EXPECT_EQ(cursor().row, 25);
    for (int c = LEFT; c < LEFT + 3; ++c) EXPECT_EQ(attr(ROW, c), A);
}

TEST_F(EditTest, InsertKeyChangesTheCaret) {
    open("abc", 10);
    press(K_HOME);
    pc_show();
    EXPECT_EQ(m.dev.curend - m.dev.curstart, 1) << "underline while Insert is off";
    press(K_INSERT);
    ASSERT_TRUE(bda_byte(BDA_SHIFT) & SHIFT_INSERT);
    pc_show();
    EXPECT_EQ(m.dev.curstart, m.dev.charheight / 2) << "lower half while Insert is on";
    press(key_of('x'));
    EXPECT_EQ(value(), "xabc");
    press(K_INSERT);
    press(key_of('y'));
    EXPECT_EQ(value(), "xybc");
}

TEST_F(EditTest, PasswordShowsStars) {
    open("secret", 10, ES_PASSWORD);
    EXPECT_EQ(text(ROW, LEFT, 7), std::string("****** "));
    for (int c = LEFT; c < LEFT + 6; ++c) EXPECT_EQ(attr(ROW, c), S);
    key(K_END);
    EXPECT_EQ(text(ROW, LEFT, 7), std::string("****** "));
    for (int c = LEFT; c < LEFT + 6; ++c) EXPECT_EQ(attr(ROW, c), A);
    EXPECT_EQ(value(), "secret");
}

// Mouse helpers: a press at a screen column of the field's row.
struct EditMouseTest : EditTest {
    // A mouse report offset ms from now.
    void at(int64_t offset, uint16_t cond, uint16_t buttons, int16_t row, int16_t col) {
        m.dev.mouse_at(m.dev.clock + offset, cond, buttons, row, col);
    }
};

TEST_F(EditMouseTest, ClickThenDelete) {
    open("abcdefgh", 20);
    at(10, M_LDOWN, 1, ROW, LEFT + 3);
    at(20, M_LUP, 0, ROW, LEFT + 3);
    pump();
    EditState e = state();
    EXPECT_EQ(e.cursor, 3);
    EXPECT_EQ(e.selstart, 3);
    EXPECT_EQ(e.selend, 3);
    press(K_DELETE);
    EXPECT_EQ(value(), "abcdefgh") << "the first Delete only drops the empty selection";
    EXPECT_EQ(state().selstart, -1);
    press(K_DELETE);
    EXPECT_EQ(value(), "abcefgh");
}

TEST_F(EditMouseTest, ClickThenBackspace) {
    open("abcdefgh", 20);
    at(10, M_LDOWN, 1, ROW, LEFT + 3);
    at(20, M_LUP, 0, ROW, LEFT + 3);
    pump();
    press(K_BACKSPACE);
    EXPECT_EQ(value(), "abcdefgh");
    press(K_BACKSPACE);
    EXPECT_EQ(value(), "abdefgh");
}

TEST_F(EditMouseTest, DragLeftEqualsDragRight) {
    struct Drag {
        const char* name;
        int16_t from, to;
    };
    for (Drag d : {Drag{"right", 2, 6}, Drag{"left", 6, 2}}) {
        SCOPED_TRACE(d.name);
        open("abcdefgh", 20);
        at(10, M_LDOWN, 1, ROW, static_cast<int16_t>(LEFT + d.from));
        at(20, M_MOVED, 1, ROW, static_cast<int16_t>(LEFT + d.to));
        at(30, M_LUP, 0, ROW, static_cast<int16_t>(LEFT + d.to));
        pump();
        EXPECT_EQ(state().selstart, d.from);
        EXPECT_EQ(state().selend, d.to);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(attr(ROW, LEFT + i), i >= 2 && i < 6 ? S : A) << "index " << i;
        press(K_DELETE);
        EXPECT_EQ(value(), "abgh");
        EXPECT_EQ(state().cursor, 2);
        close();
    }
}

TEST_F(EditMouseTest, HoldingLeftOfTheFieldScrolls) {
    open("ABCDEFGHIJKLMNO", 20);  // scroll 6 after the focus
    at(10, M_LDOWN, 1, ROW, LEFT + 2);  // index 8
    pump_until(m.dev.clock + 20);
    ASSERT_EQ(state().cursor, 8);
    ASSERT_EQ(get_capture(), field);
    int64_t start = m.dev.clock + 10;
    at(10, M_MOVED, 1, ROW, LEFT - 3);
    pump_until(start + 5);
    int16_t after_move = state().cursor;
    EXPECT_EQ(after_move, 7);
    pump_until(start + 550);
    int16_t later = state().cursor;
    EXPECT_GE(after_move - later, 4) << "about one character per 110 ms tick";
    EXPECT_LE(after_move - later, 6);
    EXPECT_EQ(state().scroll, later) << "the text scrolls with the caret at the left edge";
    EXPECT_EQ(ch(ROW, LEFT), static_cast<uint8_t>('A' + later));
    pump_until(start + 2000);
    EXPECT_EQ(state().cursor, 0);
    EXPECT_EQ(state().scroll, 0);
    EXPECT_EQ(state().selstart, 8);
    EXPECT_EQ(state().selend, 0);
    at(1, M_LUP, 0, ROW, LEFT - 3);
    pump_until(m.dev.clock + 20);
    EXPECT_EQ(get_capture(), nullptr);
    EXPECT_EQ(state().selstart, 8) << "releasing keeps the selection";
}

// A text replaced behind the field's back: the field takes the new length
// instead of drawing or editing past the new text.
TEST_F(EditTest, SetWindowTextResetsTheState) {
    open("a long initial text", 30);
    set_window_text(top, FIELD_ID, "ab");
    EditState e = state();
    EXPECT_EQ(e.length, 2);
    EXPECT_EQ(e.cursor, 0);
    EXPECT_EQ(e.selstart, -1);
    EXPECT_EQ(text(ROW, LEFT, 10), std::string("ab        "));
    press(K_END);
    press(key_of('c'));
    EXPECT_EQ(value(), "abc");
    // A text of the same length keeps the caret where it was.
    set_window_text(top, FIELD_ID, "xyz");
    EXPECT_EQ(state().cursor, 3);
    EXPECT_EQ(text(ROW, LEFT, 4), std::string("xyz "));
}

TEST(CharAccepted, Masks) {
    struct Case {
        int16_t ch;
        uint16_t mask;
        int16_t expected;
    };
    const Case cases[] = {
        // 80h-9Fh are letters of code page 437 (Ç ü é ... ƒ): printable, kept.
        {'a', 0x01, 1}, {31, 0x01, 0},   {0x7F, 0x01, 1}, {0x80, 0x01, 1}, {0x9F, 0x01, 1}, {0xA0, 0x01, 1},
        {'z', 0x02, 1}, {'5', 0x02, 0},  {'5', 0x04, 1},  {'x', 0x04, 0},  {'x', 0x08, 0},  {'F', 0x10, 1},
        {'g', 0x10, 0}, {'7', 0x13, 0},  {'c', 0x13, 1},  {0, 0x00, 1},
        // The edges of each range: the first and last member and the
        // characters on either side.
        {32, 0x01, 1},  {0xFF, 0x01, 1}, {0x7E, 0x01, 1},
        {'@', 0x02, 0}, {'A', 0x02, 1},  {'Z', 0x02, 1},  {'[', 0x02, 0},  {'`', 0x02, 0},  {'a', 0x02, 1},
        {'{', 0x02, 0}, {'/', 0x04, 0},  {'0', 0x04, 1},  {'9', 0x04, 1},  {':', 0x04, 0},  {'/', 0x10, 0},
        {'0', 0x10, 1}, {'9', 0x10, 1},  {':', 0x10, 0},  {'@', 0x10, 0},  {'A', 0x10, 1},  {'G', 0x10, 0},
        {'`', 0x10, 0}, {'a', 0x10, 1},  {'f', 0x10, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(char_accepted(c.ch, c.mask), c.expected) << "ch " << c.ch << " mask " << c.mask;
}

}  // namespace
