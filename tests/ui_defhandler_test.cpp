// The default handler's press, tracking and release, focus and capture, the
// mouse hit test and hot-key letters.
#include <gtest/gtest.h>

#include <vector>

#include "screen/draw.h"
#include "tests/ui_fixture.h"

using namespace velm;

namespace {

// A dialog at rows 5-15, columns 10-50 with a text field (focused) and a
// button at relative row 2, columns 2-11 (screen row 7, columns 12-21).
struct Dialog : UiTest {
    Window* top = nullptr;
    Window* field = nullptr;
    Window* button = nullptr;
    Window* inert = nullptr;
    // The parent is made before its controls, which need it as an argument. Giving field the focus
    // is itself recorded, so the list is emptied last and each test sees only its own messages.
    void SetUp() override {
        UiTest::SetUp();
        top = make(nullptr, {5, 10, 15, 50}, 0, taking_handler, "Top");
        field = make(top, {1, 2, 1, 30}, FLAG_CHILD, recording_handler, "Field");
        button = make(top, {2, 2, 2, 11}, FLAG_CHILD, recording_handler, "Button");
        inert = make(top, {4, 2, 4, 30}, FLAG_CHILD | FLAG_INERT, recording_handler, "Inert");
        send_message(field, MSG_SETFOCUS, 0, 0, nullptr);
        received.clear();
    }
    // Gives one entry per paint, in order: the STATE_PRESSED bit as it stood when the paint
    // arrived, or 0. The list thus shows how the look of the button changed.
    std::vector<uint16_t> paints_of(const Window* w) const {
        std::vector<uint16_t> out;
        for (const Received& r : received)
            if (r.window == w && r.msg == MSG_PAINT) out.push_back(r.state & STATE_PRESSED);
        return out;
    }
    int clicks_of(const Window* w) const {
        int n = 0;
        for (const Received& r : received) n += r.window == w && r.msg == MSG_CLICK;
        return n;
    }
    // The time counts from the device clock at the moment of the call. Calls made before pump()
    // therefore share one starting point, and their dt values must rise to keep the events in
    // order.
    void mouse(int64_t dt, uint16_t cond, uint16_t buttons, int16_t row, int16_t col) {
        m.dev.mouse_at(m.dev.clock + dt, cond, buttons, row, col);
    }
};

constexpr uint16_t P = STATE_PRESSED;

TEST_F(Dialog, PressMoveOffMoveOnReleaseGivesOneClick) {
    mouse(10, COND_LDOWN, BUTTON_LEFT, 7, 15);
    mouse(20, COND_MOVED, BUTTON_LEFT, 7, 30);  // off the button
    mouse(30, COND_MOVED, BUTTON_LEFT, 7, 16);  // back on
    mouse(40, COND_LUP, 0, 7, 16);
    pump();
    // The press paints the button pressed, leaving it paints it released, coming back paints it
    // pressed again, and the release paints it released.
    EXPECT_EQ(paints_of(button), (std::vector<uint16_t>{P, 0, P, 0}));
    EXPECT_EQ(clicks_of(button), 1);
    EXPECT_EQ(get_focus(), button);
    EXPECT_EQ(get_capture(), nullptr);
    EXPECT_FALSE(field->state & STATE_FOCUS);
    // The click carries the release's arguments and travels on to the dialog.
    for (const Received& r : received)
        if (r.msg == MSG_CLICK) {
            EXPECT_EQ(point_row(r.lparam), 7);
            EXPECT_EQ(point_col(r.lparam), 16);
        }
    // The default handler does not take a click but hands it to the parent, so the dialog sees it
    // once as well.
    EXPECT_EQ(clicks_of(top), 1);
}

// Screen row 9 at column 15 lies over the inert control, yet the capture keeps sending the mouse
// to the button. The release then drops the capture but finds the point outside the button.
TEST_F(Dialog, ReleaseOffTheButtonGivesNoClick) {
    mouse(10, COND_LDOWN, BUTTON_LEFT, 7, 15);
    mouse(20, COND_MOVED, BUTTON_LEFT, 9, 15);
    mouse(30, COND_LUP, 0, 9, 15);
    pump();
    // The second 0 is the repaint on release, which comes even though the button already looked
    // released.
    EXPECT_EQ(paints_of(button), (std::vector<uint16_t>{P, 0, 0}));
    EXPECT_EQ(clicks_of(button), 0);
    EXPECT_EQ(get_capture(), nullptr);
}

TEST_F(Dialog, PressSequenceMovesTheFocus) {
    int32_t at = make_point(7, 15);
    send_message(button, MSG_LBUTTONDOWN, BUTTON_LEFT, at, nullptr);
    // The order is fixed: the press, the old focus window told, the new one told, then the old one
    // painted before the new one. In the two focus messages other names the partner in the change,
    // so a handler can see who gains or loses the focus.
    ASSERT_EQ(received.size(), 5u) << describe(received);
    EXPECT_EQ(received[0].window, button);  // the press itself
    EXPECT_EQ(received[1].window, field);
    EXPECT_EQ(received[1].msg, MSG_KILLFOCUS);
    EXPECT_EQ(received[1].other, button);
    EXPECT_EQ(received[2].window, button);
    EXPECT_EQ(received[2].msg, MSG_SETFOCUS);
    EXPECT_EQ(received[2].other, field);
    EXPECT_EQ(received[3].window, field);
    EXPECT_EQ(received[3].msg, MSG_PAINT);
    EXPECT_EQ(received[4].window, button);
    EXPECT_EQ(received[4].msg, MSG_PAINT);
    EXPECT_EQ(get_capture(), button);
    EXPECT_TRUE(button->state & STATE_PRESSED);

    // Pressing the focused window again: told both, naming itself, painted once.
    release_capture();
    received.clear();
    send_message(button, MSG_LBUTTONDOWN, BUTTON_LEFT, at, nullptr);
    // The old and the new focus window are the same here, so a single paint serves for both and
    // the count falls from five to four.
    ASSERT_EQ(received.size(), 4u) << describe(received);
    EXPECT_EQ(received[1].msg, MSG_KILLFOCUS);
    EXPECT_EQ(received[1].other, button);
    EXPECT_EQ(received[2].msg, MSG_SETFOCUS);
    EXPECT_EQ(received[2].other, button);
    EXPECT_EQ(received[3].msg, MSG_PAINT);
    EXPECT_EQ(get_focus(), button);
}

TEST_F(Dialog, PressWithoutAFocusWindowSkipsTheKill) {
    // Killing the focus without a partner leaves no window focused, so the press has nobody to
    // tell or repaint but the button itself.
    send_message(field, MSG_KILLFOCUS, 0, 0, nullptr);
    received.clear();
    send_message(button, MSG_LBUTTONDOWN, BUTTON_LEFT, make_point(7, 15), nullptr);
    EXPECT_EQ(messages_of(button), (std::vector<int16_t>{MSG_LBUTTONDOWN, MSG_SETFOCUS, MSG_PAINT}));
    EXPECT_TRUE(messages_of(field).empty());
}

TEST_F(Dialog, PressOnATopWindowChangesNothing) {
    // The default handler is called directly because top was made with taking_handler. It answers
    // 1, so the message counts as handled although focus, capture and state stay as they were.
    EXPECT_EQ(default_handler(top, MSG_LBUTTONDOWN, BUTTON_LEFT, make_point(6, 11), nullptr), 1);
    EXPECT_EQ(get_capture(), nullptr);
    EXPECT_EQ(get_focus(), field);
    EXPECT_FALSE(top->state & STATE_PRESSED);
}

TEST_F(Dialog, ReleaseWithoutCaptureRepaintsButGivesNoClick) {
    // The pressed bit is set by hand, without the press that would also have set the capture. The
    // release still clears the bit and repaints, while a click needs the capture too.
    button->state |= STATE_PRESSED;
    send_message(button, MSG_LBUTTONUP, 0, make_point(7, 15), nullptr);
    EXPECT_EQ(paints_of(button), std::vector<uint16_t>{0});
    EXPECT_EQ(event_pending(), 0);
}

// Tracking needs both the left button in wparam and the capture. The point lies off the button, so
// with both present the move would have painted it released. Each half of the test takes one of
// the two away.
TEST_F(Dialog, MovesWithoutTheLeftButtonOrCaptureChangeNothing) {
    send_message(button, MSG_LBUTTONDOWN, BUTTON_LEFT, make_point(7, 15), nullptr);
    received.clear();
    send_message(button, MSG_MOUSEMOVE, 0, make_point(12, 40), nullptr);  // button not held
    EXPECT_TRUE(paints_of(button).empty());
    release_capture();
    send_message(button, MSG_MOUSEMOVE, BUTTON_LEFT, make_point(12, 40), nullptr);  // no capture
    EXPECT_TRUE(paints_of(button).empty());
    EXPECT_TRUE(button->state & STATE_PRESSED);
}

TEST_F(Dialog, UnhandledMessagesTravelToTheParent) {
    // The message must arrive at the parent with its arguments unchanged, and the parent's answer
    // of 1 comes back through the button. The bare numbers show that a message the default handler
    // does not know goes up as well.
    for (int16_t msg : {MSG_TIMER, MSG_CLICK, MSG_KEY, MSG_COMMAND, MSG_RBUTTONDOWN, MSG_MBUTTONUP, int16_t{11},
                        int16_t{15}, int16_t{99}}) {
        received.clear();
        EXPECT_EQ(send_message(button, msg, 3, 4, field), 1) << msg_name(msg);
        ASSERT_EQ(received.size(), 2u) << msg_name(msg);
        EXPECT_EQ(received[1].window, top);
        EXPECT_EQ(received[1].msg, msg);
        EXPECT_EQ(received[1].wparam, 3);
        EXPECT_EQ(received[1].lparam, 4);
        EXPECT_EQ(received[1].other, field);
    }
    // Without a parent nothing takes it.
    Window* lone = make(nullptr, {0, 0, 0, 0}, 0);
    EXPECT_EQ(send_message(lone, MSG_TIMER, 0, 0, nullptr), 0);
    // Handled here, not passed on.
    for (int16_t msg : {MSG_CREATE, MSG_DESTROY, MSG_SETFOCUS, MSG_KILLFOCUS}) {
        received.clear();
        EXPECT_EQ(send_message(inert, msg, 0, 0, nullptr), 1);
        EXPECT_EQ(received.size(), 1u) << msg_name(msg);
    }
}

TEST_F(Dialog, PaintBlanksTheScreenRectangle) {
    button->attr = {0x1E, 0x2E, 0x3E, 0x4E};
    put_cells(7, 12, 'x', 0x07, 10);
    // The cell just right of the button must survive, which catches a fill that runs one column
    // too far.
    put_cells(7, 22, 'y', 0x07, 1);
    // A cell is two bytes, the character and then its attribute, and a row holds video_columns
    // cells.
    auto cell = [](int row, int col) { return video_buffer + 2 * (row * video_columns + col); };
    // The focus must be set before the paint, as the paint picks the attribute from the state at
    // that moment: slot 2, 0x3E.
    send_message(button, MSG_SETFOCUS, 0, 0, nullptr);
    send_message(button, MSG_PAINT, 0, 0, nullptr);
    for (int col = 12; col <= 21; ++col) {
        EXPECT_EQ(cell(7, col)[0], ' ') << col;
        EXPECT_EQ(cell(7, col)[1], 0x3E) << col << ": focus slot";
    }
    EXPECT_EQ(cell(7, 22)[0], 'y');
}

TEST_F(Dialog, WindowAtPoint) {
    Window* status = make(nullptr, {24, 0, 24, 79}, 0);
    Window* menu = make(nullptr, {0, 0, 0, 79}, 0);
    struct Case {
        const char* name;
        int16_t row, col;
        Window* want;
    };
    const Case cases[] = {
        {"focus control", 6, 12, field},
        {"another control", 7, 21, button},
        {"inert control: the dialog", 9, 15, top},
        {"dialog, no control", 14, 49, top},
        {"status bar", 24, 5, status},
        {"menu bar", 0, 5, menu},
        {"outside everything", 20, 5, nullptr},
    };
    // The two bars are found only through these pointers. Once they are cleared below, the same
    // point on the status bar gives no window, although that window still exists.
    ui.statusbar_window = status;
    ui.menubar_window = menu;
    for (const Case& c : cases)
        EXPECT_EQ(window_at_point(make_point(c.row, c.col)), c.want) << c.name;
    ui.statusbar_window = nullptr;
    ui.menubar_window = nullptr;
    EXPECT_EQ(window_at_point(make_point(24, 5)), nullptr);

    // The capture window gets every point.
    set_capture(inert);
    // The capture is looked at before any geometry, so even an inert window and points off the
    // screen give the captured window.
    for (const Case& c : cases) EXPECT_EQ(window_at_point(make_point(c.row, c.col)), inert) << c.name;
    EXPECT_EQ(window_at_point(make_point(-1, -1)), inert);
    EXPECT_EQ(window_at_point(make_point(200, 300)), inert);
    release_capture();

    // Focus on a top window: mouse messages go nowhere.
    send_message(field, MSG_KILLFOCUS, 0, 0, nullptr);
    send_message(top, MSG_SETFOCUS, 0, 0, nullptr);
    // The point lies on field, but the search for controls starts from a focused child. With the
    // focus on a top window, or on none, there is no dialog to search.
    EXPECT_EQ(window_at_point(make_point(6, 12)), nullptr);
    send_message(top, MSG_KILLFOCUS, 0, 0, nullptr);
    EXPECT_EQ(window_at_point(make_point(6, 12)), nullptr) << "no focus at all";
}

// The cache is trusted only while its window still has STATE_FOCUS. Otherwise the window list is
// searched from its head, and a hit goes into the cache, while a miss leaves the cache alone.
TEST_F(Dialog, FocusIsTheEarliestFocusedWindowUnlessCached) {
    EXPECT_EQ(get_focus(), field);
    EXPECT_EQ(focus_cache, field);
    button->state |= STATE_FOCUS;
    EXPECT_EQ(get_focus(), field) << "earlier in the list";
    focus_cache = button;
    EXPECT_EQ(get_focus(), button) << "the cache wins while it holds the focus";
    button->state &= static_cast<uint16_t>(~STATE_FOCUS);
    EXPECT_EQ(get_focus(), field);
    field->state &= static_cast<uint16_t>(~STATE_FOCUS);
    EXPECT_EQ(get_focus(), nullptr);
    EXPECT_EQ(focus_cache, field) << "keeps its old value";

    send_message(button, MSG_SETFOCUS, 0, 0, nullptr);
    EXPECT_EQ(get_focus(), button);
    destroy_windows(top);
    EXPECT_EQ(get_focus(), nullptr);
    // Destroying the window must also clear the cache, since the next get_focus would otherwise
    // read the state of a window that is gone.
    EXPECT_EQ(focus_cache, nullptr);
}

TEST(HotKeys, LetterAfterTheFirstSingleAmpersand) {
    auto hot = [](const char* text) {
        Window w{};
        // The cast is needed because text is not const. These are string literals, so hotkey_char
        // must not write through the pointer.
        w.text = const_cast<char*>(text);
        return hotkey_char(&w);
    };
    struct Case {
        const char* text;
        int8_t want;
    };
    // Two ampersands in a row stand for a plain one and are skipped as a pair, so in "&&&D" the
    // third one marks the D. An ampersand right before the end of the text marks nothing and gives
    // 0.
    const Case cases[] = {
        {"&Yes", 'y'},     {"&no", 'n'},         {"E&xit", 'x'},   {"A&&B", 0},    {"a&&b &c", 'c'},
        {"ends&", 0},      {"&&&D", 'd'},        {"plain", 0},     {"", 0},        {"&1st", '1'},
        {"&&", 0},         {"&A and &B", 'a'},   {"&&&", 0},
        // The characters either side of the capitals stay as they are.
        {"&@", '@'},       {"&[", '['},          {"&`", '`'},      {"&{", '{'},
    };
    for (const Case& c : cases) EXPECT_EQ(hot(c.text), c.want) << '"' << c.text << '"';
    // Every letter in either case gives the small letter.
    for (int i = 0; i < 26; ++i)
        for (char first : {'a', 'A'}) {
            const char label[] = {'&', static_cast<char>(first + i), 0};
            EXPECT_EQ(hot(label), 'a' + i) << '"' << label << '"';
        }
    Window none{};
    EXPECT_EQ(hotkey_char(&none), 0) << "null text";
    EXPECT_EQ(hotkey_char(nullptr), 0);
}

TEST_F(Dialog, FindHotkeyWindow) {
    Window* yes = make(top, {6, 2, 6, 8}, FLAG_CHILD, recording_handler, "&Yes");
    Window* no = make(top, {6, 12, 6, 18}, FLAG_CHILD, recording_handler, "&No");
    EXPECT_EQ(find_hotkey_window(nullptr, 'n'), no);
    EXPECT_EQ(find_hotkey_window(top, 'y'), yes);
    // The search follows the order in which the windows were made and does not wrap round. Since
    // yes comes before no, a search from no misses it, while a null start means the head of the
    // list.
    EXPECT_EQ(find_hotkey_window(no, 'y'), nullptr) << "searches from start on only";
    EXPECT_EQ(find_hotkey_window(nullptr, 'z'), nullptr);
    // 0 finds the first window without a hot key.
    EXPECT_EQ(find_hotkey_window(nullptr, 0), top);
}

}  // namespace
