// The test kit: runs a program made with the library in a test, without a
// terminal, on the memory device and its virtual clock.
//
//   TestMachine m;                       // a fresh PC with the memory device
//   ui_start(UI_BACKGROUND);
//   when_quiet(m, [&] {                  // once the dialog waits for input
//       type_text(m, "Buy milk");
//       press_key(m, KEY_ENTER);
//   });
//   when_quiet(m, [&] {
//       EXPECT_EQ(shown_text(m, 6, 12, 8), "Buy milk");  // GoogleTest, say
//       click_at(m, find_text(m, "Done"));
//   });
//   int16_t id = run_modal(0);           // or the program's own dialog function
//   ui_stop();
//
// Quiet: the program sleeps with nothing to do before the next input: no
// input undelivered, no event queued, no key in the BIOS buffer, no new
// terminal size the screen has not taken, no window holding the mouse
// capture and no button showing its pressed look, except while the kit
// holds a button down (mouse_down, not yet mouse_up): then the capture it
// gave and the pressed look are quiet too, so a step can look between the
// press and the release. Steps
// given to when_quiet run one at a time, each at the next quiet moment,
// from inside whatever loop the program runs (run_modal, a message box, a
// loop of its own); a push button's 125 ms pressed look never counts as
// quiet, so a step sees the screen after the button acted.
//
// Input given to the kit (type_text, press_key, click_at) is delivered in
// order, each key or mouse report once the program has handled the one
// before (read it and dispatched every event it caused), as a person types:
// a text of any length arrives whole (the BIOS buffer holds 15 keys), and
// no key overtakes the click that an Enter before it posted.
//
// The shown page is what the program last put on the (emulated) screen:
// each cell's byte (code page 437, what video memory holds), its attribute
// byte, and its character, of any script (the _utf8 readers and find_text
// read those). A program
// shows its page whenever it looks for input, so a step sees it current;
// after the program returned, run_until_quiet brings it up to date.
//
// When every step has run and the program waits patience_ms of virtual
// time with no input left to deliver, the test is stuck (it waits for input
// no step gives, a button held included): the kit calls on_stuck, or prints
// the screen (its characters, in UTF-8) on standard error and aborts. A step that waits
// patience_ms for a quiet moment that never comes (a capture the program
// keeps), and a program that waits past the device's idle limit with
// nothing ever given, end the test the same way, with the screen.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "../screen/keys.h"
#include "../screen/memory_device.h"
#include "../screen/rect.h"
#include "../ui/window.h"

namespace velm {

// The key word of a character typed on the US keyboard: printable ASCII
// with its scan code, '\t' Tab, '\n' and '\r' Enter, '\b' Backspace; a code
// page 437 byte from 80h up comes with scan code 0, as typed with Alt and
// the keypad. 0 for any other byte.
uint16_t key_char(char c);
// Alt with a letter or a digit (character 0); 0 for any other character.
uint16_t key_alt(char c);
// Ctrl with a letter (character 1 to 26); 0 for any other character.
uint16_t key_ctrl(char c);

// The memory device with the kit's input pacing and its quiet steps.
struct TestDevice : MemoryDevice {
    using MemoryDevice::MemoryDevice;
    std::deque<InputItem> paced;               // kit input not yet delivered
    std::deque<PasteText> pastes;              // texts of the pastes in paced, in order
    std::deque<std::function<void()>> steps;   // to run at quiet moments
    uint16_t held = 0;                         // buttons down in the paced input
    int64_t patience_ms = 60 * 1000;
    int64_t lastprogress = 0;                  // clock when a step last ran
    std::function<void()> on_stuck;

