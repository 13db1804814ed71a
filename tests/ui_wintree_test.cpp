// Creating windows and templates, the window list, destruction, the
// searches and the text setters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen/draw.h"
#include "tests/ui_fixture.h"
#include "ui/alloc.h"
#include "ui/controls/controls.h"

using namespace velm;

namespace {

// Checks how windows are created, linked, searched, painted and destroyed. Parents and controls
// share one doubly linked list in order of creation, and nearly all that is tested here walks it
// from some window on. Tests build windows with make, create_window or create_from_template;
// recording_handler logs their messages in received, which a test clears just before the step it
// wants to see. ui_alloc_budget limits the allocations that may succeed and has to go back to -1
// after use.
struct WinTree : UiTest {};

// The pointers are a snapshot in list order; after a destroy those of the windows that went must
// not be followed. Only next is used, so the prev links need checks of their own.
std::vector<Window*> list_of_windows() {
    std::vector<Window*> out;
    for (Window* w = ui.window_list; w; w = w->next) out.push_back(w);
    return out;
}

TEST_F(WinTree, CreateWindowTextSizes) {
    // textsize is the number of characters asked for, with -1 for the text's own length; wantsize
    // is the buffer kept in the window, one more for the ending zero.
    struct Case {
        const char* text;
        int16_t textsize;
        const char* want;
        int16_t wantsize;
    };
    const Case cases[] = {
        {nullptr, -1, "", 1},          // one byte holding an empty text
        {"abcdefgh", 5, "abcde", 6},   // cut to the size asked for
        {"abc", -1, "abc", 4},         // the text's own length
        {"abc", 10, "abc", 11},
        {"", 0, "", 1},
        {nullptr, 4, "", 5},
        {"abcdef", 0, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " size " + std::to_string(c.textsize));
        Window* w = create_window(nullptr, 1, 2, 3, 4, c.text, c.textsize, CLASS_TEST, 7, -1, 0, 0, nullptr, nullptr,
                                  recording_handler);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->text, c.want);
        EXPECT_EQ(w->textsize, c.wantsize);
        // The whole buffer is checked, not just the string: "abc" with size 10 must have zeros in
        // bytes 3 to 10.
        for (int i = 0; i < w->textsize; ++i) EXPECT_EQ(w->text[i], i < (int)std::strlen(c.want) ? c.want[i] : 0);
        destroy_windows(w);
    }
}

Window* created_list_tail = nullptr;
// Looks for the end of the list while create_window is still running, then passes the message on
// to be recorded. A window linked only after MSG_CREATE would leave another window, or null, in
// created_list_tail.
int16_t tail_checking_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_CREATE) created_list_tail = walk_windows(ui.window_list, is_last_window, nullptr);
    return recording_handler(w, msg, wparam, lparam, other);
}

TEST_F(WinTree, CreateWindowFillsTheRecord) {
    Window* parent = make(nullptr, {0, 0, 24, 79}, 0);
    const uint16_t attrs[4] = {0x11, 0x22, 0x33, 0x44};
    // Drops the parent's own MSG_CREATE.
    received.clear();
    Window* w = create_window(parent, 2, 3, 4, 10, "Hi", -1, CLASS_TEST, 9, 3, 0x1234, FLAG_CHILD, attrs, nullptr,
                              tail_checking_handler);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parent, parent);
    // The list is flat, so the window made just before is prev, whether or not it is the parent.
    EXPECT_EQ(w->prev, parent);
    EXPECT_EQ(w->next, nullptr);
    EXPECT_EQ(w->child, nullptr);
    EXPECT_TRUE(equal_rect(w->rectwin, Rect{2, 3, 4, 10}));
    // The client rectangle starts at 0, 0 and is relative to the window: 4 - 2 = 2 rows down and
    // 10 - 3 = 7 columns across.
    EXPECT_TRUE(equal_rect(w->rectclient, Rect{0, 0, 2, 7}));
    EXPECT_EQ(w->idclass, CLASS_TEST);
    EXPECT_EQ(w->idwin, 9);
    EXPECT_EQ(w->idgroup, 3);
    EXPECT_EQ(w->style, 0x1234);
    EXPECT_EQ(w->state, STATE_ENABLED);
    EXPECT_EQ(w->flags, FLAG_CHILD);
    EXPECT_EQ(w->attr, (std::array<uint16_t, 4>{0x11, 0x22, 0x33, 0x44}));
    // No second set of colours was passed, so the defaults stand here, while attr took the
    // caller's four.
    EXPECT_EQ(w->altattr, (std::array<uint16_t, 4>{0x70, 0x07, 0x70, 0x78}));
    EXPECT_EQ(w->saveunder, nullptr);
    // MSG_CREATE, sent once, already finds the window at the end of the list.
    EXPECT_EQ(messages_of(w), std::vector<int16_t>{MSG_CREATE});
    EXPECT_EQ(created_list_tail, w);
}

