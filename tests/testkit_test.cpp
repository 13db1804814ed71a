// The test kit itself: its key words against the keyboard reference, input
// that arrives whole and in order, steps that run only when the program is
// quiet (never inside a button's pressed look), the stuck report, and the
// readers of the shown page.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "screen/draw.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

// The plain key words of the letters a to z (keyboard reference).
constexpr std::array<uint16_t, 26> LETTER_WORDS = {
    0x1E61, 0x3062, 0x2E63, 0x2064, 0x1265, 0x2166, 0x2267, 0x2368, 0x1769, 0x246A, 0x256B, 0x266C, 0x326D,
    0x316E, 0x186F, 0x1970, 0x1071, 0x1372, 0x1F73, 0x1474, 0x1675, 0x2F76, 0x1177, 0x2D78, 0x1579, 0x2C7A,
};

TEST(KeyWords, EveryLetterPlainShiftedAltAndCtrl) {
    for (int i = 0; i < 26; ++i) {
        char lower = static_cast<char>('a' + i), upper = static_cast<char>('A' + i);
        uint16_t scan = LETTER_WORDS[i] & 0xFF00;
        SCOPED_TRACE(std::string(1, upper));
        EXPECT_EQ(key_char(lower), LETTER_WORDS[i]);
        EXPECT_EQ(key_char(upper), scan | static_cast<uint8_t>(upper));
        EXPECT_EQ(key_alt(lower), scan);
        EXPECT_EQ(key_alt(upper), scan);
        EXPECT_EQ(key_ctrl(lower), scan | (i + 1));
        EXPECT_EQ(key_ctrl(upper), scan | (i + 1));
    }
}

TEST(KeyWords, DigitsPunctuationAndControls) {
    struct Case {
        char c;
        uint16_t word;
    };
    const Case cases[] = {
        {'1', 0x0231}, {'2', 0x0332}, {'3', 0x0433}, {'4', 0x0534}, {'5', 0x0635}, {'6', 0x0736},
        {'7', 0x0837}, {'8', 0x0938}, {'9', 0x0A39}, {'0', 0x0B30}, {'!', 0x0221}, {'@', 0x0340},
        {'#', 0x0423}, {'$', 0x0524}, {'%', 0x0625}, {'^', 0x075E}, {'&', 0x0826}, {'*', 0x092A},
        {'(', 0x0A28}, {')', 0x0B29}, {'-', 0x0C2D}, {'_', 0x0C5F}, {'=', 0x0D3D}, {'+', 0x0D2B},
        {'[', 0x1A5B}, {'{', 0x1A7B}, {']', 0x1B5D}, {'}', 0x1B7D}, {';', 0x273B}, {':', 0x273A},
        {'\'', 0x2827}, {'"', 0x2822}, {'`', 0x2960}, {'~', 0x297E}, {'\\', 0x2B5C}, {'|', 0x2B7C},
        {',', 0x332C}, {'<', 0x333C}, {'.', 0x342E}, {'>', 0x343E}, {'/', 0x352F}, {'?', 0x353F},
        {' ', 0x3920}, {'\t', KEY_TAB}, {'\n', KEY_ENTER}, {'\r', KEY_ENTER}, {'\b', KEY_BACKSPACE},
        {'\x82', 0x0082}, {'\xFF', 0x00FF}, {'\x80', 0x0080}, {'\x1B', 0}, {'\x01', 0}, {'\x7F', 0}, {'\0', 0},
    };
    for (const Case& c : cases) EXPECT_EQ(key_char(c.c), c.word) << "byte " << int(static_cast<uint8_t>(c.c));
    const Case alts[] = {{'1', 0x7800}, {'5', 0x7C00}, {'9', 0x8000}, {'0', 0x8100}, {'-', 0}, {' ', 0}, {'@', 0}};
    for (const Case& c : alts) EXPECT_EQ(key_alt(c.c), c.word) << c.c;
    for (char c : {'1', '@', '[', '`', '{'}) EXPECT_EQ(key_ctrl(c), 0) << c;
    EXPECT_EQ(KEY_F1, 0x3B00);
    EXPECT_EQ(KEY_F10, 0x4400);
}

constexpr int16_t ID_FIRST = 20, ID_SECOND = 21;

