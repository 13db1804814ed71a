// Push buttons, check boxes and radio buttons: their cells in each state,
// the pressed look and its early end, activation by mouse and space bar,
// and the state functions.
#include "screen/draw.h"
#include "screen/pc.h"
#include "tests/controls_fixture.h"

using namespace velm;

namespace {

using ButtonTest = ControlsTest;

// One MSG_COMMAND as the parent received it. The defaulted comparison lets a test check the whole
// record with a single EXPECT_EQ.
struct Command {
    Window* window;
    int16_t id;
    bool operator==(const Command&) const = default;
};
// Global because a window handler is a plain function and cannot carry a test's state. It outlives
// each test, so a test that reads it must clear it first.
std::vector<Command> commands;
int16_t recording_window(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    // Here w is the control that was activated, not the panel, which is why tests expect pairs
    // such as {go, 30}. The message still goes on to window_handler, so its normal effects, such
    // as the close for Cancel, are kept.
    if (msg == MSG_COMMAND) commands.push_back({w, wparam});
    return window_handler(w, msg, wparam, lparam, other);
}

// Whether each paint of the button showed it pressed.
std::vector<bool> paints;
int16_t recording_button(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    // Recorded before button_handler draws, so the entry holds the state that this paint starts
    // from.
    if (msg == MSG_PAINT) paints.push_back((w->state & STATE_PRESSED) != 0);
    return button_handler(w, msg, wparam, lparam, other);
}

// Screen: the window at (5, 10); Go at rows 7-9, columns 12-21; Stop at
// columns 24-33; the check box on row 11 and the radio button on row 12,
// both from column 12.
const WindowTemplate panel[] = {
    {5, 10, 12, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, recording_window},
    {2, 2, 3, 10, "&Go", -1, CLASS_BUTTON, 30, -1, 0, FLAG_CHILD, 0, 0, recording_button},
    {2, 14, 3, 10, "Stop", -1, CLASS_BUTTON, ID_CANCEL, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {6, 2, 1, 8, "&Loudness", -1, CLASS_CHECKBOX, 40, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {7, 2, 1, 20, "&Mono", -1, CLASS_RADIOBUTTON, 41, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {},
};

// The corners run clockwise from the top left. light and dark are attributes of the two frame
// halves, and a pressed button swaps them (0x7F and 0x78), so that it looks sunken.
struct FrameCase {
    const char* name;
    uint16_t state;
    uint8_t tl, tr, br, bl, h, v;  // frame characters
    uint8_t light, dark;           // top-left and bottom-right parts
    uint8_t fill, label, hot;
};

TEST_F(ButtonTest, ThreeDimensionalFrames) {
    Window* top = create_from_template(panel);
    ASSERT_NE(top, nullptr);
    Window* go = by_id(top, 30);
    const uint16_t E = STATE_ENABLED;
    const FrameCase cases[] = {
        {"raised", E, 0xDA, 0xBF, 0xD9, 0xC0, 0xC4, 0xB3, 0x7F, 0x78, 0x70, 0x70, 0x7F},
        {"default", E | STATE_DEFAULT, 0xC9, 0xBB, 0xBC, 0xC8, 0xCD, 0xBA, 0x7F, 0x78, 0x70, 0x70, 0x7F},
        {"focused", E | STATE_FOCUS, 0xDA, 0xBF, 0xD9, 0xC0, 0xC4, 0xB3, 0x7F, 0x78, 0x70, 0x7F, 0x7F},
        {"pressed", E | STATE_PRESSED, 0xDA, 0xBF, 0xD9, 0xC0, 0xC4, 0xB3, 0x78, 0x7F, 0x7F, 0x7F, 0x7F},
        {"pressed default", E | STATE_PRESSED | STATE_DEFAULT, 0xC9, 0xBB, 0xBC, 0xC8, 0xCD, 0xBA, 0x78, 0x7F,
         0x7F, 0x7F, 0x7F},
        {"disabled", 0, 0xDA, 0xBF, 0xD9, 0xC0, 0xC4, 0xB3, 0x7F, 0x78, 0x78, 0x78, 0x7F},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is written directly and a paint sent, so the look is tested without any input
        // or focus change. The disabled case is 0 because being enabled is itself a bit.
        go->state = c.state;
        send_message(go, MSG_PAINT, 0, 0, nullptr);
        // The light half is the top and left edges with both left corners. The dark half, checked
        // after it, is the right and bottom edges with both right corners.
        EXPECT_EQ(cell(7, 12), (Cell{c.tl, c.light}));
        EXPECT_EQ(cell(7, 16), (Cell{c.h, c.light}));
        EXPECT_EQ(cell(8, 12), (Cell{c.v, c.light}));
        EXPECT_EQ(cell(9, 12), (Cell{c.bl, c.light}));
        EXPECT_EQ(cell(7, 21), (Cell{c.tr, c.dark}));
        EXPECT_EQ(cell(8, 21), (Cell{c.v, c.dark}));
        EXPECT_EQ(cell(9, 21), (Cell{c.br, c.dark}));
        EXPECT_EQ(cell(9, 16), (Cell{c.h, c.dark}));
        // "&Go" is two cells, centred on the middle row.
        EXPECT_EQ(text(8, 13, 8), "   Go   ");
        EXPECT_EQ(attr(8, 13), c.fill);
        EXPECT_EQ(attr(8, 20), c.fill);
        // The button is 10 wide, which leaves 8 cells inside the frame. Two letters leave 3 blanks
        // on each side, so 'G', the hot letter, is at column 13 + 3 = 16 and 'o' at 17.
        EXPECT_EQ(attr(8, 16), c.hot);
        EXPECT_EQ(attr(8, 17), c.label);
    }
    close_window(top);
}

// radio selects the control to paint: number 41 on row 12, or number 40 on row 11. The mark takes
// three cells with one attribute, and the label has its own.
struct MarkCase {
    const char* name;
    bool radio;
    uint16_t state;
    const char* mark;
    uint8_t markattr, label, hot;
};

TEST_F(ButtonTest, CheckAndRadioMarks) {
    Window* top = create_from_template(panel);
    ASSERT_NE(top, nullptr);
    const uint16_t E = STATE_ENABLED;
    const MarkCase cases[] = {
        {"check box", false, E, "[ ]", 0xF0, 0x70, 0x7F},
        {"checked", false, E | STATE_CHECKED, "[X]", 0xF0, 0x70, 0x7F},
        {"focused", false, E | STATE_FOCUS, "[ ]", 0xF0, 0x7F, 0x7F},
        {"pressed", false, E | STATE_PRESSED | STATE_CHECKED, "[X]", 0x0F, 0x0F, 0x0F},
        {"disabled", false, 0, "[ ]", 0xF0, 0x78, 0x7F},
        {"radio button", true, E, "( )", 0xF0, 0x70, 0x7F},
        {"checked radio", true, E | STATE_CHECKED, "(\x07)", 0xF0, 0x70, 0x7F},
        {"pressed radio", true, E | STATE_PRESSED, "( )", 0x0F, 0x0F, 0x0F},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Window* w = by_id(top, c.radio ? 41 : 40);
        int row = c.radio ? 12 : 11;
        // Puts a marker in the gap between the mark (columns 12 to 14) and the label (from 16). If
        // painting touched column 15, the check for '#' below would fail.
        put_cells(static_cast<int16_t>(row), 15, '#', 0x11, 1);
        w->state = c.state;
        send_message(w, MSG_PAINT, 0, 0, nullptr);
        EXPECT_EQ(text(row, 12, 3), c.mark);
        for (int col = 12; col < 15; ++col) EXPECT_EQ(attr(row, col), c.markattr);
        EXPECT_EQ(cell(row, 15), (Cell{'#', 0x11}));  // the gap is not drawn
        // Both labels begin with their hot letter, so column 16 shows the hot attribute and column
        // 17 the plain label attribute for either control.
        EXPECT_EQ(attr(row, 16), c.hot);
        EXPECT_EQ(attr(row, 17), c.label);
    }
    // The label's count is the control's whole width, so a label longer
    // than the room after the mark runs past the control.
    EXPECT_EQ(text(11, 16, 8), "Loudness");
    close_window(top);
}

// least and most bound, in milliseconds, how long press_button may take, both ends included.
struct PressCase {
    const char* name;
    int keyafter;  // ms after the press when a key arrives; -1 for none
    int32_t least, most;
};

TEST_F(ButtonTest, PressedLookLasts125msOrUntilAKey) {
    const PressCase cases[] = {
        {"no key", -1, 125, 125 + 55},
        {"key during the look", 55, 0, 124},
        {"key already waiting", 0, 0, 0},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        Window* top = create_from_template(panel);
        ASSERT_NE(top, nullptr);
        Window* go = by_id(top, 30);
        // Handles what creating the panel left to do, so that its paints and commands are gone
        // before the two records are cleared.
        pump();
        commands.clear();
        paints.clear();
        if (c.keyafter >= 0) m.dev.key_at(m.dev.clock + c.keyafter, KEY_N);
        // The device's count of waits runs on from earlier work, so only the difference belongs to
        // this press.
        int waits = m.dev.waits;
        int32_t start = now_ms();
        press_button(go);
        int32_t took = elapsed_ms(start);
        EXPECT_GE(took, c.least);
        EXPECT_LE(took, c.most);
        // It sleeps between clock ticks rather than spinning.
        EXPECT_LE(m.dev.waits - waits, 4);
        // Exactly two paints, pressed and then released, even when a key cuts the look short. The
        // command below is likewise sent in all three cases.
        EXPECT_EQ(paints, (std::vector<bool>{true, false}));
        EXPECT_EQ(commands, (std::vector<Command>{{go, 30}}));
        if (c.keyafter >= 0) {
            // The key is left for the event loop.
            ASSERT_TRUE(bios_key_waiting());
            EXPECT_EQ(bios_read_key(), KEY_N);
        }
        EXPECT_FALSE(go->state & STATE_PRESSED);
        // Id 30 leaves nothing in the queue, unlike ID_CANCEL, for which window_handler posts a
        // close.
        EXPECT_FALSE(event_pending());
        close_window(top);
    }
}

TEST_F(ButtonTest, MouseClickReportsToTheParentAndClosesWithTheId) {
    Window* top = create_from_template(panel);
    ASSERT_NE(top, nullptr);
    Window* stop = by_id(top, ID_CANCEL);
    pump();
    commands.clear();

    // Press on Stop, slide off, release outside: no click.
    m.dev.mouse(MOUSE_LDOWN, 1, 8, 28);
    // Stop covers rows 7 to 9 and columns 24 to 33, so column 28 is on the button and column 40 is
    // off it, though still inside the window.
    m.dev.mouse(MOUSE_MOVED, 1, 8, 40);
    m.dev.mouse(MOUSE_LUP, 0, 8, 40);
    EXPECT_EQ(pump(), -1);
    EXPECT_TRUE(commands.empty());
    // The press alone moves the focus, and it stays moved even though the click was given up.
    EXPECT_EQ(get_focus(), stop);
    EXPECT_FALSE(stop->state & STATE_PRESSED);

    // Press and release on it: the parent hears of it with the button as
    // the window, and the close that window_handler posts ends a loop.
    m.dev.mouse(MOUSE_LDOWN, 1, 8, 28);
    m.dev.mouse(MOUSE_LUP, 0, 8, 28);
    // pump returns the id carried by the close, and -1 when there was none, as after the cancelled
    // click above.
    EXPECT_EQ(pump(), ID_CANCEL);
    EXPECT_EQ(commands, (std::vector<Command>{{stop, ID_CANCEL}}));
    close_window(top);
}

TEST_F(ButtonTest, SpaceActivatesTheFocusedButtonOtherKeysGoToTheDialog) {
    Window* top = create_from_template(panel);
    ASSERT_NE(top, nullptr);
    Window* go = by_id(top, 30);
    // The rest of the test depends on this: the first focus lands on Go, the first control of the
    // template, so the space bar is sent to it.
    ASSERT_EQ(get_focus(), go);
    pump();
    commands.clear();
    // The command is reported, but id 30 posts no close, so the result stays -1.
    EXPECT_EQ(press(KEY_SPACE), -1);
    EXPECT_EQ(commands, (std::vector<Command>{{go, 30}}));
    commands.clear();
    // Alt+M is the radio button's hot key: the dialog moves the focus there.
    EXPECT_EQ(press(0x3200), -1);
    EXPECT_EQ(get_focus(), by_id(top, 41));
    // The hot key does more than move the focus: the radio button reports a command of its own,
    // with its own id.
    EXPECT_EQ(commands, (std::vector<Command>{{by_id(top, 41), 41}}));
    close_window(top);
}

TEST_F(ButtonTest, RadioWithoutGroupClearsTheFirstCheckedUngroupedWindow) {
    Window* top = create_from_template(panel);
    ASSERT_NE(top, nullptr);
    Window* box = by_id(top, 40);
    Window* radio = by_id(top, 41);
    // The check box and the radio button both have group -1, so activating the radio button treats
    // the box as one of its fellows and clears it, although the box is of another class.
    set_checked(box, 1);
    send_message(box, MSG_PAINT, 0, 0, nullptr);
    press(0x3200);  // Alt+M
    EXPECT_TRUE(is_checked(radio));
    EXPECT_FALSE(is_checked(box));
    EXPECT_EQ(text(11, 12, 3), "[ ]");  // repainted at once
    close_window(top);
}

// set_checked shows the mark at once; enable_window only changes the bit.
TEST_F(ButtonTest, StateFunctions) {
    Window* top = create_from_template(panel);
    ASSERT_NE(top, nullptr);
    Window* box = by_id(top, 40);
    // The rectangle is read from the window, so the checks below do not depend on the template's
    // numbers.
    Rect r = get_screen_rect(box);
    EXPECT_EQ(is_enabled(box), 1);
    EXPECT_EQ(is_checked(box), 0);
    set_checked(box, 1);
    // is_checked returns the state bit itself, 4, and not 1. Callers should test for nonzero
    // rather than compare with 1.
    EXPECT_EQ(is_checked(box), 4);
    EXPECT_EQ(text(r.top, r.left, 3), "[X]");
    std::vector<uint8_t> before = snapshot();
    enable_window(box, 0);
    EXPECT_EQ(is_enabled(box), 0);
    // The cells are unchanged, so disabling does not repaint. A caller that wants the disabled
    // look on the screen has to have the control painted.
    EXPECT_EQ(snapshot(), before);
    // A disabled box can still be changed by the program, and the new mark is shown at once.
    set_checked(box, 0);
    EXPECT_EQ(text(r.top, r.left, 3), "[ ]");
    // Any nonzero value means enabled. 7 is 1 + 2 + 4, so if it were copied into the state, the
    // checked bit (4) would appear and the next check would fail; the last check catches the bit 2
    // in the same way.
    enable_window(box, 7);
    EXPECT_EQ(is_checked(box), 0);
    EXPECT_EQ(is_enabled(box), 1);
    EXPECT_EQ(box->state & ~(STATE_ENABLED | STATE_CHECKED), 0);
    close_window(top);
}

// One checked member a group: checked_radio finds it, set_checked moves it.
TEST_F(ButtonTest, RadioGroupHasOneChecked) {
    const WindowTemplate group[] = {
        {5, 10, 12, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
        {2, 2, 1, 12, "&Post", -1, CLASS_RADIOBUTTON, 41, 3, 0, FLAG_CHILD, 0, 0, nullptr},
        {3, 2, 1, 12, "&E-mail", -1, CLASS_RADIOBUTTON, 42, 3, 0, FLAG_CHILD, 0, 0, nullptr},
        {4, 2, 1, 12, "&Phone", -1, CLASS_RADIOBUTTON, 43, 4, 0, FLAG_CHILD, 0, 0, nullptr},
        {},
    };
    Window* top = create_from_template(group);
    ASSERT_NE(top, nullptr);
    Window* post = by_id(top, 41);
    Window* mail = by_id(top, 42);
    Window* phone = by_id(top, 43);
    // Nothing in the template marks a button as checked. Post is checked because it is the first
    // control to get the focus.
    EXPECT_EQ(checked_radio(top, 3), post) << "the first focus checks it";
    set_checked(phone, 1);
    // Post and E-mail share group 3, so checking E-mail clears Post and repaints both marks. Phone
    // is in group 4 and keeps the mark set just before.
    set_checked(mail, 1);
    EXPECT_EQ(checked_radio(top, 3), mail);
    EXPECT_EQ(is_checked(post), 0);
    EXPECT_EQ(checked_radio(top, 4), phone) << "another group keeps its own";
    Rect p = get_screen_rect(post), q = get_screen_rect(mail);
    EXPECT_EQ(text(p.top, p.left, 3), "( )");
    EXPECT_EQ(text(q.top, q.left, 3), "(\x07)");
    // The program may clear the checked member without choosing another. The group then has none,
    // and checked_radio returns null, which callers must allow for.
    set_checked(mail, 0);
    EXPECT_EQ(checked_radio(top, 3), nullptr);
    close_window(top);
}

}  // namespace

namespace {

// The edit box comes first and so gets the first focus, while OK carries the default flag. OK is
// therefore the home that the default look returns to.
const WindowTemplate with_edit[] = {
    {5, 10, 10, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
    {2, 2, 1, 20, "name", 20, CLASS_EDITBOX, 50, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {5, 4, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {5, 16, 3, 10, "Cancel", -1, CLASS_BUTTON, ID_CANCEL, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {},
};

TEST_F(ButtonTest, DefaultLookFollowsTheFocusAndGoesHomeFromAnEditBox) {
    Window* top = create_from_template(with_edit);
    ASSERT_NE(top, nullptr);
    pump();
    // focus and def are the ids expected to hold the focus and the default look after the key. The
    // rows build on each other, each starting where the one before ended, and key 0 checks the
    // starting state without a key press.
    struct Step {
        const char* name;
        uint16_t key;
        int16_t focus, def;
    } steps[] = {
        {"start in the edit box", 0, 50, ID_OK},
        {"Tab to OK", KEY_TAB, ID_OK, ID_OK},
        {"Tab to Cancel takes the default", KEY_TAB, ID_CANCEL, ID_CANCEL},
        {"Tab to the edit box gives it back", KEY_TAB, 50, ID_OK},
        {"Shift-Tab to Cancel takes it from OK", KEY_SHIFTTAB, ID_CANCEL, ID_CANCEL},
        {"Shift-Tab to OK", KEY_SHIFTTAB, ID_OK, ID_OK},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.key) press(s.key);
        ASSERT_NE(get_focus(), nullptr);
        EXPECT_EQ(get_focus()->idwin, s.focus);
        // Checking both buttons on every row proves that exactly one has the default look, not
        // merely that the expected one has it.
        for (int16_t id : {ID_OK, ID_CANCEL}) {
            Window* b = by_id(top, id);
            EXPECT_EQ((b->state & STATE_DEFAULT) != 0, id == s.def) << "button " << id;
            // Row 10 is the window's row 5 plus the button's row 5, and rectwin is relative to the
            // window, hence the 10 added to the column. 0xC9 is the double corner of a default
            // button and 0xDA the single one.
            EXPECT_EQ(ch(10, 10 + b->rectwin.left), id == s.def ? 0xC9 : 0xDA) << "frame of button " << id;
        }
    }
    close_window(top);
}

}  // namespace

namespace {

// A radio group starts with none checked; the focus coming in checks the
// button it lands on, and set_checked names the start.
TEST_F(ButtonTest, ARadioGroupStartsUncheckedUntilTheFocusOrTheProgramChecksOne) {
    // The second round makes the edit box inert and takes it out of the tab order, so the first
    // focus falls on Slow and checks it. In the first round the edit box takes the focus and the
    // group stays unchecked.
    for (bool radiofirst : {false, true}) {
        SCOPED_TRACE(radiofirst ? "the group first" : "an edit box first");
        const WindowTemplate t[] = {
            {3, 10, 10, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
            {2, 2, 1, 20, "", 20, CLASS_EDITBOX, 10, -1, 0,
             static_cast<uint16_t>(radiofirst ? FLAG_CHILD | FLAG_NOTAB | FLAG_INERT : FLAG_CHILD), 0, 0, nullptr},
            {4, 2, 1, 12, "&Slow", -1, CLASS_RADIOBUTTON, 21, 7, 0, FLAG_CHILD, 0, 0, nullptr},
            {5, 2, 1, 12, "&Fast", -1, CLASS_RADIOBUTTON, 22, 7, 0, FLAG_CHILD, 0, 0, nullptr},
            {},
        };
        Window* top = create_from_template(t);
        ASSERT_NE(top, nullptr);
        pump();
        EXPECT_EQ(checked_radio(top, 7), radiofirst ? by_id(top, 21) : nullptr);
        // From either start, none checked or Slow checked, the program's choice must leave Fast as
        // the only one checked.
        set_checked(by_id(top, 22), 1);
        EXPECT_EQ(checked_radio(top, 7), by_id(top, 22));
        EXPECT_FALSE(is_checked(by_id(top, 21)));
        close_window(top);
    }
}

}  // namespace