TEST_F(WinTree, HandlerDefaultsToTheClassHandler) {
    struct Case {
        uint16_t idclass;
        MsgHandler want;
    };
    // A null handler means the class's own. CLASS_USER and the unknown class 300 both end at
    // null_handler, so a program that uses them has to bring a handler.
    const Case cases[] = {
        {CLASS_NULL, null_handler},       {CLASS_STATICTEXT, statictext_handler},
        {CLASS_SCROLLBAR, scrollbar_handler}, {CLASS_USER, null_handler},
        {300, null_handler},
    };
    for (const Case& c : cases) {
        Window* w = create_window(nullptr, 0, 0, 0, 0, "", -1, c.idclass, -1, -1, 0, 0, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->msghandler, c.want) << class_name(c.idclass);
        EXPECT_EQ(w->attr, (std::array<uint16_t, 4>{class_scheme(c.idclass)[0], class_scheme(c.idclass)[1],
                                                    class_scheme(c.idclass)[2], class_scheme(c.idclass)[3]}));
        destroy_windows(w);
    }
}

TEST_F(WinTree, OutOfMemoryLeavesNothingBehind) {
    Window* first = make(nullptr, {0, 0, 5, 5}, 0);
    // A window takes two allocations, the record first and then the text. With a budget of 1 the
    // record exists when the text fails, and it must be given up without being linked or told
    // anything.
    for (int32_t budget : {0, 1}) {  // no record; a record but no text buffer
        received.clear();
        ui_alloc_budget = budget;
        Window* w = make(nullptr, {0, 0, 1, 1}, 0);
        // Lifted at once, so that the limit covers this one creation only.
        ui_alloc_budget = -1;
        EXPECT_EQ(w, nullptr) << "budget " << budget;
        EXPECT_EQ(list_of_windows(), std::vector<Window*>{first});
        EXPECT_TRUE(received.empty()) << describe(received);
    }
}

// A dialog: a top window with a title (no tab), an inert text, two
// controls and a control without tab.
const WindowTemplate dialog[] = {
    {5, 10, 10, 40, "Dialog", -1, CLASS_TEST, 100, -1, 0, 0, 0, 0, recording_handler},
    {0, 0, 1, 40, "Title", -1, CLASS_TEST, 101, -1, 0, FLAG_CHILD | FLAG_NOTAB, 0, 0, recording_handler},
    {2, 2, 1, 20, "Text", -1, CLASS_TEST, 102, -1, 0, FLAG_CHILD | FLAG_NOTAB | FLAG_INERT, 0, 0, recording_handler},
    {4, 2, 1, 10, "&One", -1, CLASS_TEST, 103, -1, 0, FLAG_CHILD, 0x44332211, 0, recording_handler},
    {6, 2, 1, 10, "&Two", -1, CLASS_TEST, 104, -1, 0, FLAG_CHILD, 0, 0x08070605, recording_handler},
    {8, 2, 1, 10, "Skip", -1, CLASS_TEST, 105, -1, 0, FLAG_CHILD | FLAG_NOTAB, 0, 0, recording_handler},
    {},
};

