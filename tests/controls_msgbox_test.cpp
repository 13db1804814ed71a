// The message box run as the game runs it: keys and mouse reports are fed
// to the memory device when the box first waits for input, the screen is
// read at that moment, and the result and the restored screen are checked.
#include <cstring>
#include <string>

#include "screen/draw.h"
#include "tests/controls_fixture.h"

using namespace velm;

namespace {

// One input, arriving 'after' ms after the one before it.
struct Input {
    // CLICK entries leave key at 0 and KEY entries leave row and col at 0, so run() must look at
    // kind before it reads the rest.
    enum Kind { KEY, CLICK } kind;
    uint16_t key;
    int16_t row, col;
    int after;
};
// With the default of 0 a key is scheduled for the same clock value as the input before it, so a
// list such as Tab, Enter needs no times at all.
Input key(uint16_t k, int after = 0) { return {Input::KEY, k, 0, 0, after}; }
// A click has no delay of its own; it is scheduled for the same moment as the entry before it.
Input click(int row, int col) { return {Input::CLICK, 0, static_cast<int16_t>(row), static_cast<int16_t>(col), 0}; }

// Fixture that keeps what a box looked like after it has closed. run() replaces before, shown,
// labels and message, but appends to buttons and buttonstate. A test that runs more than one box
// and then looks at those two has to clear them before each run.
struct MsgBoxTest : ControlsTest {
    std::vector<uint8_t> before;  // the screen before the box
    std::vector<uint8_t> shown;   // the screen while the box waits
    Rect boxrect{};
    // These are screen coordinates, unlike a child's rectwin, which is relative to its parent;
    // they can be compared with shown_cell() positions directly.
    std::vector<Rect> buttons;    // screen rectangles of the buttons, in order
    // Parallel to buttons: entry i holds the state bits of button i at the moment the screen was
    // captured.
    std::vector<uint16_t> buttonstate;
    std::vector<std::string> labels;  // the buttons' texts, code page 437
    std::string message;              // the message window's text, code page 437

    // Reads the captured screen, which is stored row by row with two bytes per cell, the character
    // and then the attribute. On 80 columns cell (8, 21) is number 8 * 80 + 21 = 661, so its bytes
    // are 1322 and 1323. There is no range check, and shown is empty until a run has captured a
    // screen.
    Cell shown_cell(int row, int col) const {
        return {shown[2 * (row * video_columns + col)], shown[2 * (row * video_columns + col) + 1]};
    }
    // Same layout as shown_cell(). Both use the current video_columns, so the captures must come
    // from a screen of the present width.
    Cell before_cell(int row, int col) const {
        return {before[2 * (row * video_columns + col)], before[2 * (row * video_columns + col) + 1]};
    }
    // Returns one raw byte per cell, so a character beyond ASCII comes back as its code page 437
    // byte. The span has to stay within the row: past the last column the index simply goes on
    // into the next row.
    std::string shown_text(int row, int col, int n) const {
        std::string s;
        for (int c = col; c < col + n; ++c) s += static_cast<char>(shown_cell(row, c).ch);
        return s;
    }