    size_t take_input(InputItem* out, size_t max, uint8_t shift) override;
    void wait(int64_t until_ms) override;
};

// A fresh emulated PC for one test, with the memory device attached, and
// all else of the library as a fresh process has it (velm_reset): the PC
// and the video state at power-on, no focus, capture or timer left from an
// earlier test, texts read as UTF-8. Whatever a test ran before, in the
// same process or not, it starts the same. At the end the window system,
// if still running, is stopped and the device is detached.
struct TestMachine {
    TestDevice dev;
    explicit TestMachine(bool mono = false, int64_t timeofday = 0);
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;
};

// Input, in order, at the program's own pace. A key carries the character
// its word stands for (key_word_char, screen/keys.h); press_char gives it
// another one, as the terminal does for a character code page 437 lacks.
void press_key(TestMachine& m, uint16_t key);
void press_keys(TestMachine& m, std::initializer_list<uint16_t> keys);
void press_char(TestMachine& m, uint16_t key, char32_t ch);
// Each character of a text as its key, the text read as the library reads a
// program's (screen/cp437.h), as the terminal gives it: any character of any
// script, one key each (a combining mark is a key of its own), carrying the
// character; its word the code page 437 one through key_char where the code
// page has that very character, KEY_NOCHAR where not. Tab, Enter and
// Backspace ('\t', '\n' or '\r', '\b') carry none; other controls type nothing.
void type_text(TestMachine& m, std::string_view text);
// A paste of UTF-8 text (the terminal's bracketed paste), any script: for
// the focused edit box, nothing anywhere else.
void paste_text(TestMachine& m, std::string_view utf8);
// A left click (press and release) at a cell of the screen.
void click_at(TestMachine& m, int16_t row, int16_t col);
void click_at(TestMachine& m, Point cell);
// The left button pressed, the pointer moved (a drag while it is down) and
// the button released, each at a cell, for drags and held buttons.
void mouse_down(TestMachine& m, int16_t row, int16_t col);
void mouse_move(TestMachine& m, int16_t row, int16_t col);
void mouse_up(TestMachine& m, int16_t row, int16_t col);
// A right click (press and release) at a cell: a pop-up menu's, as a rule.
void right_click_at(TestMachine& m, int16_t row, int16_t col);
void right_click_at(TestMachine& m, Point cell);
// Clicks a title of the menu bar (its text on the top row), and at the
// quiet moment after, before any other step, the item of the menu that
// opened (the first cell below the top row where its text begins, as shown
// without its '&'). Either not shown: the test fails where the click finds
// nothing ({-1, -1}).
void choose_menu(TestMachine& m, std::string_view title, std::string_view item);
// Wheel notches at a cell: negative up (away from the user), positive down.
void wheel_at(TestMachine& m, int16_t row, int16_t col, int notches);
// The terminal takes a size (any): at once for a program not yet started
// (ui_start with UI_TERMSIZE takes it), and for one running in order with
// the input given before, as when the user resizes the window.
void resize_terminal(TestMachine& m, int16_t rows, int16_t cols);

// Virtual time passes at once, as if the program had slept through it with
// nothing due: the clock jumps ms ahead (the idle limit and the patience
// with it) and no tick between is run, so a test can look at a program
// that has run for days or years (pass_time(m, 400 * DAY_MS)). A timer
// whose time came in between gives its one late message at the next poll.
constexpr int64_t DAY_MS = 24LL * 3600 * 1000;
void pass_time(TestMachine& m, int64_t ms);

// Runs step at the next quiet moment after the steps given before it.
void when_quiet(TestMachine& m, std::function<void()> step);
size_t steps_left(const TestMachine& m);

// Runs the event loop (poll, take, dispatch) until the program is quiet
// with no step left, running the steps on the way; for a test that created
// its windows itself and has no loop of its own. Returns the id of the
// last MSG_CLOSE dispatched, or -1.
int16_t run_until_quiet(TestMachine& m);

// Whether the program is quiet now (see above).
bool is_quiet(const TestMachine& m);

// The shown page. A cell outside it reads as 0; texts stop at its edge.
uint8_t shown_char(const TestMachine& m, int row, int col);
uint8_t shown_attr(const TestMachine& m, int row, int col);
// count cells from col (-1: to the end of the row).
std::string shown_text(const TestMachine& m, int row, int col = 0, int count = -1);
std::vector<uint8_t> shown_attrs(const TestMachine& m, int row, int col = 0, int count = -1);
// The rows of a rectangle joined with '\n'.
std::string shown_text(const TestMachine& m, const Rect& rect);
// One mark per cell: the mark of its attribute in legend, '?' for others.
struct AttrMark {
    uint8_t attr;
    char mark;
};
std::string shown_attr_map(const TestMachine& m, int row, int col, int count, std::initializer_list<AttrMark> legend);
std::string shown_attr_map(const TestMachine& m, const Rect& rect, std::initializer_list<AttrMark> legend);
// The whole page, rows joined with '\n'.
std::string shown_screen(const TestMachine& m);
// The same cells as UTF-8, each as the character drawn there (cell_text,
// screen/draw.h): any script, a code page 437 byte as its glyph (a 0 cell
// as a space). A double-width character reads once, at its first cell; its
// second adds nothing, so the six cells of 日本語 read "日本語", and a run
// that starts on a second cell leaves that half out, one that ends on a
// first cell gives the whole character. A blank left where half of one was
// overwritten reads as a space.
std::string shown_text_utf8(const TestMachine& m, int row, int col = 0, int count = -1);
std::string shown_text_utf8(const TestMachine& m, const Rect& rect);
std::string shown_screen_utf8(const TestMachine& m);
// The first cell (row by row) where text begins, or {-1, -1}. The text is
// read as the library reads a program's (valid UTF-8 as a whole is UTF-8,
// put in NFC; else code page 437 byte for byte) and matched against the
// characters drawn, whole characters only. Columns count cells: in a row
// "日本語 OK", "OK" is found at column 7.
Point find_text(const TestMachine& m, std::string_view text);
// Bells rung so far (beep).
int bells(const TestMachine& m);

}  // namespace velm