TEST_F(WinTree, TemplateCreatesSetsFocusInitsAndPaints) {
    // Something on the screen for the save-under to keep.
    put_cells(7, 12, 'x', 0x1E, 5);
    // The dialog is 10 rows by 40 columns at two bytes a cell, 800 bytes in all.
    std::vector<uint8_t> under(10 * 40 * 2);
    // Templates give a height and a width, rectangles an inclusive end: 10 rows from row 5 end at
    // 14, and 40 columns from column 10 end at 49.
    save_rect(Rect{5, 10, 14, 49}, under.data());

    Window* top = create_from_template(dialog);
    ASSERT_NE(top, nullptr);
    std::vector<Window*> ws = list_of_windows();
    // The zeroed entry ends the template and makes no window, which leaves six.
    ASSERT_EQ(ws.size(), 6u);
    EXPECT_EQ(ws[0], top);
    EXPECT_TRUE(equal_rect(top->rectwin, Rect{5, 10, 14, 49}));
    for (size_t i = 1; i < ws.size(); ++i) {
        EXPECT_EQ(ws[i]->parent, top);
        EXPECT_EQ(ws[i]->idwin, 100 + static_cast<int>(i));
    }
    Window* one = ws[3];
    Window* two = ws[4];
    // A template packs four colours into one number, lowest byte first: 0x44332211 gives 0x11,
    // 0x22, 0x33, 0x44. A zero stands for the default colours, as in altattr on the next line.
    EXPECT_EQ(one->attr, (std::array<uint16_t, 4>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(one->altattr, (std::array<uint16_t, 4>{0x70, 0x07, 0x70, 0x78}));
    EXPECT_EQ(two->attr, (std::array<uint16_t, 4>{0x70, 0x07, 0x70, 0x78}));
    EXPECT_EQ(two->altattr, (std::array<uint16_t, 4>{0x05, 0x06, 0x07, 0x08}));

    // The screen under the top window as it was before anything was drawn.
    ASSERT_NE(top->saveunder, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(top->saveunder, top->saveunder + under.size()), under);

    // Creation sends only MSG_CREATE; then the first control without
    // NOTAB or INERT gets the focus, the top its MSG_INITDIALOG, and every
    // window is painted in list order.
    std::vector<Received> after;
    for (const Received& r : received)
        if (r.msg != MSG_CREATE) after.push_back(r);
    // One MSG_SETFOCUS, one MSG_INITDIALOG and a MSG_PAINT for each of the six windows.
    ASSERT_EQ(after.size(), 8u) << describe(after);
    EXPECT_EQ(after[0].window, one);
    EXPECT_EQ(after[0].msg, MSG_SETFOCUS);
    // No window had the focus before, so there is none to name as the other one.
    EXPECT_EQ(after[0].other, nullptr);
    EXPECT_EQ(after[1].window, top);
    EXPECT_EQ(after[1].msg, MSG_INITDIALOG);
    for (size_t i = 0; i < ws.size(); ++i) {
        EXPECT_EQ(after[2 + i].window, ws[i]);
        EXPECT_EQ(after[2 + i].msg, MSG_PAINT);
    }
    EXPECT_EQ(get_focus(), one);
    close_window(top);
    EXPECT_EQ(ui.window_list, nullptr);
}

TEST_F(WinTree, TemplateWithoutFocusableControlsFocusesTheTop) {
    // Either flag alone keeps a control from the first focus: one here has only NOTAB, the other
    // only INERT. The focus then falls to the top window.
    const WindowTemplate t[] = {
        {5, 10, 10, 40, "", -1, CLASS_TEST, 1, -1, 0, 0, 0, 0, recording_handler},
        {1, 1, 1, 5, "", -1, CLASS_TEST, 2, -1, 0, FLAG_CHILD | FLAG_NOTAB, 0, 0, recording_handler},
        {2, 1, 1, 5, "", -1, CLASS_TEST, 3, -1, 0, FLAG_CHILD | FLAG_INERT, 0, 0, recording_handler},
        {},
    };
    Window* top = create_from_template(t);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(get_focus(), top);
    EXPECT_TRUE(top->state & STATE_FOCUS);
    close_window(top);
}

TEST_F(WinTree, SecondEntryWithoutChildFlagBecomesTheParentOfTheRest) {
    // The third entry lacks FLAG_CHILD, so it turns into the parent for the entries after it,
    // while its own parent is the first window.
    const WindowTemplate t[] = {
        {2, 2, 20, 60, "", -1, CLASS_TEST, 1, -1, 0, 0, 0, 0, recording_handler},
        {1, 1, 1, 5, "", -1, CLASS_TEST, 2, -1, 0, FLAG_CHILD, 0, 0, recording_handler},
        {5, 5, 10, 30, "", -1, CLASS_TEST, 3, -1, 0, 0, 0, 0, recording_handler},
        {1, 1, 1, 5, "", -1, CLASS_TEST, 4, -1, 0, FLAG_CHILD, 0, 0, recording_handler},
        {2, 1, 1, 5, "", -1, CLASS_TEST, 5, -1, 0, FLAG_CHILD, 0, 0, recording_handler},
        {},
    };
    Window* got = create_from_template(t);
    std::vector<Window*> ws = list_of_windows();
    ASSERT_EQ(ws.size(), 5u);
    EXPECT_EQ(got, ws[2]);
    EXPECT_EQ(ws[0]->parent, nullptr);
    EXPECT_EQ(ws[1]->parent, ws[0]);
    EXPECT_EQ(ws[2]->parent, ws[0]);
    EXPECT_EQ(ws[3]->parent, ws[2]);
    EXPECT_EQ(ws[4]->parent, ws[2]);
    // The returned window is the one that was set up as the dialog.
    EXPECT_NE(got->saveunder, nullptr);
    EXPECT_EQ(get_focus(), ws[3]);
    // Painting starts at the returned window; the first one only sees the
    // MSG_INITDIALOG that travels up to it.
    EXPECT_EQ(messages_of(ws[0]), (std::vector<int16_t>{MSG_CREATE, MSG_INITDIALOG}));
    // Its own control ws[3] took the focus, so there is no MSG_SETFOCUS here.
    EXPECT_EQ(messages_of(ws[2]), (std::vector<int16_t>{MSG_CREATE, MSG_INITDIALOG, MSG_PAINT}));
    // The inner dialog goes first, while both pointers are still good, since it is itself a child
    // of ws[0].
    close_window(got);
    close_window(ws[0]);
}

TEST_F(WinTree, TemplateWithoutTopWindowPaintsEverythingAndReturnsNull) {
    Window* earlier = make(nullptr, {0, 0, 24, 79}, 0);
    // A control with no top window before it: nothing can be set up as the dialog, so null comes
    // back although a window was made. Null alone therefore does not mean that nothing was
    // created.
    const WindowTemplate t[] = {
        {1, 1, 1, 5, "", -1, CLASS_TEST, 2, -1, 0, FLAG_CHILD, 0, 0, recording_handler},
        {},
    };
    received.clear();
    EXPECT_EQ(create_from_template(t), nullptr);
    ASSERT_EQ(list_of_windows().size(), 2u);
    EXPECT_EQ(messages_of(earlier), std::vector<int16_t>{MSG_PAINT});
    EXPECT_EQ(messages_of(earlier->next), (std::vector<int16_t>{MSG_CREATE, MSG_PAINT}));

    // The ending entry comes first, so no window is made, yet the existing ones are still painted.
    const WindowTemplate empty[] = {{}};
    received.clear();
    EXPECT_EQ(create_from_template(empty), nullptr);
    EXPECT_EQ(messages_of(earlier), std::vector<int16_t>{MSG_PAINT});
}

TEST_F(WinTree, TemplateOutOfMemoryKeepsTheEarlierWindowsUnpainted) {
    // The third window gets its record as the fifth allocation and fails on its text, the sixth.
    ui_alloc_budget = 5;  // record and text of two windows, then the third record
    Window* top = create_from_template(dialog);
    ui_alloc_budget = -1;
    EXPECT_EQ(top, nullptr);
    // The two finished windows stay in the list though the call returned null, so the caller has
    // to remove them.
    ASSERT_EQ(list_of_windows().size(), 2u);
    // A failed template stops before the focus, MSG_INITDIALOG and painting.
    for (const Received& r : received) EXPECT_EQ(r.msg, MSG_CREATE) << describe(received);
    destroy_windows(ui.window_list);
}

TEST_F(WinTree, CloseWindowPutsTheScreenBack) {
    Window* back = make(nullptr, {0, 0, 24, 79}, 0, background_handler);
    paint_windows(nullptr);
    // The whole page, 80 x 25 cells of two bytes, so a stray change outside the dialog would show
    // too.
    std::vector<uint8_t> before(video_buffer, video_buffer + 2 * 80 * 25);
    Window* top = create_from_template(dialog);
    ASSERT_NE(top, nullptr);
    // Dirties exactly the dialog's rectangle. An equal page after closing then proves that the
    // saved cells were written back.
    fill_rect(0, 0x4F, 5, 10, 14, 49);  // the dialog draws itself
    received.clear();
    close_window(top);
    EXPECT_EQ(std::vector<uint8_t>(video_buffer, video_buffer + 2 * 80 * 25), before);
    EXPECT_EQ(list_of_windows(), std::vector<Window*>{back});
    EXPECT_TRUE(messages_of(back).empty()) << "restored, not repainted";
    uint8_t row = 0, col = 0;
    bios_get_cursor(static_cast<uint8_t>(video_page), &row, &col);
    // Rows run from 0 to 24, so row 25 is one past the last and the cursor is out of sight.
    EXPECT_EQ(row, 25) << "cursor parked below the screen";
}

TEST_F(WinTree, CloseWindowWithoutSaveUnderRepaintsTheRest) {
    Window* back = make(nullptr, {0, 0, 24, 79}, 0);
    // Six windows use two allocations each, which makes 12. The save-under is asked for after them
    // and is the thirteenth, so it alone fails.
    ui_alloc_budget = 12;  // the six windows of the dialog, not the save-under
    Window* top = create_from_template(dialog);
    ui_alloc_budget = -1;
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->saveunder, nullptr);
    EXPECT_EQ(get_focus(), top->next->next->next) << "the dialog works without it";
    received.clear();
    close_window(top);
    EXPECT_EQ(list_of_windows(), std::vector<Window*>{back});
    // With no saved cells to put back, closing has to paint the windows that remain, each of them
    // once.
    EXPECT_EQ(messages_of(back), std::vector<int16_t>{MSG_PAINT});
}

TEST_F(WinTree, DestroyWindowsFromTheMiddleOrTheHead) {
    Window* a = make(nullptr, {0, 0, 24, 79}, 0);
    Window* b = make(nullptr, {1, 1, 5, 5}, 0);
    Window* c = make(b, {1, 1, 1, 1}, FLAG_CHILD);
    Window* d = make(b, {2, 1, 2, 1}, FLAG_CHILD);
    // The bit is set directly, with no message sent, and get_focus has to find the window by it.
    c->state |= STATE_FOCUS;
    EXPECT_EQ(get_focus(), c);
    set_capture(d);
    received.clear();

    // Takes b and everything after it in the list, not only b's controls.
    destroy_windows(b);
    EXPECT_EQ(list_of_windows(), std::vector<Window*>{a});
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(a->prev, nullptr);
    EXPECT_EQ(get_capture(), nullptr);
    // A cached pointer left behind would let get_focus hand out a destroyed window, so the cache
    // must be cleared as well as the list.
    EXPECT_EQ(focus_cache, nullptr);
    EXPECT_EQ(get_focus(), nullptr) << "no destroyed window keeps the focus";
    ASSERT_EQ(received.size(), 3u) << describe(received);
    for (const Received& r : received) EXPECT_EQ(r.msg, MSG_DESTROY);
    EXPECT_EQ(received[0].window, b);  // list order
    EXPECT_EQ(received[2].window, d);
    EXPECT_EQ(ui_check_invariants(), nullptr);

    // A new top window behind a, not related to it. Destroying from a on must take it along, which
    // leaves the list empty.
    make(nullptr, {0, 0, 0, 0}, 0);
    destroy_windows(a);
    EXPECT_EQ(ui.window_list, nullptr);
}

// While MSG_DESTROY goes round, every window being destroyed is still alive
// and listed: a handler may search the list and look at its parent (run
// under the sanitizers, a freed parent shows at once).
int16_t searching_on_destroy(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    // Runs for each window in turn, so links, focus search and parents must hold up at every point
    // of the round. Records may be unlinked and freed only after the last window has been told.
    if (msg == MSG_DESTROY) {
        const char* broken = ui_check_invariants();
        EXPECT_EQ(broken, nullptr) << broken;
        bool found = false;
        for (Window* x = ui.window_list; x; x = x->next) found = found || x == w;
        EXPECT_TRUE(found) << "still listed while it is told";
        // Called for the search alone; it has to get through the list even now.
        get_focus();
        if (w->parent) {
            // Finds the window through its parent, so controls of one parent need different ids
            // here.
            EXPECT_EQ(find_window_by_id(w->parent, w->idwin), w);
        }
    }
    return default_handler(w, msg, wparam, lparam, other);
}

TEST_F(WinTree, DestroyHandlersSeeAConsistentList) {
    Window* top = make(nullptr, {1, 1, 5, 5}, 0, searching_on_destroy);
    make(top, {1, 1, 1, 1}, FLAG_CHILD, searching_on_destroy, "", 1);
    make(top, {2, 1, 2, 1}, FLAG_CHILD, searching_on_destroy, "", 2);
    // Null starts at the head, which means every window.
    destroy_windows(nullptr);
    EXPECT_EQ(ui.window_list, nullptr);
}

TEST_F(WinTree, ListLinking) {
    // Plain records outside ui.window_list: the link functions work on the head they are given and
    // return the new one, which the caller has to store.
    Window a{}, b{}, c{}, d{};
    Window* head = append_window(nullptr, &a);
    EXPECT_EQ(head, &a);
    head = append_window(head, &b);
    head = append_window(head, &c);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(c.prev, &b);
    EXPECT_EQ(c.next, nullptr);
    EXPECT_EQ(walk_windows(head, is_last_window, nullptr), &c);

    // The second argument is the window to go in front of. As that is the head, the inserted
    // window becomes the new head and gets a null prev.
    head = insert_window(head, &a, &d);  // in front of the head
    EXPECT_EQ(head, &d);
    EXPECT_EQ(d.next, &a);
    EXPECT_EQ(a.prev, &d);
    EXPECT_EQ(d.prev, nullptr);

    head = unlink_window(head, &d);  // the head
    EXPECT_EQ(head, &a);
    EXPECT_EQ(a.prev, nullptr);
    // The order is now a, b, d, c. Taking out c and then b leaves a, d.
    head = insert_window(head, &c, &d);  // in the middle
    EXPECT_EQ(b.next, &d);
    EXPECT_EQ(d.next, &c);
    EXPECT_EQ(c.prev, &d);
    head = unlink_window(head, &c);  // the last
    EXPECT_EQ(d.next, nullptr);
    head = unlink_window(head, &b);  // the middle
    EXPECT_EQ(a.next, &d);
    EXPECT_EQ(d.prev, &a);
    EXPECT_EQ(head, &a);

    Window e{};
    // With no list and no window to go in front of, the new one is the whole list.
    EXPECT_EQ(insert_window(nullptr, nullptr, &e), &e);
    EXPECT_EQ(e.next, nullptr);
}

// Destroys the window it is called with, so the walk can go on only if it read next beforehand.
// Returning 0 keeps the walk going; another value would end it at this window.
int16_t free_and_count(Window* w, void* user) {
    ++*static_cast<int*>(user);
    destroy_window(w);
    return 0;
}

TEST_F(WinTree, WalkReadsNextBeforeCalling) {
    make(nullptr, {0, 0, 0, 0}, 0);
    make(nullptr, {0, 0, 0, 0}, 0);
    make(nullptr, {0, 0, 0, 0}, 0);
    int count = 0;
    EXPECT_EQ(walk_windows(ui.window_list, free_and_count, &count), nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ui.window_list, nullptr);
}

TEST_F(WinTree, FindWindowMasks) {
    Window* top = make(nullptr, {0, 0, 24, 79}, 0, recording_handler, "Top", 1);
    Window* a = make(top, {1, 2, 1, 10}, FLAG_CHILD, recording_handler, "Alpha", 2);
    Window* b = make(top, {3, 2, 3, 10}, FLAG_CHILD | FLAG_NOTAB, recording_handler, "Beta", 3);
    // Set on b alone and straight in the record, so the group, style and state queries can lead
    // only to b.
    b->idgroup = 7;
    b->style = 0x0F;
    b->state |= STATE_CHECKED;
    struct Case {
        const char* name;
        uint32_t mask;
        Window q;
        Window* start;
        Window* want;
    };
    // Starts from a zeroed window and sets the fields under test; the rest do not count unless the
    // mask selects them.
    auto q = [](auto fill) {
        Window w{};
        fill(w);
        return w;
    };
    // The start window is itself a candidate, so "parent from b" gives b. Bit fields match when
    // the query's bits are contained: 0x05 is found in b's style 0x0F.
    const Case cases[] = {
        {"parent", MATCH_PARENT, q([&](Window& w) { w.parent = top; }), nullptr, a},
        {"parent from b", MATCH_PARENT, q([&](Window& w) { w.parent = top; }), b, b},
        {"next", MATCH_NEXT, q([&](Window& w) { w.next = b; }), nullptr, a},
        {"rect", MATCH_RECT, q([](Window& w) { w.rectwin = {3, 2, 3, 10}; }), nullptr, b},
        {"text", MATCH_TEXT, q([](Window& w) { w.text = const_cast<char*>("Beta"); }), nullptr, b},
        {"text is case-sensitive", MATCH_TEXT, q([](Window& w) { w.text = const_cast<char*>("beta"); }), nullptr,
         nullptr},
        {"id", MATCH_ID, q([](Window& w) { w.idwin = 2; }), nullptr, a},
        {"group", MATCH_GROUP, q([](Window& w) { w.idgroup = 7; }), nullptr, b},
        {"style bits contained", MATCH_STYLE, q([](Window& w) { w.style = 0x05; }), nullptr, b},
        {"state bits contained", MATCH_STATE, q([](Window& w) { w.state = STATE_CHECKED | STATE_ENABLED; }),
         nullptr, b},
        {"flags contained", MATCH_FLAGS, q([](Window& w) { w.flags = FLAG_NOTAB; }), nullptr, b},
        {"class", MATCH_CLASS, q([](Window& w) { w.idclass = CLASS_TEST; }), nullptr, top},
        {"all selected tests must pass", MATCH_ID | MATCH_FLAGS,
         q([](Window& w) {
             // Only top has id 1, and only a and b have FLAG_CHILD. Each test passes on some
             // window but never both on one, so nothing is found.
             w.idwin = 1;
             w.flags = FLAG_CHILD;
         }),
         nullptr, nullptr},
        {"mask 0 matches the first", 0, q([](Window&) {}), nullptr, top},
        {"bits above 10 select nothing", 0xFFFFF800u, q([](Window& w) { w.idwin = 99; }), a, a},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_window(c.start, &c.q, c.mask), c.want) << c.name;
        // The single-window test must agree with the search. Where no window was wanted, a stands
        // in as one that has to fail.
        EXPECT_EQ(match_window(c.want ? c.want : a, &c.q, c.mask), c.want ? 1 : 0) << c.name;
    }
    EXPECT_EQ(find_window_by_id(top, 3), b);
    EXPECT_EQ(find_window_by_id(top, 1), nullptr) << "the top itself is no control";
    EXPECT_EQ(find_window_by_id(a, 3), nullptr);
}