    // Shows a box; once it waits for input the screen and its windows are
    // recorded and the inputs are scripted.
    int16_t run(const char* title, const char* msg, const ButtonDef* a, const ButtonDef* b, const ButtonDef* c,
                int16_t def, std::vector<Input> inputs, int32_t timeout = 0) {
        // Taken before message_box() draws anything; it is the picture the tests compare with once
        // the box is gone.
        before = snapshot();
        labels.clear();
        message.clear();
        // The device may go idle many times during one box. This flag makes the callback act the
        // first time only, so the screen is captured before any scripted input and the inputs are
        // not queued twice.
        bool seen = false;
        // This runs from inside message_box(), while that call is still waiting. The inputs are
        // copied into the callback; everything else is used by reference, including the local
        // seen.
        m.dev.on_idle = [&, inputs](MemoryDevice& d) {
            if (seen) return;
            seen = true;
            shown = snapshot();
            // A pattern for the search: the mask makes idwin and idclass the fields that count,
            // and the box's top window is the one with id 100.
            Window q{};
            q.idwin = 100;
            q.idclass = CLASS_WINDOW;
            if (Window* box = find_window(nullptr, &q, MATCH_ID | MATCH_CLASS)) {
                boxrect = box->rectwin;
                // The box's children follow it in the window list. The walk does not look at
                // parents, so it takes all buttons after the box for the box's own, which holds
                // while the box is the last top window.
                for (Window* w = box->next; w; w = w->next) {
                    if (w->idclass == CLASS_BUTTON) {
                        buttons.push_back(get_screen_rect(w));
                        buttonstate.push_back(w->state);
                        labels.push_back(w->text);
                    }
                    if (w->idclass == CLASS_STATICTEXT) message = w->text;
                }
            }
            // The delays add up from the clock at capture time. Tab after 500 and y after 4500 are
            // thus due 500 and 5000 ms after the box first waited.
            int64_t at = d.clock;
            for (const Input& in : inputs) {
                at += in.after;
                if (in.kind == Input::KEY) {
                    d.key_at(at, in.key);
                } else {
                    // Press and release share one time and one cell, so a click on the title bar
                    // is a drag that goes nowhere.
                    d.mouse_at(at, MOUSE_LDOWN, 1, in.row, in.col);
                    d.mouse_at(at, MOUSE_LUP, 0, in.row, in.col);
                }
            }
        };
        // Blocks until the box is answered, so the inputs must contain something that closes it
        // unless a time-out is given.
        int16_t result = message_box(title, msg, a, b, c, def, timeout);
        // The callback refers to seen and must not outlive this call.
        m.dev.on_idle = nullptr;
        // If the callback did not run, shown, boxrect and the rest still hold what an earlier run
        // left there.
        EXPECT_TRUE(seen) << "the box never waited for input";
        return result;
    }
    // The two-button box most tests use: Yes has default index 0 and No has index 1.
    int16_t quit(int16_t def, std::vector<Input> inputs) {
        return run("Quit", "Are you sure you want to quit?", button_def(ID_YES), button_def(ID_NO), nullptr, def,
                   std::move(inputs));
    }
};

TEST_F(MsgBoxTest, QuitBoxLayout) {
    EXPECT_EQ(quit(0, {key(KEY_N)}), ID_NO);
    // The message is 30 cells, so the body is 30 + 8 = 38 wide and starts at (80 - 38) / 2 = 21.
    // One line makes the body 9 rows high, starting at (25 - 9) / 2 = 8. The rectangle also covers
    // the shadow, two columns to the right and one row below, which gives columns 21-60 and rows
    // 8-17.
    EXPECT_TRUE(equal_rect(boxrect, Rect{8, 21, 17, 60}));

    // Block frame on rows 8-16, columns 21-58.
    EXPECT_EQ(shown_cell(8, 21), (Cell{0xDB, 0x0F}));
    // The frame looks raised through its attributes: white on grey (7F) along the top and left,
    // dark grey on grey (78) along the bottom and right. The half blocks let one cell show both
    // the edge and the window's surface.
    EXPECT_EQ(shown_cell(8, 58), (Cell{0xDC, 0x78}));
    EXPECT_EQ(shown_cell(16, 21), (Cell{0xDF, 0x7F}));
    EXPECT_EQ(shown_cell(16, 58), (Cell{0xDB, 0x08}));
    // Columns 21 and 58 are left out because the corners have characters of their own.
    for (int col = 22; col <= 57; ++col) {
        EXPECT_EQ(shown_cell(8, col), (Cell{0xDF, 0x7F})) << col;
        EXPECT_EQ(shown_cell(16, col), (Cell{0xDC, 0x78})) << col;
    }
    // Shadow: row 17 from column 23, columns 59-60 from row 9, over the
    // background's characters.
    for (int col = 0; col < 80; ++col) {
        bool dark = col >= 23 && col <= 60;
        // The character must be the one that was there before the box; the attribute alone
        // changes, from the background's 37 to 08.
        EXPECT_EQ(shown_cell(17, col), (Cell{before_cell(17, col).ch, dark ? uint8_t{0x08} : uint8_t{0x37}})) << col;
    }
    // Rows 8 and 18 are included to pin both ends: the shadow starts one row below the box's top
    // and stops at row 17.
    for (int row = 8; row <= 18; ++row)
        for (int col = 59; col <= 60; ++col) {
            bool dark = row >= 9 && row <= 17;
            EXPECT_EQ(shown_cell(row, col), (Cell{before_cell(row, col).ch, dark ? uint8_t{0x08} : uint8_t{0x37}}))
                << row << "," << col;
        }
    // Title bar on row 9, columns 23-56, the title centred.
    EXPECT_EQ(shown_text(9, 22, 36), std::string(" ") + std::string(15, ' ') + "Quit" + std::string(15, ' ') + " ");
    // Columns 22 and 57 lie between the frame and the bar and keep the window's own colour.
    EXPECT_EQ(shown_cell(9, 22).attr, 0x70);
    for (int col = 23; col <= 56; ++col) EXPECT_EQ(shown_cell(9, col).attr, 0x1F) << col;
    EXPECT_EQ(shown_cell(9, 57).attr, 0x70);
    // The message on row 11 from column 25.
    EXPECT_EQ(shown_text(11, 22, 36), "   Are you sure you want to quit?   ");
    // The colour is checked over the whole inner width, not just under the text.
    for (int col = 22; col <= 57; ++col) EXPECT_EQ(shown_cell(11, col).attr, 0x70) << col;
    // Yes: rows 13-15, columns 29-38, double raised frame, focused label.
    ASSERT_EQ(buttons.size(), 2u);
    // Two buttons of 10 with a gap of 2 take 22 of the body's 38 columns, leaving 8 on either
    // side: 21 + 8 = 29, and the second starts 12 further on at 41.
    EXPECT_TRUE(equal_rect(buttons[0], Rect{13, 29, 15, 38}));
    EXPECT_TRUE(equal_rect(buttons[1], Rect{13, 41, 15, 50}));
    // Masked, as the state word may carry other bits. Focus and default look belong to the same
    // button when the box opens.
    EXPECT_EQ(buttonstate[0] & (STATE_FOCUS | STATE_DEFAULT), STATE_FOCUS | STATE_DEFAULT);
    EXPECT_EQ(buttonstate[1] & (STATE_FOCUS | STATE_DEFAULT), 0);
    // The default button differs from the other by its double-line characters; the light and dark
    // sides are the same on both.
    EXPECT_EQ(shown_cell(13, 29), (Cell{0xC9, 0x7F}));
    EXPECT_EQ(shown_cell(13, 33), (Cell{0xCD, 0x7F}));
    EXPECT_EQ(shown_cell(13, 38), (Cell{0xBB, 0x78}));
    EXPECT_EQ(shown_cell(14, 29), (Cell{0xBA, 0x7F}));
    EXPECT_EQ(shown_cell(14, 38), (Cell{0xBA, 0x78}));
    EXPECT_EQ(shown_cell(15, 29), (Cell{0xC8, 0x7F}));
    EXPECT_EQ(shown_cell(15, 33), (Cell{0xCD, 0x78}));
    EXPECT_EQ(shown_cell(15, 38), (Cell{0xBC, 0x78}));
    // Three letters in 8 inner cells leave 5 spare, 2 before and 3 after: the odd cell goes to the
    // right.
    EXPECT_EQ(shown_text(14, 30, 8), "  Yes   ");
    EXPECT_EQ(shown_cell(14, 30).attr, 0x70);
    // The focus colours the label's own cells and not the blanks around it, hence 70 in column 30.
    for (int col = 32; col <= 34; ++col) EXPECT_EQ(shown_cell(14, col).attr, 0x7F) << col;
    // No: columns 41-50, single raised frame, label not focused.
    EXPECT_EQ(shown_cell(13, 41), (Cell{0xDA, 0x7F}));
    EXPECT_EQ(shown_cell(15, 50), (Cell{0xD9, 0x78}));
    EXPECT_EQ(shown_text(14, 42, 8), "   No   ");
    EXPECT_EQ(shown_cell(14, 45).attr, 0x7F);  // the hot-key letter
    EXPECT_EQ(shown_cell(14, 46).attr, 0x70);
    // Outside the box and its shadow nothing changed.
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col)
            if (row < 8 || row > 17 || col < 21 || col > 60) {
                ASSERT_EQ(shown_cell(row, col), before_cell(row, col)) << row << "," << col;
            }
    // And after it the screen is as it was, cell for cell.
    EXPECT_EQ(snapshot(), before);
    // The windows have to be gone as well as their picture: the list holds the background window
    // and nothing after it.
    EXPECT_EQ(ui.window_list, ui.background_window);
    EXPECT_EQ(ui.window_list->next, nullptr);
}

