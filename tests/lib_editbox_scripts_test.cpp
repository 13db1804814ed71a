// The edit box with text of any script: typed and read back exactly, shown
// by cells (a double-width character in two, never split at the field's
// edges), edited by whole characters, masked and folded by character, its
// room counted in characters, and one EN_CHANGE for each change.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen/draw.h"
#include "screen/keys.h"
#include "screen/unicode.h"
#include "screen/video.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

// Types, pastes and edits UTF-8 text in an edit box, then checks the value read back, the screen
// cells, the caret column, the bells and the number of changes. The fixture's open builds a dialog
// with one field and lets the machine settle; input goes in through the same machine, and quiet
// lets it be handled before anything is checked. Characters, cells and bytes are three different
// counts here, and each check depends on using the right one. The change counter is shared with
// the dialog's handler and starts from zero after each open.
constexpr int16_t ID_FIELD = 10;
constexpr int16_t ROW = 4 + 2, LEFT = 10 + 3;  // the field's first cell on the screen

int changes = 0;  // EN_CHANGE heard from the field

int16_t counting_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_COMMAND && wparam == ID_FIELD && lparam == EN_CHANGE) {
        ++changes;
        return 1;
    }
    return window_handler(w, msg, wparam, lparam, other);
}

struct Scripts : ::testing::Test {
    TestMachine m;
    Window* top = nullptr;
    Window* field = nullptr;
    int16_t width = 0;

    // The width is kept for shown(), which reads exactly that many cells. A test that opens in a
    // loop closes the window and stops the interface before the next round.
    void open(int16_t cells, int16_t room, uint16_t style = 0, const char* text = "") {
        width = cells;
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        const WindowTemplate t[] = {
            {4, 10, 8, 60, "", -1, CLASS_WINDOW, 1, -1, FRAME_DOUBLE, 0, 0, 0, counting_handler},
            {2, 3, 1, cells, text, room, CLASS_EDITBOX, ID_FIELD, -1, style, FLAG_CHILD, 0, 0, nullptr},
            {},
        };
        top = create_from_template(t);
        ASSERT_NE(top, nullptr);
        field = find_window_by_id(top, ID_FIELD);
        run_until_quiet(m);
        // Cleared after the machine is quiet, so nothing heard while opening counts as a change by
        // the user.
        changes = 0;
    }
    // The field's cells, each character once (the second cell of a
    // double-width one reads "").
    std::string shown() const {
        std::string s;
        // The result can hold fewer characters than the field has cells: one double-width
        // character in 20 cells gives 19, itself and 18 blanks.
        for (int16_t c = LEFT; c < LEFT + width; ++c) s += cell_text(ROW, c);
        return s;
    }
    int16_t caret_col() const {
        int16_t row = 0, col = 0;
        get_cursor(&row, &col);
        return col;
    }
    std::string value() const { return get_window_text_utf8(field); }
    void quiet() { run_until_quiet(m); }
};

TEST_F(Scripts, EveryScriptTypedComesBackAndShowsByCells) {
    // The literals are split before a d because a hex escape takes every hex digit that follows:
    // unsplit, \xB3 and d would be read as one escape.
    for (const char* text : {"\xC5\x81\xC3\xB3" "d\xC5\xBA \xC3\x98" "deg\xC3\xA5rd",  // Łódź Ødegård
                             "Do\xC4\x9Fru \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1",  // Doğru Ωμέγα
                             "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                             "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",  // Привет 日本語
                             "Zo\xC3\xAB \xC3\x9F \xF0\x9F\x99\x82"}) {  // Zoë ß 🙂
        SCOPED_TRACE(text);
        // The machine lives through all rounds of the loop, so bells are compared with the count
        // at the start of the round.
        int before = bells(m);
        open(20, 40);
        type_text(m, text);
        quiet();
        EXPECT_EQ(value(), text);
        // For the Russian and Japanese text this is 6 + 1 + 3 * 2 = 13 cells, leaving 7 blanks and
        // the caret at LEFT + 13.
        int32_t cells = utf8_width(text);
        EXPECT_EQ(shown(), std::string(text) + std::string(static_cast<size_t>(width - cells), ' '))
            << "each character in its cells, the rest blank";
        EXPECT_EQ(caret_col(), LEFT + cells) << "the caret after the last cell";
        // get_window_text holds one byte for each character, unlike value(): the same text is 10
        // bytes here and 22 in UTF-8.
        EXPECT_EQ(std::strlen(get_window_text(field)), text_characters(text)) << "one code a character";
        EXPECT_EQ(bells(m), before);
        close_window(top);
        ui_stop();
    }
}