TEST_F(WinTree, NextAndPrevFocusable) {
    Window* top = make(nullptr, {2, 2, 20, 60}, 0);
    Window* a = make(top, {1, 1, 1, 5}, FLAG_CHILD);
    Window* b = make(top, {2, 1, 2, 5}, FLAG_CHILD | FLAG_INERT);  // not looked at here
    Window* c = make(top, {3, 1, 3, 5}, FLAG_CHILD);
    EXPECT_EQ(next_focusable(top, nullptr), a);
    // b is returned although it is inert, so a caller that cares about FLAG_INERT has to look at
    // the flag itself.
    EXPECT_EQ(next_focusable(top, a), b);
    EXPECT_EQ(next_focusable(top, c), a) << "wraps around";
    EXPECT_EQ(prev_focusable(top, c), b);
    EXPECT_EQ(prev_focusable(top, a), c) << "wraps to the last control";
    // Not the mirror of next_focusable: a null start gives the first control there and nothing
    // here.
    EXPECT_EQ(prev_focusable(top, nullptr), nullptr);

    // A later dialog's controls are not this dialog's.
    Window* top2 = make(nullptr, {4, 4, 10, 30}, 0);
    Window* only = make(top2, {1, 1, 1, 5}, FLAG_CHILD);
    EXPECT_EQ(next_focusable(top, c), a);
    // The last window in the list is now the second dialog's control, so wrapping back must stop
    // at top's own last control, c.
    EXPECT_EQ(prev_focusable(top, a), c);
    EXPECT_EQ(next_focusable(top2, nullptr), only);
    // Wrapping round would come back to the same control; null is returned instead, and a caller
    // has to expect it.
    EXPECT_EQ(next_focusable(top2, only), nullptr) << "one control: none after it";
    EXPECT_EQ(next_focusable(nullptr, nullptr), nullptr);
}