// One box and its answer. def is passed on as the default index, including the values -1 (no
// default) and 3 (out of range).
struct AnswerCase {
    const char* name;
    int16_t def;
    std::vector<Input> inputs;
    int16_t want;
};

// An input that should do nothing is followed by one with a different answer. For Alt+Y then n, a
// working Alt+Y would return Yes, so No proves that it was ignored. The Enter without a default
// works the same way: had it acted on the focused Yes, the Tab and second Enter could not have led
// to No.
TEST_F(MsgBoxTest, QuitBoxAnswers) {
    const AnswerCase cases[] = {
        {"n", 0, {key(KEY_N)}, ID_NO},
        {"N", 0, {key(KEY_SHIFT_N)}, ID_NO},
        {"y", 0, {key(KEY_Y)}, ID_YES},
        {"Y", 0, {key(KEY_SHIFT_Y)}, ID_YES},
        {"Enter", 0, {key(KEY_ENTER)}, ID_YES},
        {"space", 0, {key(KEY_SPACE)}, ID_YES},
        {"Esc does nothing without Cancel", 0, {key(KEY_ESC), key(KEY_N)}, ID_NO},
        {"Alt+Y does nothing with plain hot keys", 0, {key(KEY_ALT_Y), key(KEY_N)}, ID_NO},
        {"Tab then Enter", 0, {key(KEY_TAB), key(KEY_ENTER)}, ID_NO},
        {"Right then Enter", 0, {key(KEY_RIGHT), key(KEY_ENTER)}, ID_NO},
        {"Shift-Tab wraps to No", 0, {key(KEY_SHIFTTAB), key(KEY_ENTER)}, ID_NO},
        {"Tab then space", 0, {key(KEY_TAB), key(KEY_SPACE)}, ID_NO},
        {"Tab twice comes back", 0, {key(KEY_TAB), key(KEY_TAB), key(KEY_ENTER)}, ID_YES},
        {"default index 1", 1, {key(KEY_ENTER)}, ID_NO},
        {"default index 3 is taken as 0", 3, {key(KEY_ENTER)}, ID_YES},
        {"no default: Enter waits for a focus move", -1, {key(KEY_ENTER), key(KEY_TAB), key(KEY_ENTER)}, ID_NO},
        {"click on No", 0, {click(14, 45)}, ID_NO},
        {"click on Yes's frame", 0, {click(13, 29)}, ID_YES},
        {"click on the message does nothing", 0, {click(11, 30), key(KEY_Y)}, ID_YES},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // run() appends to both vectors, and the size check below wants the two buttons of this
        // case alone.
        buttonstate.clear();
        buttons.clear();
        EXPECT_EQ(quit(c.def, c.inputs), c.want);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(ui.window_list->next, nullptr);
        // Which button started with the focus and the default look.
        ASSERT_EQ(buttonstate.size(), 2u);
        // Index 1 puts the focus on No; 0, the out-of-range 3 and -1 put it on Yes. With -1 the
        // first button still has the focus but not the default look.
        int focus = c.def == 1 ? 1 : 0;
        EXPECT_TRUE(buttonstate[focus] & STATE_FOCUS);
        EXPECT_FALSE(buttonstate[1 - focus] & STATE_FOCUS);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ((buttonstate[i] & STATE_DEFAULT) != 0, c.def >= 0 && i == focus) << "button " << i;
    }
}

TEST_F(MsgBoxTest, NoDefaultButtonMeansNoDoubleFrame) {
    quit(-1, {key(KEY_N)});
    // The same cell holds C9, the double corner, when Yes is the default.
    EXPECT_EQ(shown_cell(13, 29).ch, 0xDA);
    EXPECT_EQ(shown_cell(13, 41).ch, 0xDA);
}

