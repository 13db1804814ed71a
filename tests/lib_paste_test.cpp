// A paste is text: the focused edit box takes its characters as if typed,
// as far as there is room, with one bell for what it left out; anywhere else
// a paste does nothing (no button pressed, no dialog ended). And a password
// field shows only its mask, on a monochrome screen too.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "screen/draw.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int16_t ID_FIELD = 10;
// The sum is the dialog's corner (4, 10) plus the field's offset (2, 3) inside it, both taken from
// the templates in open(). Move either there and these must follow, or the screen checks read the
// wrong cells.
constexpr int16_t ROW = 4 + 2, COL = 10 + 3;  // the field's first cell on the screen

// What differs from one field to the next; the templates fix everything else about the dialog.
struct Field {
    const char* text;
    // The limit in characters, with no place lost to a terminator: size 5 takes "abcde" whole and
    // rings at a sixth.
    int16_t size;
    uint16_t style;
};

// A dialog with one field (focused) and OK as the default button: a line
// break typed as a key would end it.
struct PasteTest : ::testing::Test {
    TestMachine m;
    Window* dialog = nullptr;
    std::array<WindowTemplate, 5> t{};

    explicit PasteTest(bool mono = false) : m(mono) {}

    // Must return void, as the ASSERT_ macros leave by a plain return. The empty last template
    // ends the table, since create_from_template gets no count.
    void open(Field f) {
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        t = std::array<WindowTemplate, 5>{{
            {4, 10, 10, 50, "", -1, CLASS_WINDOW, 1, -1, FRAME_DOUBLE, 0, 0, 0, nullptr},
            {2, 3, 1, 30, f.text, f.size, CLASS_EDITBOX, ID_FIELD, -1, f.style, FLAG_CHILD, 0, 0, nullptr},
            {5, 3, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
            {5, 15, 3, 10, "Cancel", -1, CLASS_BUTTON, ID_CANCEL, -1, 0, FLAG_CHILD, 0, 0, nullptr},
            {},
        }};
        dialog = create_from_template(t.data());
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        // Null when run_to_esc() has already closed the dialog or open() failed.
        if (dialog) close_window(dialog);
        ui_stop();
    }
    std::string value() { return get_window_text(find_window_by_id(dialog, ID_FIELD)); }
    // Runs the dialog until Esc, which the test presses last: a paste that
    // pressed OK would end it sooner.
    int16_t run_to_esc() {
        // Queued before run_modal, which does not return until the dialog ends; the steps a test
        // queued earlier come first.
        when_quiet(m, [&] { press_key(m, KEY_ESC); });
        int16_t id = run_modal(0);
        close_window(dialog);
        // Keeps TearDown from closing the same window again.
        dialog = nullptr;
        return id;
    }
};

TEST_F(PasteTest, TwoLinesBecomeOneLineAndTheDialogStays) {
    open({"", 40, 0});
    when_quiet(m, [&] { paste_text(m, "first\nsecond"); });
    when_quiet(m, [&] {
        EXPECT_EQ(value(), "first second");
        // Twelve characters and the cell after them, so one stray character at the end would show.
        EXPECT_EQ(shown_text(m, ROW, COL, 13), "first second ");
        EXPECT_EQ(bells(m), 0);
    });
    EXPECT_EQ(run_to_esc(), ID_CANCEL);
}

TEST(Paste, TakenAsTypedCharacters) {
    struct Case {
        Field field;
        std::string paste;
        // Bytes in code page 437, while paste is UTF-8: the three bytes "1\xc2\xbd" are wanted as
        // the two "1\xab".
        const char* want;
        int bells;
        const char* note;
    };
    // Some literals are split because a hex escape swallows every hex digit after it: "\x7f" "d"
    // joined would be a single escape. In the first case CR LF gives one space, not two.
    const Case cases[] = {
        {{"", 40, 0}, "a\r\nb\tc\x01\x7f" "d", "a b cd", 0, "line break, tab: spaces; controls left out"},
        {{"old", 40, 0}, "new", "new", 0, "the selection the focus made is replaced"},
        {{"", 5, 0}, "abcde", "abcde", 0, "just fits"},
        {{"", 5, 0}, "abcdef", "abcde", 1, "one more than fits: stops, one bell"},
        {{"", 5, 0}, std::string(1000, 'x'), "xxxxx", 1, "far more: still one bell"},
        {{"", 40, ES_UPPER}, "Mixed Case", "MIXED CASE", 0, "the field's case style"},
        {{"", 40, 0}, "1\xc2\xbd", "1\xab", 0, "UTF-8 to code page 437"},
        {{"", 40, 0}, "Jos\xc3\xa9", "Jos\x82", 0, "a letter from 80h up"},
        {{"", 40, ES_UPPER}, "\xc3\xa9t\xc3\xa9", "\x90T\x90", 0, "upper case beyond ASCII"},
        {{"", 40, 0}, "1\xe2\x82\xac", "1\xfe", 0, "a character the code page lacks: kept, a square in its codes"},
        {{"", 40, 0}, "\xc3\x98" "deg\xc3\xa5rd \xc3\xb8", "\xe8" "deg\x86rd \xed", 0,
         "O and o slash: kept, their look-alikes Phi and phi in the codes"},
        {{"", 40, 0}, "", "", 0, "an empty paste"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // A new machine for each case, so that its bells count from zero and no text is left from
        // the case before.
        TestMachine fresh;
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        WindowTemplate tt[] = {
            {4, 10, 10, 50, "", -1, CLASS_WINDOW, 1, -1, FRAME_DOUBLE, 0, 0, 0, nullptr},
            {2, 3, 1, 30, c.field.text, c.field.size, CLASS_EDITBOX, ID_FIELD, -1, c.field.style, FLAG_CHILD, 0, 0,
             nullptr},
            {5, 3, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
            {5, 15, 3, 10, "Cancel", -1, CLASS_BUTTON, ID_CANCEL, -1, 0, FLAG_CHILD, 0, 0, nullptr},
            {},
        };
        Window* d = create_from_template(tt);
        ASSERT_NE(d, nullptr);
        when_quiet(fresh, [&] { paste_text(fresh, c.paste); });
        when_quiet(fresh, [&] {
            // As a std::string the text is compared by its characters; two char pointers would be
            // compared by address.
            EXPECT_EQ(std::string(get_window_text(find_window_by_id(d, ID_FIELD))), c.want);
            EXPECT_EQ(bells(fresh), c.bells);
            // Pressed in the same step as the checks and after them, while the field still exists.
            press_key(fresh, KEY_ESC);
        });
        EXPECT_EQ(run_modal(0), ID_CANCEL) << "only Esc ended the dialog";
        close_window(d);
        ui_stop();
    }
}

TEST_F(PasteTest, ElsewhereAPasteDoesNothing) {
    open({"keep", 40, 0});
    when_quiet(m, [&] { press_key(m, KEY_TAB); });  // the focus to OK
    when_quiet(m, [&] {
        std::string before = shown_screen(m);
        // Line breaks and a space: as keys, these are what could press the focused button.
        paste_text(m, "x\ny\n \n");
        // Copies before, a local of the outer step, which has returned by the time this one runs.
        when_quiet(m, [&, before] {
            EXPECT_EQ(shown_screen(m), before) << "no button pressed, nothing typed";
            EXPECT_EQ(value(), "keep");
            EXPECT_EQ(bells(m), 0);
        });
    });
    EXPECT_EQ(run_to_esc(), ID_CANCEL);
}

TEST_F(PasteTest, KeysAroundAPasteKeepTheirOrder) {
    open({"", 40, 0});
    // All three go in within one step, with no wait between them, so the paste meets keys still
    // pending. Its capitals show where it landed: ahead of the keys it would give "CDabef".
    when_quiet(m, [&] {
        type_text(m, "ab");
        paste_text(m, "CD");
        type_text(m, "ef");
    });
    when_quiet(m, [&] { EXPECT_EQ(value(), "abCDef"); });
    EXPECT_EQ(run_to_esc(), ID_CANCEL);
}

// TEST_F builds its fixture without arguments, so the monochrome machine needs a class of its own.
struct MonoPasteTest : PasteTest {
    MonoPasteTest() : PasteTest(true) {}
};

TEST_F(MonoPasteTest, APasswordShowsOnlyItsMask) {
    open({"", 20, ES_PASSWORD});
    when_quiet(m, [&] {
        type_text(m, "secret");
        paste_text(m, "42");
    });
    when_quiet(m, [&] {
        EXPECT_EQ(value(), "secret42");
        // Eight mask characters for the six typed and two pasted, then a blank.
        EXPECT_EQ(shown_text(m, ROW, COL, 9), "******** ");
        // Row -1 means not found: the typed text must not appear anywhere on the screen, not just
        // in the field.
        EXPECT_EQ(find_text(m, "secret").row, -1);
    });
    EXPECT_EQ(run_to_esc(), ID_CANCEL);
}

}  // namespace