TEST_F(WinTree, WindowTexts) {
    Window* top = make(nullptr, {0, 0, 24, 79}, 0);
    Window* w = create_window(top, 1, 1, 1, 10, "abc", 5, CLASS_TEST, 4, -1, 0, FLAG_CHILD, nullptr, nullptr,
                              recording_handler);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->textsize, 6);
    struct Case {
        const char* text;
        const char* want;
    };
    // The buffer keeps its 6 bytes whatever is written: "longer text" is cut to five characters
    // and the ending zero, and null counts as an empty text.
    const Case cases[] = {{"xy", "xy"}, {"hello", "hello"}, {"longer text", "longe"}, {"", ""}, {nullptr, ""}};
    for (const Case& c : cases) {
        // Filled with Z first, so bytes the copy leaves alone would show: after "xy", bytes 2 to 5
        // must be zero.
        std::memset(w->text, 'Z', 6);
        copy_window_text(w, c.text);
        EXPECT_STREQ(get_window_text(w), c.want) << (c.text ? c.text : "(null)");
        for (int i = static_cast<int>(std::strlen(c.want)); i < 6; ++i) EXPECT_EQ(w->text[i], 0) << "byte " << i;
    }
    received.clear();
    // Takes the parent and the control's id, not the control, and has it painted with the new
    // text.
    set_window_text(top, 4, "new");
    EXPECT_STREQ(w->text, "new");
    EXPECT_EQ(messages_of(w), std::vector<int16_t>{MSG_PAINT});
    received.clear();
    set_window_text(top, 5, "none");  // no such control: nothing happens
    EXPECT_TRUE(received.empty());
    EXPECT_STREQ(w->text, "new");

    received.clear();
    EXPECT_EQ(set_window_data(w, 1, -2, 3, 4), 1);
    EXPECT_EQ(w->data, (std::array<int16_t, 4>{1, -2, 3, 4}));
    EXPECT_EQ(messages_of(w), std::vector<int16_t>{MSG_PAINT});
}