TEST_F(MsgBoxTest, PauseBox) {
    // Esc finds no Cancel button and n matches no label, so both must leave the box open for
    // Enter.
    EXPECT_EQ(run("Pause", "Game paused.\nChoose OK to resume play", button_def(ID_OK), nullptr, nullptr, 0,
                  {key(KEY_ESC), key(KEY_N), key(KEY_ENTER)}),
              ID_OK);
    // The longer line has 24 cells, so the body is 32 wide and starts at (80 - 32) / 2 = 24; two
    // lines make it 10 rows high, starting at row 7. The last two columns and the last row of the
    // rectangle are shadow.
    EXPECT_TRUE(equal_rect(boxrect, Rect{7, 24, 17, 57}));
    ASSERT_EQ(buttons.size(), 1u);
    // One button of 10 in a body of 32 leaves 11 columns on its left: 24 + 11 = 35.
    EXPECT_TRUE(equal_rect(buttons[0], Rect{13, 35, 15, 44}));
    EXPECT_EQ(buttonstate[0] & (STATE_FOCUS | STATE_DEFAULT), STATE_FOCUS | STATE_DEFAULT);
    EXPECT_EQ(shown_cell(7, 24), (Cell{0xDB, 0x0F}));
    EXPECT_EQ(shown_cell(16, 55), (Cell{0xDB, 0x08}));
    // 28 cells less the 5 of the title leave 23, split into 11 before and 12 after.
    EXPECT_EQ(shown_text(8, 26, 28), std::string(11, ' ') + "Pause" + std::string(12, ' '));
    EXPECT_EQ(shown_text(10, 26, 28), "        Game paused.        ");
    EXPECT_EQ(shown_text(11, 26, 28), "  Choose OK to resume play  ");
    EXPECT_EQ(shown_text(14, 36, 8), "   OK   ");
    EXPECT_EQ(shown_cell(13, 35).ch, 0xC9);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MsgBoxTest, EscClicksCancel) {
    EXPECT_EQ(run("Sure?", "Proceed", button_def(ID_OK), button_def(ID_CANCEL), nullptr, 0, {key(KEY_ESC)}),
              ID_CANCEL);
    // The same box with Enter: the presence of a Cancel button does not take the default away from
    // OK.
    EXPECT_EQ(run("Sure?", "Proceed", button_def(ID_OK), button_def(ID_CANCEL), nullptr, 0, {key(KEY_ENTER)}),
              ID_OK);
}

struct SizeCase {
    const char* name;
    const char* msg;
    // Held by value, so that the pointers handed to run() stay valid as long as the case does.
    std::vector<ButtonDef> defs;
    // Includes the shadow, like rectwin of the box.
    Rect box;
    std::vector<int> lefts;  // screen column of each button
    int width;               // of each button
};

// A button is its label plus 4 cells, but at least 10. The body is 8 wider than the longer of the
// message and the row of buttons, and the shadow adds 2. Three buttons: 3 * 10 + 2 * 2 = 34, body
// 42, rectangle 44 (columns 19-62), and the first button stands at 19 + 4 = 23.
TEST_F(MsgBoxTest, SizingAndCentring) {
    const ButtonDef ten = {"Abcdefghij", 42};
    const SizeCase cases[] = {
        {"six-cell label", "x", {*button_def(ID_IGNORE)}, {8, 31, 17, 50}, {35}, 10},
        {"ten-cell label", "x", {ten}, {8, 29, 17, 52}, {33}, 14},
        {"three buttons", "x", {*button_def(ID_ABORT), *button_def(ID_RETRY), *button_def(ID_IGNORE)},
         {8, 19, 17, 62}, {23, 35, 47}, 10},
        {"long message", "A message of forty characters, exactly!!", {*button_def(ID_OK)}, {8, 16, 17, 65}, {35}, 10},
        {"three lines", "one\ntwo\nthree", {*button_def(ID_OK)}, {7, 31, 18, 50}, {35}, 10},
        {"a trailing newline adds a line", "line\n", {*button_def(ID_OK)}, {7, 31, 17, 50}, {35}, 10},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        buttons.clear();
        buttonstate.clear();
        // Slots without a definition stay null, which message_box() takes as a button left out.
        const ButtonDef* d[3] = {nullptr, nullptr, nullptr};
        for (size_t i = 0; i < c.defs.size(); ++i) d[i] = &c.defs[i];
        int16_t result = run("T", c.msg, d[0], d[1], d[2], 0, {key(KEY_ENTER)});
        // The default index is 0, so Enter answers with the first button.
        EXPECT_EQ(result, c.defs[0].id);
        EXPECT_TRUE(equal_rect(boxrect, c.box))
            << boxrect.top << "," << boxrect.left << "," << boxrect.bottom << "," << boxrect.right;
        ASSERT_EQ(buttons.size(), c.lefts.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i].left, c.lefts[i]) << "button " << i;
            EXPECT_EQ(buttons[i].right - buttons[i].left + 1, c.width) << "button " << i;
            // Counted up from the bottom: one row of shadow, one of frame, then the three rows of
            // the button.
            EXPECT_EQ(buttons[i].top, boxrect.bottom - 4);
        }
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(MsgBoxTest, ThirdButtonWithoutASecondIsShownInItsPlace) {
    // The default index 2 picks the third argument, which here is the second button shown.
    int16_t r = run("T", "x", button_def(ID_YES), nullptr, button_def(ID_NO), 2, {key(KEY_ENTER)});
    EXPECT_EQ(r, ID_NO);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].left, boxrect.left + 4);
    // The null in the middle leaves no hole: the distance is the usual 10 cells of button and 2 of
    // gap.
    EXPECT_EQ(buttons[1].left, buttons[0].left + 12);
    EXPECT_TRUE(buttonstate[1] & STATE_DEFAULT);
}

TEST_F(MsgBoxTest, WithoutButtonsNothingIsShown) {
    std::vector<uint8_t> screen = snapshot();
    // Called directly because run() fails a box that does not wait for input. Here the call
    // returns at once, with the id of Cancel although there is no such button.
    EXPECT_EQ(message_box("T", "x", nullptr, nullptr, nullptr, 0, 0), ID_CANCEL);
    EXPECT_EQ(snapshot(), screen);
    EXPECT_EQ(ui.window_list->next, nullptr);
    // A missing first definition is filled by the next one given.
    EXPECT_EQ(run("T", "x", nullptr, button_def(ID_NO), nullptr, 1, {key(KEY_ENTER)}), ID_NO);
}