// A dialog at (4, 10) with two fields of 40 characters at rows 6 and 8,
// columns 15 to 54, and OK / Cancel buttons at row 10.
const WindowTemplate two_fields[] = {
    {4, 10, 12, 60, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
    {2, 5, 1, 40, "", 40, CLASS_EDITBOX, ID_FIRST, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {4, 5, 1, 40, "", 40, CLASS_EDITBOX, ID_SECOND, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {6, 5, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {6, 20, 3, 10, "Cancel", -1, CLASS_BUTTON, ID_CANCEL, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {0, 0, 0, 0, nullptr, 0, CLASS_NULL, 0, 0, 0, 0, 0, 0, nullptr},
};

struct KitTest : ::testing::Test {
    TestMachine m;
    Window* top = nullptr;
    void SetUp() override { ASSERT_EQ(ui_start(UI_BACKGROUND), 0); }
    void open() {
        top = create_from_template(two_fields);
        ASSERT_NE(top, nullptr);
    }
    std::string field(int16_t id) { return find_window_by_id(top, id)->text; }
};

// The BIOS buffer holds 15 keys; the kit's texts arrive whole however long.
TEST_F(KitTest, TextsLongerThanTheKeyBufferArriveWhole) {
    open();
    const std::string sixteen = "abcdefghijklmnop";
    type_text(m, sixteen);
    run_until_quiet(m);
    EXPECT_EQ(field(ID_FIRST), sixteen);

    press_keys(m, {KEY_TAB, KEY_SHIFTTAB});  // back in the field, all of it selected
    type_text(m, sixteen);
    type_text(m, "QRSTUVWXYZ0123456789!");
    run_until_quiet(m);
    EXPECT_EQ(field(ID_FIRST), sixteen + "QRSTUVWXYZ0123456789!");
}

// An Enter that clicks a button posts the click; the keys typed after it
// must not reach the dialog before the click did its work.
TEST_F(KitTest, NoKeyOvertakesTheClickOfAnEnter) {
    static std::string seen;
    seen.clear();
    static const WindowTemplate t[] = {
        {4, 10, 12, 60, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0,
         [](Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) -> int16_t {
             if (msg == MSG_COMMAND && wparam == 30) {
                 Window* f = find_window_by_id(w->parent, ID_FIRST);
                 seen += std::string(f->text) + "|";
                 set_window_text(w->parent, ID_FIRST, "");
                 return 1;
             }
             return window_handler(w, msg, wparam, lparam, other);
         }},
        {2, 5, 1, 40, "", 40, CLASS_EDITBOX, ID_FIRST, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {6, 5, 3, 10, "Take", -1, CLASS_BUTTON, 30, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
        {},
    };
    top = create_from_template(t);
    ASSERT_NE(top, nullptr);
    type_text(m, "one\rtwo\rthree\r");
    run_until_quiet(m);
    EXPECT_EQ(seen, "one|two|three|");
}

// Keys, a click and keys again keep their order: the click's events are
// queued at once, so it must wait for the keys before it.
TEST_F(KitTest, KeysAndClicksKeepTheirOrder) {
    open();
    type_text(m, "first field");
    click_at(m, 8, 20);
    type_text(m, "second");
    EXPECT_EQ(run_until_quiet(m), -1);
    EXPECT_EQ(field(ID_FIRST), "first field");
    EXPECT_EQ(field(ID_SECOND), "second");
    EXPECT_EQ(shown_text(m, 6, 15, 11), "first field");
    EXPECT_EQ(shown_text(m, Rect{6, 15, 8, 20}), "first \n      \nsecond");
}

TEST_F(KitTest, RunUntilQuietReportsTheCloseAndRunsItsSteps) {
    open();
    std::string seen;
    when_quiet(m, [&] { type_text(m, "x"); });
    when_quiet(m, [&] {
        seen = shown_text(m, 6, 15, 1);
        press_key(m, KEY_ESC);
    });
    EXPECT_EQ(run_until_quiet(m), ID_CANCEL);
    EXPECT_EQ(seen, "x");
    EXPECT_EQ(steps_left(m), 0u);
    EXPECT_TRUE(is_quiet(m));
}

// Inside run_modal: each step runs once the box waits, none while the
// pressed button is shown for 125 ms; the step after the closing one is
// never reached.
TEST_F(KitTest, StepsRunInsideRunModalButNotInThePressedLook) {
    int ran = 0;
    bool pressedseen = false;
    Point yes{-1, -1};
    auto look = [&] {
        ++ran;
        for (Window* w = ui.window_list; w; w = w->next)
            if (w->state & STATE_PRESSED) pressedseen = true;
    };
    when_quiet(m, [&] {
        look();
        yes = find_text(m, "Yes");
        press_key(m, KEY_TAB);  // the focus moves to No
    });
    when_quiet(m, [&] {
        look();
        press_key(m, KEY_SPACE);  // No is pressed: 125 ms of pressed look, then the box closes
    });
    when_quiet(m, look);
    int64_t start = m.dev.clock;
    EXPECT_EQ(message_box("Quit", "Are you sure you want to quit?", button_def(ID_YES), button_def(ID_NO), nullptr,
                          0, 0),
              ID_NO);
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(pressedseen);
    EXPECT_EQ(steps_left(m), 1u);
    EXPECT_GE(m.dev.clock - start, 125);
    EXPECT_EQ(yes.row, 14);
    EXPECT_EQ(shown_text(m, yes.row, yes.col, 3), "Yes");  // what the box last showed
    run_until_quiet(m);
    EXPECT_EQ(find_text(m, "Yes").row, -1);  // the box is gone, its screen put back
}

TEST_F(KitTest, AClickAtAButtonFoundByItsLabel) {
    when_quiet(m, [&] { click_at(m, find_text(m, "No")); });
    EXPECT_EQ(message_box("Quit", "Are you sure?", button_def(ID_YES), button_def(ID_NO), nullptr, 0, 0), ID_NO);
}

TEST_F(KitTest, AStuckProgramIsReportedAfterThePatience) {
    m.dev.patience_ms = 2000;
    int64_t stuckat = -1;
    when_quiet(m, [] {});
    m.dev.on_stuck = [&] {
        stuckat = m.dev.clock;
        press_key(m, KEY_ENTER);
    };
    int64_t start = m.dev.clock;
    EXPECT_EQ(message_box("Note", "Nothing to say.", button_def(ID_OK), nullptr, nullptr, 0, 0), ID_OK);
    EXPECT_GT(stuckat - start, 2000);
    EXPECT_LT(stuckat - start, 2000 + 2 * 55 + 1);
}

bool a_window_pressed() {
    for (const Window* w = ui.window_list; w; w = w->next)
        if (w->state & STATE_PRESSED) return true;
    return false;
}

// mouse_down in one step, a look, mouse_up in the next: the button held is
// quiet, the look comes at once and sees the button pressed, not yet acted.
TEST_F(KitTest, AHeldButtonIsQuietBetweenMouseDownAndMouseUp) {
    int64_t downat = -1, lookedat = -1;
    bool pressed = false;
    when_quiet(m, [&] {
        Point ok = find_text(m, "OK");
        downat = m.dev.clock;
        mouse_down(m, ok.row, ok.col);
    });
    when_quiet(m, [&] {
        lookedat = m.dev.clock;
        pressed = a_window_pressed();
        EXPECT_TRUE(is_quiet(m));
        Point ok = find_text(m, "OK");
        mouse_up(m, ok.row, ok.col);
    });
    EXPECT_EQ(message_box("Note", "Hold it.", button_def(ID_OK), nullptr, nullptr, 0, 0), ID_OK);
    EXPECT_TRUE(pressed) << "the button shows its pressed look while held";
    EXPECT_LE(lookedat - downat, 55) << "the look came at once, not after the patience";
}

// Held with no step left to let go: the patience runs as for any wait.
TEST_F(KitTest, AButtonHeldForEverIsReportedAfterThePatience) {
    m.dev.patience_ms = 2000;
    int64_t downat = -1, stuckat = -1;
    when_quiet(m, [&] {
        Point ok = find_text(m, "OK");
        downat = m.dev.clock;
        mouse_down(m, ok.row, ok.col);
    });
    m.dev.on_stuck = [&] {
        stuckat = m.dev.clock;
        Point ok = find_text(m, "OK");
        mouse_up(m, ok.row, ok.col);
    };
    EXPECT_EQ(message_box("Note", "Hold it.", button_def(ID_OK), nullptr, nullptr, 0, 0), ID_OK);
    EXPECT_GT(stuckat - downat, 2000);
    EXPECT_LT(stuckat - downat, 2000 + 2 * 55 + 1);
}

// Waits that never become quiet, or with nothing ever scripted, end the
// test with the screen too, and long before the device's own 48 hours.
TEST(KitDeathTest, AWaitThatNeverEndsIsReportedWithTheScreen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TestMachine m;
            ui_start(UI_BACKGROUND);
            m.dev.patience_ms = 500;
            when_quiet(m, [] {
                for (Window* w = ui.window_list; w; w = w->next)
                    if (w->idclass == CLASS_BUTTON) set_capture(w);  // the program's own capture, no button held
            });
            when_quiet(m, [] {});
            message_box("Note", "Captured.", button_def(ID_OK), nullptr, nullptr, 0, 0);
        },
        "never became quiet for the next step(.|\n)*Captured\\.");
    EXPECT_DEATH(
        {
            TestMachine m;
            ui_start(UI_BACKGROUND);
            m.dev.idle_limit_ms = 10 * 3600 * 1000;
            message_box("Note", "Nobody comes.", button_def(ID_OK), nullptr, nullptr, 0, 0);
        },
        "nothing scripted(.|\n)*Nobody comes\\.");
}

TEST(KitDeathTest, AStuckProgramWithoutAHandlerEndsTheTestWithTheScreen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TestMachine m;
            ui_start(UI_BACKGROUND);
            m.dev.patience_ms = 500;
            when_quiet(m, [] {});
            message_box("Note", "Waiting for Zo\xC3\xAB.", button_def(ID_OK), nullptr, nullptr, 0, 0);
        },
        "no step is left(.|\n)*Waiting for Zo\xC3\xAB\\.");  // the screen in UTF-8
}

// The screen printed when a test is stuck holds every character drawn,
// a double-width one once.
TEST(KitDeathTest, TheStuckReportShowsEveryScript) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TestMachine m;
            ui_start(UI_BACKGROUND);
            m.dev.patience_ms = 500;
            put_text(0, 0, "\xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E|", -1, 0x07, 0x07);
            when_quiet(m, [] {});
            message_box("Note", "Waiting.", button_def(ID_OK), nullptr, nullptr, 0, 0);
        },
        "no step is left(.|\n)*\n\xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\\|");  // Łódź 日本語|
}