TEST_F(Scripts, JapaneseTakesSixCells) {
    open(20, 40);
    type_text(m, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
    quiet();
    // Six letters and a space fill offsets 0 to 6, so the wide characters start at 7, 9 and 11,
    // and their second cells, of width 0, are at 8, 10 and 12.
    for (int16_t c = LEFT + 7; c < LEFT + 13; c += 2) {
        EXPECT_EQ(cell_width(ROW, c), 2) << "column " << c;
        EXPECT_EQ(cell_width(ROW, static_cast<int16_t>(c + 1)), 0) << "column " << c + 1;
    }
    EXPECT_EQ(cell_text(ROW, LEFT + 13), " ");
    EXPECT_EQ(caret_col(), LEFT + 13);
}

// A field ten cells wide: what it shows after the keys, and where the caret stands.
TEST_F(Scripts, ADoubleWidthCharacterAtTheEdgesIsNeverSplit) {
    struct Case {
        const char* note;
        const char* typed;
        std::vector<uint16_t> keys;
        const char* shown;
        int16_t caret;  // cells from the field's first
    };
    // The caret needs a cell of its own, at offset 9 or less. Six wide characters end at offset
    // 12; dropping one leaves 10, still too far, dropping two leaves 8, so four show with two
    // blanks after them. With an a in front, three characters go and the picture is the same. Five
    // Lefts from there reach the second character, one before the first shown, so the view moves
    // back by one.
    const Case cases[] = {
        {"fits whole in the last two cells", "abcdefgh\xE6\x97\xA5", {KEY_HOME}, "abcdefgh\xE6\x97\xA5", 0},
        {"one cell short at the right edge: a blank", "abcdefghi\xE6\x97\xA5", {KEY_HOME}, "abcdefghi ", 0},
        {"the caret after it scrolls by a whole character", "abcdefgh\xE6\x97\xA5", {}, "bcdefgh\xE6\x97\xA5 ", 9},
        {"scrolled to the end: the left edge starts whole",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", {},
         "\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E  ", 8},
        {"an odd start: the left edge still whole",
         "a\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", {},
         "\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E  ", 8},
        {"Left to the start scrolls back one character at a time",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
         {KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_LEFT},
         "\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        open(10, 40);
        type_text(m, c.typed);
        for (uint16_t k : c.keys) press_key(m, k);
        quiet();
        // Scrolling and blanks at the edge affect only the display; the value stays whole.
        EXPECT_EQ(value(), c.typed);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(caret_col(), LEFT + c.caret);
        for (int16_t col = LEFT; col < LEFT + 10; ++col)
            if (cell_width(ROW, col) == 2) {
                // A width of 2 marks a character's first cell; in the last column its second cell
                // would lie outside the field.
                EXPECT_LT(col, LEFT + 9) << "no half at the right edge";
            }
        // A width of 0 marks a second cell; here its first would have been scrolled away.
        EXPECT_NE(cell_width(ROW, LEFT), 0) << "no half at the left edge";
        close_window(top);
        ui_stop();
    }
}

TEST_F(Scripts, EditingGoesByWholeCharacters) {
    // Cells: a at 0, the wide character at 1 and 2, the emoji at 3 and 4, b at 5. The carets below
    // follow from this: Home and two Rights give 1 + 2 = 3.
    const char* mixed = "a\xE6\x97\xA5\xF0\x9F\x99\x82" "b";  // a日🙂b
    struct Case {
        const char* note;
        const char* initial;
        const char* typed;  // after End
        std::vector<uint16_t> keys;
        const char* want;
        int16_t caret;  // cells from the field's first
    };
    // The e and its accent arrive as two code points but are stored as one, so a single Backspace
    // removes both. In the last case Insert is switched on first, so that the Z goes in before the
    // emoji instead of replacing it.
    const Case cases[] = {
        {"e and a combining acute become one character", "caf", "e\xCC\x81", {}, "caf\xC3\xA9", 4},
        {"Backspace takes it whole", "caf", "e\xCC\x81", {KEY_BACKSPACE}, "caf", 3},
        {"after a wide character too", "\xE6\x97\xA5", "e\xCC\x81", {KEY_BACKSPACE}, "\xE6\x97\xA5", 2},
        {"Backspace over an emoji", mixed, "", {KEY_LEFT, KEY_BACKSPACE}, "a\xE6\x97\xA5" "b", 3},
        {"Right steps over a wide character: two cells", mixed, "", {KEY_HOME, KEY_RIGHT, KEY_RIGHT}, mixed, 3},
        {"and over the emoji", mixed, "", {KEY_HOME, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, mixed, 5},
        {"Left from the end", mixed, "", {KEY_LEFT, KEY_LEFT}, mixed, 3},
        {"Delete takes the wide character", mixed, "", {KEY_HOME, KEY_RIGHT, KEY_DELETE},
         "a\xF0\x9F\x99\x82" "b", 1},
        {"then the emoji", mixed, "", {KEY_HOME, KEY_RIGHT, KEY_DELETE, KEY_DELETE}, "ab", 1},
        {"typed between them", mixed, "", {KEY_HOME, KEY_RIGHT, KEY_RIGHT, KEY_INSERT, 0x5A /*typed below*/},
         "a\xE6\x97\xA5" "Z\xF0\x9F\x99\x82" "b", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        open(20, 40, 0, c.initial);
        // Drops the selection the focus made; otherwise the typed text would replace the initial
        // one.
        press_key(m, KEY_END);
        type_text(m, c.typed);
        for (uint16_t k : c.keys) {
            // 0x5A is a marker in the key list, not a key to press: it lets a case type a letter
            // after its caret moves.
            if (k == 0x5A)
                type_text(m, "Z");
            else
                press_key(m, k);
        }
        quiet();
        EXPECT_EQ(value(), c.want);
        EXPECT_EQ(caret_col(), LEFT + c.caret);
        // The prefix is measured in bytes, which works because both sides are UTF-8.
        EXPECT_EQ(shown().substr(0, std::string(c.want).size()), c.want);
        close_window(top);
        ui_stop();
    }
}

TEST_F(Scripts, APasswordShowsOneMaskACharacter) {
    open(20, 40, ES_PASSWORD);
    const char* secret = "Zo\xC3\xAB\xE6\x97\xA5\xF0\x9F\x99\x82" "e\xCC\x81";  // Zoë日🙂é
    type_text(m, secret);
    quiet();
    // The e and accent come back as one composed character, so the value differs in bytes from
    // what was typed.
    EXPECT_EQ(value(), "Zo\xC3\xAB\xE6\x97\xA5\xF0\x9F\x99\x82\xC3\xA9");
    // Six characters give six masks and 14 blanks; the wide character and the emoji take one mask
    // each, not two.
    EXPECT_EQ(shown(), "******" + std::string(14, ' '));
    EXPECT_EQ(caret_col(), LEFT + 6);
}

TEST_F(Scripts, CaseStylesFoldByUnicode) {
    struct Case {
        uint16_t style;
        const char* typed;
        const char* want;
    };
    // ó folds to Ó though code page 437 lacks it, and Ω to ω: the field
    // keeps every character.
    const Case cases[] = {
        {ES_UPPER, "\xC5\x82\xC3\xB3" "d\xC5\xBA \xD0\xB6", "\xC5\x81\xC3\x93" "D\xC5\xB9 \xD0\x96"},
        {ES_UPPER, "\xCF\x89\xC4\x9F\xC3\xA9", "\xCE\xA9\xC4\x9E\xC3\x89"},
        {ES_LOWER, "\xC5\x81\xCE\xA9\xD0\x96\xC4\x9E\xC3\x89", "\xC5\x82\xCF\x89\xD0\xB6\xC4\x9F\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        open(20, 40, c.style);
        type_text(m, c.typed);
        // The caret stands after the typed text, so the paste appends and the value is the folded
        // text twice. This covers folding on both ways in.
        paste_text(m, c.typed);
        quiet();
        EXPECT_EQ(value(), std::string(c.want) + c.want) << "typed, then pasted";
        close_window(top);
        ui_stop();
    }
}

TEST_F(Scripts, TheRoomCountsCharacters) {
    // Five of these take 10 cells and 15 bytes, so a room of 5 can hold them only if it counts
    // characters.
    const char* six = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
    const char* five = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC";
    for (bool pasted : {false, true}) {
        SCOPED_TRACE(pasted ? "pasted" : "typed");
        int before = bells(m);
        open(20, 5);
        if (pasted)
            paste_text(m, six);
        else
            type_text(m, six);
        quiet();
        EXPECT_EQ(value(), five);
        EXPECT_EQ(bells(m), before + 1) << "one bell for what did not fit";
        // Typing reports each accepted character, five in all, while the paste keeps the part that
        // fits and reports it once. Either way the sixth character rings one bell.
        EXPECT_EQ(changes, pasted ? 1 : 5);
        type_text(m, "\xCC\x81");  // a mark still joins: it takes no room
        quiet();
        EXPECT_EQ(text_characters(value().c_str()), 5u);
        close_window(top);
        ui_stop();
    }
}

TEST_F(Scripts, APasteOfMixedScriptsIsOneChange) {
    const char* mixed = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xD0\x9F\xD1\x80\xD0\xB8 \xE6\x97\xA5\xE6\x9C\xAC "
                        "\xCE\xA9 \xF0\x9F\x99\x82";  // Łódź При 日本 Ω 🙂
    open(30, 40, 0, "x");
    // Without End the paste would replace the selected x.
    press_key(m, KEY_END);
    quiet();
    changes = 0;
    paste_text(m, mixed);
    quiet();
    EXPECT_EQ(value(), std::string("x") + mixed);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bells(m), 0);
    // The pasted text is 18 cells wide, so 30 - 1 - 18 = 11 blanks remain.
    EXPECT_EQ(shown(), std::string("x") + mixed + std::string(static_cast<size_t>(30 - 1 - utf8_width(mixed)), ' '));
    press_keys(m, {KEY_HOME, KEY_RIGHT, KEY_LEFT});
    set_window_text(top, ID_FIELD, mixed);
    quiet();
    EXPECT_EQ(changes, 1) << "no change for caret moves or the program's text";
    // Shows that the counter still works after the silent steps: the Backspace removes the emoji
    // and brings it from 1 to 2.
    press_keys(m, {KEY_END, KEY_BACKSPACE});
    quiet();
    EXPECT_EQ(changes, 2);
}

}  // namespace