TEST_F(MsgBoxTest, NothingIsLeftOutsideTheBox) {
    // A title wider than its box is cut at the box's edges; a label is one
    // line. Either used to leave cells on the screen after the box closed.
    const ButtonDef twoline{"OK\nsecond line of the label", ID_OK};
    struct Case {
        const char* name;
        const char* title;
        const ButtonDef* button;
    } cases[] = {
        {"title wider than the box", "A title longer than its box", button_def(ID_OK)},
        {"button label with a line feed", "T", &twoline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buttons.clear();
        buttonstate.clear();
        EXPECT_EQ(run(c.title, "hi", c.button, nullptr, nullptr, 0, {key(KEY_ENTER)}), ID_OK);
        for (int row = 0; row < 25; ++row)
            for (int col = 0; col < 80; ++col) {
                // The shadow counts as inside, since boxrect covers it.
                bool inside = row >= boxrect.top && row <= boxrect.bottom && col >= boxrect.left && col <= boxrect.right;
                if (!inside) {
                    EXPECT_EQ(shown_cell(row, col), before_cell(row, col)) << row << "," << col;
                }
            }
        EXPECT_EQ(snapshot(), before);
        // Picks the long title; the other case has the one-letter title T.
        if (c.title[1] != '\0') {
            // The title still runs over the frame, centred on its bar.
            std::string row = shown_text(boxrect.top + 1, boxrect.left, boxrect.right - boxrect.left + 1);
            // The title has 27 cells and the box, shadow included, 20. Centred on the 14-cell bar
            // it would start 4 columns left of the box, so 4 characters are cut on the left and 3
            // on the right.
            EXPECT_EQ(row, "tle longer than its ");
        }
    }
}

TEST_F(MsgBoxTest, ClickOnTheTitleOfABoxWiderThanTheScreen) {
    // The outline of the press and the one the release erases must be the
    // same rectangle, also when the box does not fit the desktop; and the box
    // must not land off the screen's left edge, where its saved screen could
    // not be put back.
    std::string wide(100, 'w');
    // The 100 letters wrap to two lines, which puts the title bar on row 8 where the click lands.
    // The box is still open afterwards and needs the y to close.
    EXPECT_EQ(run("Big", wide.c_str(), button_def(ID_YES), nullptr, nullptr, 0, {click(8, 40), key(KEY_Y)}), ID_YES);
    // boxrect was recorded before the click, so this confirms that the click really hit the bar.
    EXPECT_EQ(boxrect.top, 7) << "the title bar is on row 8";
    EXPECT_EQ(snapshot(), before);
}

struct OversizeCase {
    const char* name;
    std::string msg;
    int top, left;
};

// Centring alone would put these boxes partly off the screen. A line of 70 gives a body of 78 that
// starts at column 1 and, with its shadow, reaches one column too far; the box is moved to column
// 0 instead.
TEST_F(MsgBoxTest, BoxTooLargeForTheScreenStaysOnIt) {
    std::string twenty_lines = "line";
    for (int i = 1; i < 20; ++i) twenty_lines += "\nline";
    // The twenty lines are cut to the 16 that 25 rows can hold, hence top 0. In the last case the
    // lone BD bytes do not form UTF-8 characters and count one cell each, which makes the text
    // longer than 70 and gives two lines.
    const OversizeCase cases[] = {
        {"one column too wide when centred", std::string(70, 'w'), 8, 0},
        {"wider than the screen: two lines", std::string(100, 'w'), 7, 0},
        {"taller than the screen", twenty_lines, 0, 31},
        {"wider than the screen, odd bytes", "10ccccccc__cxxabiv120__si" + std::string(45, '\xBD') + "Quit", 7, 0},
    };
    for (const OversizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        buttons.clear();
        buttonstate.clear();
        EXPECT_EQ(run("Big", c.msg.c_str(), button_def(ID_YES), nullptr, nullptr, 0, {key(KEY_Y)}), ID_YES);
        EXPECT_EQ(boxrect.top, c.top);
        EXPECT_EQ(boxrect.left, c.left);
        EXPECT_EQ(shown_cell(c.top, c.left), (Cell{0xDB, 0x0F}));
        std::vector<uint8_t> after = snapshot();
        // Even offsets are characters and odd ones attributes, so i / 2 is the cell's number, row
        // * columns + column.
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i]) ADD_FAILURE() << "cell " << i / 2 << (i % 2 ? " attribute" : " character");
    }
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Yields one more line than there are line feeds. Empty text gives a single empty line, so front()
// and back() of the result can be used without a check.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// Every cell outside the box and its shadow is as it was while the box is
// open, the box stands inside the desktop, and the screen is whole again
// after it.
void expect_only_the_box(const MsgBoxTest& t) {
    // The desktop is the area without the menu and status bars, so a box that covered a bar would
    // fail here even though it is on the screen.
    EXPECT_GE(t.boxrect.top, ui.desktop.top);
    EXPECT_GE(t.boxrect.left, ui.desktop.left);
    EXPECT_LE(t.boxrect.bottom, ui.desktop.bottom);
    EXPECT_LE(t.boxrect.right, ui.desktop.right);
    int outside = 0;
    for (int row = 0; row < video_rows; ++row)
        for (int col = 0; col < video_columns; ++col) {
            bool inside = row >= t.boxrect.top && row <= t.boxrect.bottom && col >= t.boxrect.left &&
                          col <= t.boxrect.right;
            // The count comes last in the condition, so it goes up for differing cells alone; the
            // first five are reported and the rest of a badly damaged screen stays quiet.
            if (!inside && !(t.shown_cell(row, col) == t.before_cell(row, col)) && ++outside <= 5)
                ADD_FAILURE() << "drawn outside the box at " << row << "," << col;
        }
    // By now run() has returned and the snapshot shows the screen after the box. Comparing inside
    // EXPECT_TRUE keeps a failure from printing both buffers.
    EXPECT_TRUE(MsgBoxTest::snapshot() == t.before) << "the screen is not as it was";
}