// The UTF-8 readers and find_text read the characters drawn, of any
// script, a double-width one once and its columns as cells.
TEST_F(KitTest, ReadersOfEveryScript) {
    put_text(2, 0, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E OK", -1, 0x07, 0x07);  // 日本語 OK
    put_text(3, 10, "\xC5\x81\xC3\xB3" "d\xC5\xBA Zo\xC3\xAB", -1, 0x07, 0x07);   // Łódź Zoë
    put_text(5, 0, "q\xCC\x87|", -1, 0x07, 0x07);  // q with a dot above: no precomposed form
    run_until_quiet(m);
    struct Read {
        int row, col, count;
        const char* want;
    };
    const Read reads[] = {
        {2, 0, 9, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E OK"},
        {2, 0, 1, "\xE6\x97\xA5"},              // ends on a first half: the whole character
        {2, 1, 4, "\xE6\x9C\xAC\xE8\xAA\x9E"},  // starts on a second half: left out
        {2, 5, 2, " "},
        {3, 10, 8, "\xC5\x81\xC3\xB3" "d\xC5\xBA Zo\xC3\xAB"},
        {3, 17, 1, "\xC3\xAB"},
        {5, 0, 2, "q\xCC\x87|"},
    };
    for (const Read& r : reads)
        EXPECT_EQ(shown_text_utf8(m, r.row, r.col, r.count), r.want) << r.row << "," << r.col << "," << r.count;
    // The bytes stay what a code page 437 reader sees: the square for what
    // the code page lacks, a space under a second half.
    EXPECT_EQ(shown_text(m, 2, 0, 7), "\xFE \xFE \xFE  ");
    EXPECT_NE(shown_screen_utf8(m).find("\n\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E OK"), std::string::npos);

    struct Find {
        const char* text;
        int16_t row, col;
    };
    const Find finds[] = {
        {"\xE6\x97\xA5", 2, 0},
        {"\xE8\xAA\x9E OK", 2, 4},
        {"OK", 2, 7},  // after three characters of six cells
        {"\xC5\x81", 3, 10},
        {"Lo\xCC\x81" "dz", -1, -1},
        {"o\xCC\x81" "d\xC5\xBA", 3, 11},  // decomposed, found in NFC
        {"Zo\xC3\xAB", 3, 15},
        {"Zo\x89", 3, 15},  // code page 437 bytes: ë is 89h
        {"\xFE", -1, -1},   // the byte under 日 is no square on the screen
        {"q", -1, -1},      // only part of a character
        {"q\xCC\x87|", 5, 0},
    };
    for (const Find& f : finds) {
        Point at = find_text(m, f.text);
        EXPECT_EQ(at.row, f.row) << f.text;
        EXPECT_EQ(at.col, f.col) << f.text;
    }
    // Half of 本 overwritten: a blank in its other half, read as a space.
    put_text(2, 3, "x", -1, 0x07, 0x07);
    run_until_quiet(m);
    EXPECT_EQ(shown_text_utf8(m, 2, 0, 9), "\xE6\x97\xA5 x\xE8\xAA\x9E OK");
    EXPECT_EQ(find_text(m, "x\xE8\xAA\x9E").col, 3);
}

TEST_F(KitTest, ShownPageReaders) {
    open();
    type_text(m, "Hi");
    run_until_quiet(m);
    // The focused field in its colour, the frame's corner, the OK button's label.
    EXPECT_EQ(shown_char(m, 4, 10), 0xDA);
    EXPECT_EQ(shown_text(m, 6, 10, 8), "\xB3    Hi ");
    std::vector<uint8_t> attrs = shown_attrs(m, 6, 15, 2);
    ASSERT_EQ(attrs.size(), 2u);
    EXPECT_EQ(attrs[0], shown_attr(m, 6, 15));
    EXPECT_EQ(shown_attr_map(m, 6, 14, 3, {{attrs[0], 'f'}}), "?ff");
    EXPECT_EQ(shown_attr_map(m, Rect{6, 15, 7, 16}, {{attrs[0], 'f'}}), "ff\n??");
    // Texts stop at the page's edge; cells outside it read as 0.
    EXPECT_EQ(shown_text(m, 0, 78).size(), 2u);
    EXPECT_EQ(shown_text(m, 0, 75, 10).size(), 5u);
    EXPECT_EQ(shown_attrs(m, 0, 78).size(), 2u);
    EXPECT_EQ(shown_attrs(m, 0, 75, 10).size(), 5u);
    EXPECT_EQ(shown_attr_map(m, 0, 75, 10, {}), "?????");
    EXPECT_EQ(shown_attr_map(m, Rect{0, 79, 1, 90}, {}), "?\n?");
    EXPECT_EQ(shown_char(m, 25, 0), 0);
    EXPECT_EQ(shown_char(m, 0, 80), 0);
    EXPECT_EQ(find_text(m, "no such text").row, -1);
    Point hi = find_text(m, "Hi");
    EXPECT_EQ(hi.row, 6);
    EXPECT_EQ(hi.col, 15);
    EXPECT_EQ(shown_screen(m).size(), 25u * 81 - 1);
    // The UTF-8 readers join rows with '\n' too, not with the glyph of 0Ah.
    EXPECT_EQ(shown_text_utf8(m, Rect{4, 10, 6, 11}), "\u250C\u2500\n\u2502 \n\u2502 ");
    std::string rows;
    for (int r = 0; r < 25; ++r) rows += (r ? "\n" : "") + shown_text_utf8(m, r);
    EXPECT_EQ(shown_screen_utf8(m), rows);
}

// The machine stops a window system still running when it goes, so the
// next test starts clean.
TEST(KitMachine, StopsTheWindowSystemItFindsRunning) {
    {
        TestMachine m;
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        EXPECT_NE(ui.event_queue, nullptr);
    }
    EXPECT_EQ(ui.event_queue, nullptr);
    EXPECT_EQ(ui.window_list, nullptr);
}

}  // namespace
