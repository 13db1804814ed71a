// The framed window and its title bar: frame and shadow cells, a dialog's
// keyboard interface (Tab, Shift-Tab, arrows in and out of a group, space,
// Alt hot keys, Enter and Esc) and dragging by the title bar.
#include <cstring>

#include "screen/draw.h"
#include "tests/controls_fixture.h"

using namespace velm;

namespace {

using FrameTest = ControlsTest;

std::vector<int16_t> commands;
int16_t recording_window(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_COMMAND) commands.push_back(wparam);
    return window_handler(w, msg, wparam, lparam, other);
}

TEST_F(FrameTest, ShadowOfATenByFortyWindow) {
    std::vector<uint8_t> before = snapshot();
    auto was = [&](int row, int col) { return Cell{before[2 * (row * 80 + col)], before[2 * (row * 80 + col) + 1]}; };
    Window* w = create_window(nullptr, 8, 21, 17, 60, "", -1, CLASS_WINDOW, 1, -1, WS_SHADOW | FRAME_BLOCK, 0,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(send_message(w, MSG_PAINT, 0, 0, nullptr), 1);
    // Block frame on rows 8-16, columns 21-58, with its fixed shading.
    EXPECT_EQ(cell(8, 21), (Cell{0xDB, 0x0F}));
    EXPECT_EQ(cell(8, 40), (Cell{0xDF, 0x7F}));
    EXPECT_EQ(cell(8, 58), (Cell{0xDC, 0x78}));
    EXPECT_EQ(cell(12, 58), (Cell{0xDB, 0x08}));
    EXPECT_EQ(cell(16, 58), (Cell{0xDB, 0x08}));
    EXPECT_EQ(cell(16, 40), (Cell{0xDC, 0x78}));
    EXPECT_EQ(cell(16, 21), (Cell{0xDF, 0x7F}));
    EXPECT_EQ(cell(12, 21), (Cell{0xDB, 0x0F}));
    EXPECT_EQ(cell(12, 40), (Cell{' ', 0x70}));
    // The shadow darkens row 17 from column 23 to 60 and columns 59-60 of
    // rows 9-17, keeping the characters under it.
    for (int col = 0; col < 80; ++col) {
        bool dark = col >= 23 && col <= 60;
        EXPECT_EQ(cell(17, col), (Cell{was(17, col).ch, dark ? uint8_t{0x08} : was(17, col).attr})) << "col " << col;
    }
    for (int row = 0; row < 25; ++row)
        for (int col = 59; col <= 60; ++col) {
            bool dark = row >= 9 && row <= 17;
            EXPECT_EQ(cell(row, col), (Cell{was(row, col).ch, dark ? uint8_t{0x08} : was(row, col).attr}))
                << row << "," << col;
        }
    EXPECT_EQ(cell(18, 40), was(18, 40));
}

// Scan codes of the letter keys a to z of the US keyboard.
constexpr uint8_t letter_scans[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

TEST(AltLetter, ScanCodesOfTheLetterKeys) {
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(alt_letter(static_cast<uint16_t>(letter_scans[i] << 8)), 'a' + i) << "letter " << char('a' + i);
    struct Case {
        uint16_t key;
        char want;
    } cases[] = {
        {0x1E61, 0},   // plain a
        {0x1E01, 0},   // Ctrl+A has a character
        {0x3B00, 0},   // F1
        {0x4800, 0},   // Up
        {0x0F00, 0},   // Shift-Tab, the scan code below the first letter's
        {0x3300, 0},   // Alt+comma, the one above the last letter's
    };
    for (const Case& c : cases) EXPECT_EQ(alt_letter(c.key), c.want) << std::hex << c.key;
}

// A dialog with a check box, a group of three radio buttons, OK (the
// default) and Cancel; Alt+letter hot keys.
const WindowTemplate options_dialog[] = {
    {5, 10, 14, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, recording_window},
    {2, 2, 1, 20, "&Sound", -1, CLASS_CHECKBOX, 10, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {4, 2, 1, 20, "&Easy", -1, CLASS_RADIOBUTTON, 20, 3, 0, FLAG_CHILD, 0, 0, nullptr},
    {5, 2, 1, 20, "&Hard", -1, CLASS_RADIOBUTTON, 21, 3, 0, FLAG_CHILD, 0, 0, nullptr},
    {6, 2, 1, 20, "E&xpert", -1, CLASS_RADIOBUTTON, 22, 3, 0, FLAG_CHILD, 0, 0, nullptr},
    {9, 4, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {9, 16, 3, 10, "Cancel", -1, CLASS_BUTTON, ID_CANCEL, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {},
};

struct Step {
    const char* name;
    uint16_t key;
    int16_t focus;    // idwin of the focus window after the key
    int16_t radio;    // the checked radio button
    int16_t def;      // the button with the default look
    bool sound;       // the check box is checked
    int command;      // MSG_COMMAND reported, -1 for none
    int close;        // id of a MSG_CLOSE, -1 for none
};

TEST_F(FrameTest, DialogKeyboardInterface) {
    commands.clear();
    Window* top = create_from_template(options_dialog);
    ASSERT_NE(top, nullptr);
    Window* hard = by_id(top, 21);
    set_checked(hard, 1);
    send_message(hard, MSG_PAINT, 0, 0, nullptr);
    pump();

    const Step steps[] = {
        {"first focus", 0, 10, 21, ID_OK, false, -1, -1},
        {"Tab enters the group at its checked member", KEY_TAB, 21, 21, ID_OK, false, -1, -1},
        {"Down moves the focus and the mark", KEY_DOWN, 22, 22, ID_OK, false, -1, -1},
        {"Down wraps within the group", KEY_DOWN, 20, 20, ID_OK, false, -1, -1},
        {"Up wraps back", KEY_UP, 22, 22, ID_OK, false, -1, -1},
        {"Tab leaves the group", KEY_TAB, ID_OK, 22, ID_OK, false, -1, -1},
        {"Right outside a group acts as Tab", KEY_RIGHT, ID_CANCEL, 22, ID_CANCEL, false, -1, -1},
        {"Shift-Tab", KEY_SHIFTTAB, ID_OK, 22, ID_OK, false, -1, -1},
        {"Left outside a group acts as Shift-Tab", KEY_LEFT, 22, 22, ID_OK, false, -1, -1},
        {"Tab", KEY_TAB, ID_OK, 22, ID_OK, false, -1, -1},
        {"Tab to Cancel", KEY_TAB, ID_CANCEL, 22, ID_CANCEL, false, -1, -1},
        {"Tab wraps to the check box, the default goes home", KEY_TAB, 10, 22, ID_OK, false, -1, -1},
        {"Shift-Tab wraps to the last control", KEY_SHIFTTAB, ID_CANCEL, 22, ID_CANCEL, false, -1, -1},
        {"plain e is no hot key here", 0x1265, ID_CANCEL, 22, ID_CANCEL, false, -1, -1},
        {"Alt+E selects and clicks Easy", 0x1200, 20, 20, ID_OK, false, 20, -1},
        {"Alt+S toggles the check box", 0x1F00, 10, 20, ID_OK, true, 10, -1},
        {"space toggles it back", KEY_SPACE, 10, 20, ID_OK, false, 10, -1},
        {"Alt+X reaches the middle letter", 0x2D00, 22, 22, ID_OK, false, 22, -1},
        {"space on a radio button keeps it checked", KEY_SPACE, 22, 22, ID_OK, false, 22, -1},
        {"Enter clicks the default button", KEY_ENTER, 22, 22, ID_OK, false, ID_OK, ID_OK},
        {"Esc clicks Cancel", KEY_ESC, 22, 22, ID_OK, false, ID_CANCEL, ID_CANCEL},
    };
    const int16_t radios[] = {20, 21, 22};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        commands.clear();
        int closed = s.key ? press(s.key) : pump();
        Window* f = get_focus();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->idwin, s.focus);
        for (int16_t id : radios) {
            Window* r = by_id(top, id);
            bool on = id == s.radio;
            EXPECT_EQ(is_checked(r) != 0, on) << "radio " << id;
            int row = 5 + r->rectwin.top;
            EXPECT_EQ(ch(row, 13), on ? 0x07 : ' ') << "mark of radio " << id;
            // The focused control's label is drawn in slot 2 (column 18
            // holds no hot-key letter in any of the three labels).
            EXPECT_EQ(attr(row, 18), id == s.focus ? 0x7F : 0x70) << "label of radio " << id;
        }
        EXPECT_EQ(is_checked(by_id(top, 10)) != 0, s.sound);
        EXPECT_EQ(ch(7, 13), s.sound ? 'X' : ' ');
        for (int16_t id : {ID_OK, ID_CANCEL}) {
            Window* b = by_id(top, id);
            bool def = id == s.def;
            EXPECT_EQ((b->state & STATE_DEFAULT) != 0, def) << "button " << id;
            // Double frame for the default button, single otherwise.
            EXPECT_EQ(ch(14, 10 + b->rectwin.left), def ? 0xC9 : 0xDA) << "frame of button " << id;
        }
        std::vector<int16_t> want;
        if (s.command >= 0) want.push_back(static_cast<int16_t>(s.command));
        EXPECT_EQ(commands, want);
        EXPECT_EQ(closed, s.close);
    }
    close_window(top);
}

// Every letter, in both cases on the key and in the label, against a dialog
// that takes plain letters for hot keys (a message box's kind) and one that
// takes Alt+letter. The focus starts on a check box without a hot key.
TEST_F(FrameTest, HotKeysOfEveryLetter) {
    auto check = [&](const char* label, uint16_t style, uint16_t key, bool hit) {
        SCOPED_TRACE(testing::Message() << "label " << label << ", key " << std::hex << key
                                        << (style ? ", plain keys" : ", Alt keys"));
        const WindowTemplate t[] = {
            {5, 10, 8, 40, "", -1, CLASS_WINDOW, 100, -1, static_cast<uint16_t>(FRAME_SINGLE | style), 0, 0, 0,
             recording_window},
            {2, 2, 1, 20, "Stay", -1, CLASS_CHECKBOX, 10, -1, 0, FLAG_CHILD, 0, 0, nullptr},
            {4, 2, 1, 20, label, -1, CLASS_CHECKBOX, 11, -1, 0, FLAG_CHILD, 0, 0, nullptr},
            {},
        };
        Window* top = create_from_template(t);
        ASSERT_NE(top, nullptr);
        pump();
        ASSERT_EQ(get_focus(), by_id(top, 10));
        commands.clear();
        press(key);
        EXPECT_EQ(get_focus(), by_id(top, hit ? 11 : 10));
        EXPECT_EQ(commands, hit ? std::vector<int16_t>{11} : std::vector<int16_t>{});
        close_window(top);
    };
    enum Kind { SMALL, CAPITAL, ALT };
    for (int i = 0; i < 26; ++i)
        for (char first : {'a', 'A'})
            for (uint16_t style : {uint16_t{0}, WS_PLAINKEYS})
                for (Kind kind : {SMALL, CAPITAL, ALT}) {
                    const char label[] = {'&', static_cast<char>(first + i), 'o', 0};
                    uint16_t ch = kind == SMALL ? 'a' + i : kind == CAPITAL ? 'A' + i : 0;
                    bool hit = (style == WS_PLAINKEYS) == (kind != ALT);
                    check(label, style, static_cast<uint16_t>(letter_scans[i] << 8 | ch), hit);
                }
    // The characters either side of the capitals are plain hot keys as they are.
    check("&@", WS_PLAINKEYS, 0x0340, true);
    check("&[", WS_PLAINKEYS, 0x1A5B, true);
}

// Two labels and a check box mark the same letter: the hot key goes to the
// first that marks it from the focus on in the template's order (the focus
// itself first), from the top again past the last.
TEST_F(FrameTest, ALetterMarkedTwiceGoesToTheNextAfterTheFocus) {
    constexpr uint16_t LABEL = FLAG_CHILD | FLAG_NOTAB | FLAG_INERT;
    const WindowTemplate t[] = {
        {3, 10, 12, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
        {2, 2, 1, 6, "&Name:", -1, CLASS_STATICTEXT, -1, -1, 0, LABEL, 0, 0, nullptr},
        {2, 10, 1, 20, "", 20, CLASS_EDITBOX, 10, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {4, 2, 1, 6, "&Note:", -1, CLASS_STATICTEXT, -1, -1, 0, LABEL, 0, 0, nullptr},
        {4, 10, 1, 20, "", 20, CLASS_EDITBOX, 11, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {6, 10, 1, 20, "&Nudge", -1, CLASS_CHECKBOX, 12, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {8, 10, 1, 20, "&Other", -1, CLASS_CHECKBOX, 13, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {},
    };
    Window* top = create_from_template(t);
    ASSERT_NE(top, nullptr);
    pump();
    ASSERT_EQ(get_focus(), by_id(top, 10));
    const uint16_t alt_n = static_cast<uint16_t>(letter_scans['n' - 'a'] << 8);
    for (int16_t want : {11, 12}) {  // the second label's edit box, the check box
        press(alt_n);
        EXPECT_EQ(get_focus(), by_id(top, want));
    }
    EXPECT_TRUE(is_checked(by_id(top, 12)));
    press(alt_n);
    EXPECT_EQ(get_focus(), by_id(top, 12)) << "the focus itself marks it: it stays, clicked again";
    EXPECT_FALSE(is_checked(by_id(top, 12)));
    press(static_cast<uint16_t>(letter_scans['o' - 'a'] << 8));
    ASSERT_EQ(get_focus(), by_id(top, 13));
    press(alt_n);
    EXPECT_EQ(get_focus(), by_id(top, 10)) << "from the last control: round to the first label";
    press(alt_n);
    EXPECT_EQ(get_focus(), by_id(top, 11));
    close_window(top);
}

// Records what a button is told, then lets the button class act.
std::vector<int16_t> button_msgs;
int16_t recording_button(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    button_msgs.push_back(msg);
    return button_handler(w, msg, wparam, lparam, other);
}

const WindowTemplate one_button[] = {
    {8, 21, 10, 40, "", -1, CLASS_WINDOW, 100, -1, 0xC001, 0, 0, 0, nullptr},
    {1, 2, 1, 34, "Alone", -1, CLASS_TITLEBAR, 1002, -1, 1, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
    {3, 2, 1, 34, "text", -1, CLASS_STATICTEXT, -1, -1, 0xA000, 7, 0, 0, nullptr},
    {5, 13, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, recording_button},
    {},
};

TEST_F(FrameTest, TabWithNowhereToGoComesBackToTheFocus) {
    Window* top = create_from_template(one_button);
    ASSERT_NE(top, nullptr);
    Window* ok = by_id(top, ID_OK);
    for (uint16_t key : {KEY_TAB, KEY_SHIFTTAB, KEY_DOWN}) {
        SCOPED_TRACE(key);
        button_msgs.clear();
        press(key);
        // The key passes through the button on its way up to the dialog.
        EXPECT_EQ(button_msgs,
                  (std::vector<int16_t>{MSG_KEY, MSG_KILLFOCUS, MSG_SETFOCUS, MSG_PAINT, MSG_PAINT}));
        EXPECT_EQ(get_focus(), ok);
        EXPECT_TRUE(ok->state & STATE_DEFAULT);
    }
    close_window(top);
}

const WindowTemplate no_focusable[] = {
    {4, 4, 8, 30, "", -1, CLASS_WINDOW, 100, -1, FRAME_DOUBLE, 0, 0, 0, nullptr},
    {2, 2, 1, 20, "&Label", -1, CLASS_STATICTEXT, -1, -1, 0, 7, 0, 0, nullptr},
    {4, 2, 3, 10, "Cancel", -1, CLASS_BUTTON, ID_CANCEL, -1, 0, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
    {},
};

TEST_F(FrameTest, KeysOnATopWindowWithTheFocus) {
    Window* top = create_from_template(no_focusable);
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(get_focus(), top);
    std::vector<uint8_t> before = snapshot();
    for (uint16_t key : {KEY_TAB, KEY_SHIFTTAB, KEY_DOWN, KEY_UP, uint16_t{0x2600}, KEY_ENTER}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(press(key), -1);
        EXPECT_EQ(get_focus(), top);
        EXPECT_EQ(snapshot(), before);
    }
    // Esc still finds the Cancel button, though it cannot take the focus.
    EXPECT_EQ(press(KEY_ESC), ID_CANCEL);
    close_window(top);
}

TEST_F(FrameTest, TitleLongerThanItsBarIsCentredOverIt) {
    const WindowTemplate t[] = {
        {5, 10, 6, 20, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
        {1, 2, 1, 10, "A long caption", -1, CLASS_TITLEBAR, 1002, -1, 1, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
        {3, 2, 1, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {},
    };
    Window* top = create_from_template(t);
    ASSERT_NE(top, nullptr);
    // 14 bytes on a 10-cell bar: two columns out on each side.
    EXPECT_EQ(text(6, 10, 14), "A long caption");
    EXPECT_EQ(attr(6, 10), 0x1F);
    EXPECT_EQ(attr(6, 23), 0x1F);
    close_window(top);
}

const WindowTemplate draggable[] = {
    {8, 21, 10, 40, "", -1, CLASS_WINDOW, 100, -1, 0x4001, 0, 0, 0, nullptr},
    {1, 2, 1, 34, "Drag me", -1, CLASS_TITLEBAR, 1002, -1, 1, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
    {5, 13, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {},
};

bool on_border(const Rect& r, int row, int col) {
    bool rows = row >= r.top && row <= r.bottom, cols = col >= r.left && col <= r.right;
    return rows && cols && (row == r.top || row == r.bottom || col == r.left || col == r.right);
}

struct DragCase {
    const char* name;
    int row, col;  // where the button is released (pressed at 9, 30)
    Rect want;     // the window's rectangle afterwards
};

TEST_F(FrameTest, TitleBarDrag) {
    const DragCase cases[] = {
        {"released in place", 9, 30, {8, 21, 17, 60}},
        {"a little down and right", 11, 35, {10, 26, 19, 65}},
        {"beyond the right edge", 9, 70, {8, 40, 17, 79}},
        {"beyond the top-left corner", 0, 0, {0, 0, 9, 39}},
        {"beyond the bottom edge", 24, 30, {15, 21, 24, 60}},
    };
    std::vector<uint8_t> desktop = snapshot();
    auto was = [&](const std::vector<uint8_t>& s, int row, int col) {
        return Cell{s[2 * (row * 80 + col)], s[2 * (row * 80 + col) + 1]};
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        Window* top = create_from_template(draggable);
        ASSERT_NE(top, nullptr);
        std::vector<uint8_t> shown = snapshot();

        m.dev.mouse(MOUSE_LDOWN, 1, 9, 30);
        pump();
        // The outline of the window in its place, inverted.
        EXPECT_EQ(attr(8, 21), uint8_t(~was(shown, 8, 21).attr));
        EXPECT_EQ(attr(12, 60), uint8_t(~was(shown, 12, 60).attr));
        EXPECT_EQ(attr(12, 40), was(shown, 12, 40).attr);
        Window* bar = by_id(top, 1002);
        EXPECT_EQ(get_capture(), bar);
        EXPECT_EQ(get_focus(), bar);

        if (c.row != 9 || c.col != 30) {
            m.dev.mouse(MOUSE_MOVED, 1, static_cast<int16_t>(c.row), static_cast<int16_t>(c.col));
            pump();
            // One outline only: the old one is gone, the new one is clamped.
            if (!on_border(c.want, 8, 21)) {
                EXPECT_EQ(attr(8, 21), was(shown, 8, 21).attr);
            }
            EXPECT_EQ(attr(c.want.top, c.want.left), uint8_t(~was(shown, c.want.top, c.want.left).attr));
            EXPECT_EQ(attr(c.want.bottom, c.want.right), uint8_t(~was(shown, c.want.bottom, c.want.right).attr));
        }
        m.dev.mouse(MOUSE_LUP, 0, static_cast<int16_t>(c.row), static_cast<int16_t>(c.col));
        pump();
        EXPECT_EQ(get_capture(), nullptr);
        EXPECT_FALSE(bar->state & STATE_PRESSED);
        EXPECT_TRUE(equal_rect(top->rectwin, c.want))
            << top->rectwin.top << "," << top->rectwin.left << "," << top->rectwin.bottom << "," << top->rectwin.right;
        EXPECT_EQ(cell(c.want.top, c.want.left), (Cell{0xDB, 0x0F}));
        EXPECT_EQ(attr(c.want.bottom, c.want.right), 0x08);  // shadow corner
        EXPECT_EQ(text(c.want.top + 1, c.want.left + 15, 7), "Drag me");
        // Everything outside the window is the desktop again: no outline is
        // left and the old place is restored.
        for (int row = 0; row < 25; ++row)
            for (int col = 0; col < 80; ++col) {
                bool inside = row >= c.want.top && row <= c.want.bottom && col >= c.want.left && col <= c.want.right;
                if (!inside) {
                    ASSERT_EQ(cell(row, col), was(desktop, row, col)) << row << "," << col;
                }
            }
        if (c.row == 9 && c.col == 30) {
            // Redrawn in place; only the button's label changed colour, as
            // the title bar took the focus from it.
            for (int row = 8; row <= 17; ++row)
                for (int col = 21; col <= 60; ++col)
                    if (row < 13 || row > 15) {
                        ASSERT_EQ(cell(row, col), was(shown, row, col)) << row << "," << col;
                    }
        }
        // The save-under moved with the window: closing restores the desktop.
        close_window(top);
        EXPECT_EQ(snapshot(), desktop);
    }
}

}  // namespace

namespace {

// Closing the window while its title bar is dragged (Enter with the button
// still held) takes the outline, which reaches past the window, away too.
TEST_F(FrameTest, ClosingDuringADragLeavesNoOutline) {
    std::vector<uint8_t> desktop = snapshot();
    Window* top = create_from_template(draggable);
    ASSERT_NE(top, nullptr);
    m.dev.mouse(MOUSE_LDOWN, 1, 9, 30);
    m.dev.mouse(MOUSE_MOVED, 1, 14, 50);
    pump();
    ASSERT_NE(get_capture(), nullptr);
    EXPECT_EQ(press(KEY_ENTER), ID_OK);
    EXPECT_EQ(get_capture(), nullptr);
    EXPECT_TRUE(equal_rect(top->rectwin, Rect{8, 21, 17, 60}));  // the drag was cancelled
    close_window(top);
    EXPECT_EQ(snapshot(), desktop);
    // The release that comes later finds no drag to end.
    m.dev.mouse(MOUSE_LUP, 0, 14, 50);
    pump();
    EXPECT_EQ(snapshot(), desktop);
}

}  // namespace