struct WrapCase {
    const char* name;
    std::string msg;
    // One byte per cell in this encoding, so size() of a line is also its width.
    std::vector<std::string> want;  // the lines shown, code page 437
};

TEST_F(MsgBoxTest, LinesWiderThanTheScreenAllowsAreWrappedAtSpaces) {
    // 80 columns: the box and its shadow hold lines of 70 cells.
    const std::string w70(70, 'w'), w60(60, 'w'), w20(20, 'w');
    // The limit is 80 columns less 8 of margin and 2 of shadow. 60 + 1 + 20 cells break at the
    // space, which is dropped. After "ab" the long word moves to a new line even though it must be
    // cut there anyway. The UTF-8 case has 75 characters in 150 bytes and must break after 70
    // characters, not 70 bytes.
    const WrapCase cases[] = {
        {"a line that fits stays whole", w70, {w70}},
        {"one cell more is cut off", w70 + "w", {w70, "w"}},
        {"at the last space that fits", w60 + " " + w20, {w60, w20}},
        {"a space just past the edge", w70 + " abc", {w70, "abc"}},
        {"a space on the last cell", std::string(69, 'w') + " ww", {std::string(69, 'w'), "ww"}},
        {"the spaces of a break go", w60 + "   " + w20, {w60, w20}},
        {"trailing spaces make no line", w70 + "     ", {w70}},
        {"a word longer than a line starts its own", "ab " + std::string(100, 'w'), {"ab", w70, std::string(30, 'w')}},
        {"each line of several", "short\n" + std::string(75, 'w') + "\nend", {"short", w70, "wwwww", "end"}},
        {"UTF-8 is wrapped by cells", repeat("\xC3\xBC", 75), {std::string(70, '\x81'), std::string(5, '\x81')}},
        {"code page 437 bytes", std::string(75, '\xDB'), {std::string(70, '\xDB'), std::string(5, '\xDB')}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run("Wrap", c.msg.c_str(), button_def(ID_OK), nullptr, nullptr, 0, {key(KEY_ENTER)}), ID_OK);
        EXPECT_EQ(lines_of(message), c.want);
        size_t longest = 0;
        for (const std::string& l : c.want) longest = std::max(longest, l.size());
        // 18 is the least body width with one button of 10. A line of 70 gives 78 + 2 = 80,
        // exactly the screen.
        EXPECT_EQ(boxrect.right - boxrect.left + 1, static_cast<int>(std::max<size_t>(longest + 8, 18)) + 2);
        // The nine rows besides the message are the frame's top, the title, a blank, another
        // blank, three of buttons, the frame's bottom and the shadow.
        EXPECT_EQ(boxrect.bottom - boxrect.top + 1, static_cast<int>(c.want.size()) + 9);
        // The first line is on the box's fourth row, as the box shows it.
        std::string first = shown_text(boxrect.top + 3, boxrect.left + 2, boxrect.right - boxrect.left - 5);
        // A search rather than an equality, because the line is centred and has blanks around it
        // that depend on the box's width.
        EXPECT_NE(first.find(c.want[0]), std::string::npos) << first;
        expect_only_the_box(*this);
    }
}

TEST_F(MsgBoxTest, AParagraphIsWrappedAtTheLastSpaceThatFits) {
    std::string text;
    const char* words[] = {"a", "message", "of", "many", "words,", "some", "longer", "than", "others:", "wrapped"};
    // 7 and 10 have no common factor, so the index runs through all ten words (0, 7, 4, 1, 8, ...)
    // before it repeats.
    for (int i = 0; i < 120; ++i) text += std::string(i ? " " : "") + words[i * 7 % 10];
    EXPECT_EQ(run("Words", text.c_str(), button_def(ID_OK), nullptr, nullptr, 0, {key(KEY_ENTER)}), ID_OK);
    std::vector<std::string> got = lines_of(message);
    ASSERT_GT(got.size(), 1u);
    std::string joined;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_LE(got[i].size(), 70u) << i;
        EXPECT_NE(got[i].front(), ' ') << i;
        EXPECT_NE(got[i].back(), ' ') << i;
        // The next line's first word would not have fitted on this one.
        if (i + 1 < got.size()) {
            // find(' ') gives the length of the next line's first word; with the space that would
            // join it on, the sum must pass 70. This needs a next line of at least two words.
            EXPECT_GT(got[i].size() + 1 + got[i + 1].find(' '), 70u) << i;
        }
        // A break replaces exactly one space, so joining the lines with single spaces must give
        // the text back.
        joined += (i ? " " : "") + got[i];
    }
    EXPECT_EQ(joined, text) << "no word cut, none lost";
    expect_only_the_box(*this);
}