TEST_F(WinTree, PaintWindowsFromAWindowOn) {
    Window* a = make(nullptr, {0, 0, 0, 0}, 0);
    Window* b = make(nullptr, {0, 0, 0, 0}, 0);
    Window* c = make(nullptr, {0, 0, 0, 0}, 0);
    received.clear();
    paint_windows(b);
    EXPECT_TRUE(messages_of(a).empty());
    EXPECT_EQ(messages_of(b), std::vector<int16_t>{MSG_PAINT});
    EXPECT_EQ(messages_of(c), std::vector<int16_t>{MSG_PAINT});
    // Null paints from the head, so a gets its first MSG_PAINT only now.
    paint_windows(nullptr);
    EXPECT_EQ(messages_of(a), std::vector<int16_t>{MSG_PAINT});
}

struct MonoWinTree : UiTest {
    // The argument selects the monochrome adapter, on which create_window replaces styles and
    // colours.
    MonoWinTree() : UiTest(true) {}
};

// Every style becomes 2, but a password field keeps its password bit (its
// text must not show in the clear) and a list box its own scroll bar.
TEST_F(MonoWinTree, EveryStyleIsTwoAndMonoColoursButAPasswordStaysHidden) {
    struct Case {
        uint16_t idclass, style, want;
    };
    // Which bit survives depends on the class. 0x7FFF has every bit but 0x8000 and gives plain 2
    // for an edit box; 0xDFFF lacks 0x2000 and gives plain 2 for a list box. The same bits on
    // other classes are dropped.
    const Case cases[] = {
        {CLASS_EDITBOX, ES_PASSWORD, 2 | ES_PASSWORD},
        {CLASS_EDITBOX, 0xFFFF, 2 | ES_PASSWORD},
        {CLASS_EDITBOX, 0x7FFF, 2},
        {CLASS_WINDOW, 0x8000, 2},
        {CLASS_STATICTEXT, 0x8000, 2},
        {CLASS_LISTBOX, 0xFFFF, 2 | LS_SCROLLBAR},
        {CLASS_LISTBOX, LS_SCROLLBAR, 2 | LS_SCROLLBAR},
        {CLASS_LISTBOX, 0xDFFF, 2},
        {CLASS_WINDOW, LS_SCROLLBAR, 2},
    };
    for (const Case& c : cases) {
        Window* w = create_window(nullptr, 0, 0, 0, 0, "", -1, c.idclass, -1, -1, c.style, 0, nullptr, nullptr,
                                  recording_handler);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->style, c.want) << class_names[c.idclass] << " style " << c.style;
        if (c.idclass == CLASS_EDITBOX) {
            // No colours were passed, so this is the default an edit box gets on this adapter.
            EXPECT_EQ(w->attr[0], 0x0F);
        }
    }
}

}  // namespace