TEST_F(MsgBoxTest, AMessageTallerThanTheScreenKeepsTheLinesThatFit) {
    // 25 rows hold 16 lines; the last line kept tells that more was left out.
    auto numbered = [](int n, const std::string& last = "") {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += (i ? "\n" : "") + (i == n - 1 && !last.empty() ? last : "line " + std::to_string(i));
        return s;
    };
    const std::string w70(70, 'w');
    struct Case {
        const char* name;
        std::string msg;
        size_t lines;
        std::string last;
    } cases[] = {
        {"sixteen lines fit", numbered(16), 16, "line 15"},
        {"seventeen do not", numbered(17), 16, "line 15..."},
        {"a full last line makes room for the mark", numbered(16, w70) + "\nmore", 16, std::string(67, 'w') + "..."},
        {"wrapped lines count", numbered(15) + "\n" + std::string(75, 'w'), 16, std::string(67, 'w') + "..."},
        {"thousands of lines", numbered(5000), 16, "line 15..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run("Tall", c.msg.c_str(), button_def(ID_OK), nullptr, nullptr, 0, {key(KEY_ENTER)}), ID_OK);
        std::vector<std::string> got = lines_of(message);
        EXPECT_EQ(got.size(), c.lines);
        EXPECT_EQ(got.back(), c.last);
        EXPECT_EQ(got.front(), "line 0");
        // Sixteen lines and 9 other rows fill all 25. Left and right are taken from the box
        // itself, as the width is not under test here.
        EXPECT_TRUE(equal_rect(boxrect, Rect{0, boxrect.left, 24, boxrect.right}));
        expect_only_the_box(*this);
    }
}

TEST_F(MsgBoxTest, LabelsTooWideForTheScreenAreCut) {
    // 80 columns hold buttons of 22 cells three abreast (labels of 18), 34
    // two abreast, 70 alone (labels of 66).
    std::string long_label = "&" + std::string(99, 'l');
    // The definitions point into long_label, which must stay unchanged while they are in use.
    const ButtonDef wide = {long_label.c_str(), 42}, wide2 = {long_label.c_str(), 43}, wide3 = {long_label.c_str(), 44};
    // A label ends at its line feed, so "after" must not show up in the button.
    const ButtonDef lined = {"&Line feed\nafter", 45};
    struct Case {
        const char* name;
        std::vector<const ButtonDef*> defs;
        // All buttons of a box share the width of the widest one, so even OK is 22 wide beside a
        // long label.
        int width;                         // of each button
        std::vector<std::string> labels;   // as the buttons hold them
    } cases[] = {
        {"one", {&wide}, 70, {"&" + std::string(66, 'l')}},
        {"two", {&wide, &wide2}, 34, {"&" + std::string(30, 'l'), "&" + std::string(30, 'l')}},
        {"three", {&wide, &wide2, &wide3}, 22, std::vector<std::string>(3, "&" + std::string(18, 'l'))},
        {"beside a short one", {button_def(ID_OK), &wide2, &lined}, 22,
         {"OK", "&" + std::string(18, 'l'), "&Line feed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buttons.clear();
        buttonstate.clear();
        const ButtonDef* d[3] = {nullptr, nullptr, nullptr};
        for (size_t i = 0; i < c.defs.size(); ++i) d[i] = c.defs[i];
        EXPECT_EQ(run("Labels", "x", d[0], d[1], d[2], 0, {key(KEY_ENTER)}), c.defs[0]->id);
        // The & marks the hot key and takes no cell: the 18 that fit are 18 letters besides it.
        EXPECT_EQ(labels, c.labels);
        ASSERT_EQ(buttons.size(), c.defs.size());
        for (const Rect& b : buttons) EXPECT_EQ(b.right - b.left + 1, c.width);
        // In all four cases the buttons and gaps add up to 70 (3 * 22 + 2 * 2, 2 * 34 + 2, or 70
        // alone). The body is then 78 wide at column 0, and (78 - 70) / 2 = 4.
        EXPECT_EQ(buttons.front().left, 4);
        EXPECT_EQ(buttons.back().right, 73);
        expect_only_the_box(*this);
    }
}

TEST_F(MsgBoxTest, NothingIsDrawnOffTheScreenWhateverItsSize) {
    std::string paragraph;
    for (int i = 0; i < 5000; ++i) paragraph += (i ? " " : "") + std::string(1 + i % 9, 'a' + i % 26);
    std::string many;
    for (int i = 0; i < 3000; ++i) many += "line " + std::to_string(i) + "\n";
    // The line is just below the int16_t limit of 32 767 and passes it once the box's 8 cells of
    // margin are added; the title is beyond it from the start.
    const std::string line(32763, 'w'), title(40000, 't'), label(300, 'b');
    const ButtonDef big1 = {label.c_str(), 11}, big2 = {label.c_str(), 12}, big3 = {label.c_str(), 13};
    struct Content {
        const char* name;
        const char* title;
        const char* msg;
        const ButtonDef *a, *b, *c;
    } contents[] = {
        {"a line of 32 763 cells", "Long", line.c_str(), button_def(ID_OK), nullptr, nullptr},
        {"a paragraph of 5 000 words", "Words", paragraph.c_str(), button_def(ID_OK), nullptr, nullptr},
        {"3 000 lines", "Lines", many.c_str(), button_def(ID_OK), nullptr, nullptr},
        {"a title of 40 000 cells", title.c_str(), "x", button_def(ID_OK), nullptr, nullptr},
        {"labels of 300 cells", "Labels", "x", &big1, &big2, &big3},
        {"all at once", title.c_str(), line.c_str(), &big1, &big2, &big3},
    };
    struct Screen {
        int16_t rows, cols;
        uint16_t bars;
        // Both follow from the screen's size: rows less the bars less 9, and columns less 10. For
        // 24 rows with two bars that is 24 - 2 - 9 = 13 lines, and 255 columns give 245.
        int lines, width;  // the most the message shows
    } screens[] = {
        {25, 80, 0, 16, 70},
        {24, 80, UI_MENUBAR | UI_STATUSBAR, 13, 70},
        {128, 255, 0, 119, 245},
        {128, 255, UI_MENUBAR | UI_STATUSBAR, 117, 245},
    };
    for (const Screen& s : screens) {
        // The UI is stopped before the terminal changes size and started again to take up the new
        // one. run() captures afresh, so no picture of the old size is compared.
        ui_stop();
        resize_terminal(m, s.rows, s.cols);
        ASSERT_EQ(ui_start(UI_BACKGROUND | UI_TERMSIZE | s.bars), 0);
        ASSERT_EQ(video_columns, s.cols);
        for (const Content& c : contents) {
            SCOPED_TRACE(std::to_string(s.cols) + " x " + std::to_string(s.rows) + (s.bars ? " with bars, " : ", ") +
                         c.name);
            buttons.clear();
            buttonstate.clear();
            EXPECT_EQ(run(c.title, c.msg, c.a, c.b, c.c, 0, {key(KEY_ENTER)}), c.a->id);
            std::vector<std::string> got = lines_of(message);
            EXPECT_LE(got.size(), static_cast<size_t>(s.lines));
            for (const std::string& l : got) EXPECT_LE(l.size(), static_cast<size_t>(s.width));
            // Tells the contents apart by pointer, which covers "all at once" too since it shares
            // the long line. These texts fill any of the screens: even at 245 cells the line needs
            // 134 lines, more than the 119 that fit.
            if (c.msg == many.c_str() || c.msg == line.c_str()) {
                EXPECT_EQ(got.size(), static_cast<size_t>(s.lines)) << "as many lines as fit";
            }
            expect_only_the_box(*this);
        }
    }
}

TEST_F(MsgBoxTest, TimeOutClicksTheDefaultButton) {
    int32_t start = now_ms();
    // With no inputs at all, the time-out is the one thing that can answer the box.
    EXPECT_EQ(run("Quit", "Are you sure you want to quit?", button_def(ID_YES), button_def(ID_NO), nullptr, 0, {},
                  2000),
              ID_YES);
    int32_t took = elapsed_ms(start);
    EXPECT_GE(took, 2000 + 125);  // the time-out, then the pressed look
    // Together the bounds allow 2125 to 2220 ms from call to return.
    EXPECT_LE(took, 2000 + 55 + 165);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MsgBoxTest, AnyInputCancelsTheTimeOut) {
    // Tab at 500 ms hands the focus and the default to No; were the time-out
    // still running it would click No at 2000 ms. y answers at 5000 ms.
    int32_t start = now_ms();
    // The second delay counts from the first key, so y arrives at 500 + 4500 = 5000 ms.
    EXPECT_EQ(run("Quit", "Are you sure you want to quit?", button_def(ID_YES), button_def(ID_NO), nullptr, 0,
                  {key(KEY_TAB, 500), key(KEY_Y, 4500)}, 2000),
              ID_YES);
    EXPECT_GE(elapsed_ms(start), 5000);
}

}  // namespace

namespace {

// The width is what text_width() returns for the label, so the & is not counted: "&Help" is 4.
TEST(ButtonDefs, StandardTable) {
    struct Case {
        int16_t id;
        const char* label;
        int16_t width;
    } cases[] = {{ID_OK, "OK", 2},         {ID_CANCEL, "Cancel", 6}, {ID_HELP, "&Help", 4},
                 {ID_YES, "&Yes", 3},      {ID_NO, "&No", 2},        {ID_ABORT, "&Abort", 5},
                 {ID_RETRY, "&Retry", 5},  {ID_IGNORE, "&Ignore", 6}, {ID_FAIL, "&Fail", 4}};
    for (const Case& c : cases) {
        const ButtonDef* d = button_def(c.id);
        ASSERT_NE(d, nullptr) << c.id;
        EXPECT_STREQ(d->label, c.label);
        EXPECT_EQ(d->id, c.id);
        EXPECT_EQ(text_width(d->label), c.width) << c.label;
    }
    // An id without a standard button gives null, which message_box() in turn treats as a button
    // left out.
    for (int16_t id : {int16_t{0}, int16_t{10}, int16_t{-1}, int16_t{100}}) EXPECT_EQ(button_def(id), nullptr) << id;
}

}  // namespace

namespace {

// On a monochrome adapter every window has style 2: the box is a single
// frame over its whole rectangle with no shadow, its hot keys are Alt+letter
// and its message is wrapped from the left.
TEST(MonoMsgBox, QuitBoxOnAMonochromeAdapter) {
    // No fixture here: the test makes its own machine with the monochrome adapter and has to start
    // and stop the UI itself.
    TestMachine m(true);
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    ASSERT_TRUE(ui.mono);
    std::vector<uint8_t> shown;
    m.dev.on_idle = [&](MemoryDevice& d) {
        // The captured screen serves as the flag: once it is filled, later idle calls do nothing.
        if (!shown.empty()) return;
        shown = ControlsTest::snapshot();
        d.key(KEY_N);       // a plain letter is no hot key here
        d.key(KEY_ALT_N);
    };
    EXPECT_EQ(message_box("Quit", "Are you sure you want to quit?", button_def(ID_YES), button_def(ID_NO), nullptr,
                          0, 0),
              ID_NO);
    m.dev.on_idle = nullptr;
    ASSERT_FALSE(shown.empty());
    auto at = [&](int row, int col) { return Cell{shown[2 * (row * 80 + col)], shown[2 * (row * 80 + col) + 1]}; };
    // The frame runs along the whole rectangle, rows 8-17 and columns 21-60. On a colour screen it
    // ends at row 16 and column 58, and the shadow takes the rest.
    EXPECT_EQ(at(8, 21), (Cell{0xDA, 0x70}));
    EXPECT_EQ(at(8, 60), (Cell{0xBF, 0x70}));
    EXPECT_EQ(at(17, 21), (Cell{0xC0, 0x70}));
    EXPECT_EQ(at(17, 60), (Cell{0xD9, 0x70}));
    EXPECT_EQ(at(12, 60), (Cell{0xB3, 0x70}));
    std::string message;
    // The 30 characters start at column 23, two cells in from the frame, instead of at 25 as in
    // the centred colour box.
    for (int col = 23; col < 53; ++col) message += static_cast<char>(at(11, col).ch);
    EXPECT_EQ(message, "Are you sure you want to quit?");
    // Must come while m still exists, as the UI runs on that machine.
    ui_stop();
}

}  // namespace
