// Calls given no window, or one already closed or destroyed: each does
// nothing (the screen, the window list, the queue, focus, capture, timers
// and memory stay as they were, nothing is printed, no handler hears of it)
// and gives its failure value. Run under AddressSanitizer these also show
// that no such call reads the closed window's freed memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen/pc.h"
#include "screen/video.h"
#include "tests/support/machine.h"
#include "ui/alloc.h"
#include "ui/check.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

#include "ui/terminal_app.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, Clang answers through __has_feature. That test sits in an #if
// of its own because a preprocessor without __has_feature could not parse the call, even behind a
// defined() on the same line. With neither, SLIP_ASAN stays undefined and the poison checks
// further down are left out.
#define SLIP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLIP_ASAN 1
#endif
#endif
#ifdef SLIP_ASAN
#include <sanitizer/asan_interface.h>
#endif

using namespace velm;

namespace {

int heard = 0;  // messages the live dialog was sent
// Counts before passing the message on, so a message window_handler does nothing with is still
// noticed. The count goes into state_text, which is how a refused call that still talked to the
// dialog shows up as a difference.
int16_t hearing_window(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    ++heard;
    return window_handler(w, msg, wparam, lparam, other);
}

// ID_GONE_ONE is none of the live dialog's ids, so a search for it that strayed from the gone
// window into the live dialog could not find a control there by chance.
constexpr int16_t ID_BUTTON = 1, ID_EDIT = 2, ID_LIST = 3, ID_GONE_ONE = 9;

// The live dialog every case runs beside: its button has the focus.
const WindowTemplate live_dialog[] = {
    {3, 5, 12, 50, "Live", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, hearing_window},
    {2, 2, 1, 10, "&OK", -1, CLASS_BUTTON, ID_BUTTON, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {4, 2, 1, 20, "text", -1, CLASS_EDITBOX, ID_EDIT, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {6, 2, 4, 20, "", -1, CLASS_LISTBOX, ID_LIST, 1, 0, FLAG_CHILD, 0, 0, nullptr},
    {},
};

// NONE hands the call a null pointer. CLOSED closes the whole second dialog. DESTROYED takes away
// just the control and leaves its dialog standing, or, when the case is about a CLASS_WINDOW,
// destroys from the dialog's own window on.
enum class Gone { NONE, CLOSED, DESTROYED };
const char* gone_name(Gone g) { return g == Gone::NONE ? "null" : g == Gone::CLOSED ? "closed" : "destroyed"; }

// A fresh machine with the live dialog and, unless the case gives null, a
// window of the case's class that is gone: a control of a second dialog
// (or that dialog's own window for CLASS_WINDOW), the dialog closed or the
// window destroyed.
struct Scene {
    // Declared first, so the machine exists before the constructor's body starts the window system
    // on it, and it is the last member to go.
    TestMachine m;
    Window* dialog = nullptr;
    Window* button = nullptr;
    // Null for Gone::NONE, otherwise the address of a window that no longer exists. The test's own
    // helpers just compare it and must not read through it: under the sanitizer the read would be
    // reported as the test's fault and not the call's.
    Window* given = nullptr;
    Window* focus = nullptr;
    Window spare{};  // a record of the caller's own, for the list primitives

    // Order matters here: the live dialog is built first, with an item in its list and a running
    // timer, so there is something of each kind a stray call could damage. The doomed window comes
    // after it and is gone again before the constructor ends.
    Scene(uint16_t idclass, Gone gone) {
        video_reset();
        EXPECT_EQ(ui_start(UI_BACKGROUND), 0);
        dialog = create_from_template(live_dialog);
        button = find_window_by_id(dialog, ID_BUTTON);
        // The list gets its room for four items before the insert. Its single item then shows in
        // state_text as \"items yes\" on the list box.
        listbox_init(find_window_by_id(dialog, ID_LIST), 4);
        ListItem item{0, 0, 0, "one"};
        listbox_insert_item(find_window_by_id(dialog, ID_LIST), &item, -1);
        // A timer on the live button, id 1. The doomed control gets id 2, so state_text tells a
        // timer left over from the gone window from the one that has to stay.
        set_timer(button, 1, 500);
        if (gone != Gone::NONE) {
            const WindowTemplate doomed[] = {
                {14, 10, 8, 40, "Doomed", -1, CLASS_WINDOW, 200, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
                {2, 2, 3, 20, "&Gone", -1, idclass == CLASS_WINDOW ? CLASS_STATICTEXT : idclass, ID_GONE_ONE, 1,
                 0, FLAG_CHILD, 0, 0, nullptr},
                {},
            };
            Window* top = create_from_template(doomed);
            // The template's windows are linked in its order, so the dialog's one control directly
            // follows it. The pointer has to be taken now, while top may still be read.
            Window* control = top->next;
            // A doomed list box gets item memory of its own, so the list cases are tried on a
            // window that had items to lose and not on a bare record.
            if (idclass == CLASS_LISTBOX) listbox_init(control, 4);
            set_timer(control, 2, 300);
            // For CLASS_WINDOW the dialog itself is what the call is given, and its control is a
            // plain static text. For the other classes it is the control.
            given = idclass == CLASS_WINDOW ? top : control;
            if (gone == Gone::CLOSED)
                close_window(top);
            else if (idclass == CLASS_WINDOW)
                destroy_windows(top);
            else
                destroy_window(control);
        }
        // Both are set after the doomed window is gone: the focus may have moved while that dialog
        // opened and went, and the messages of building the scene must not count against the call
        // under test.
        focus = get_focus();
        heard = 0;
    }
};

// Everything a call that does nothing leaves as it is, but the page.
std::string state_text(const Scene& s) {
    // Names a window by its place in the list: \"-\" for null, \"?\" for an address that is not
    // linked. It compares addresses and does not look into w, so it may be asked about a gone
    // window, and text taken before and after a call can be compared without printing pointers.
    auto index = [](const Window* w) {
        int i = 0;
        for (const Window* x = ui.window_list; x; x = x->next, ++i)
            if (x == w) return std::to_string(i);
        return std::string(w ? "?" : "-");
    };
    std::string t;
    // A window linked in or taken out by the call changes the number of these lines and the
    // indices after it, so damage to the list shows even where the fields of the other windows are
    // untouched.
    for (const Window* w = ui.window_list; w; w = w->next) {
        t += "window " + index(w) + " class " + std::to_string(w->idclass) + " state " + std::to_string(w->state) +
             " rect " + std::to_string(w->rectwin.top) + "," + std::to_string(w->rectwin.left) + "," +
             std::to_string(w->rectwin.bottom) + "," + std::to_string(w->rectwin.right) + " text \"" + w->text +
             "\" data";
        for (int16_t d : w->data) t += " " + std::to_string(d);
        t += " items " + std::string(w->items ? "yes" : "no") + " parent " + index(w->parent) + "\n";
    }
    // The queue is a ring: from queue_read up to but without queue_write, wrapping at queue_size.
    // With a size of 8, a read place of 6 and a write place of 1 the entries visited are 6, 7 and
    // 0. Equal places mean an empty queue and no lines.
    for (int16_t i = ui.queue_read; i != ui.queue_write; i = static_cast<int16_t>((i + 1) % ui.queue_size)) {
        const Event& e = ui.event_queue[i];
        t += "event to " + index(e.window) + " msg " + std::to_string(e.msg) + " other " + index(e.other) + "\n";
    }
    // A slot without a window is free and is skipped. A timer set for a gone window would appear
    // here as \"on ?\".
    for (const WindowTimer& tm : ui.timers)
        if (tm.window) t += "timer " + std::to_string(tm.id) + " on " + index(tm.window) + "\n";
    t += "focus " + index(get_focus()) + " capture " + index(get_capture()) + "\n";
    // The count of live allocations catches memory taken or given back by a call that should have
    // refused, even where nothing in the list points to it.
    t += "allocations " + std::to_string(ui_alloc_live) + " heard " + std::to_string(heard) + "\n";
    uint8_t row = 0, col = 0;
    bios_get_cursor(static_cast<uint8_t>(video_page), &row, &col);
    // The spare record belongs to the scene and is not in the list, so the walk above would miss
    // it. Its links are looked at separately: a list call given a gone head must not have linked
    // it to anything.
    t += "cursor " + std::to_string(row) + "," + std::to_string(col) + " spare " +
         (s.spare.next || s.spare.prev ? "linked" : "alone") + "\n";
    return t;
}

// A copy of the visible text page: 80 columns by 25 rows, two bytes a cell for the character and
// its colour, 4000 bytes in all. It is a copy so that a later paint cannot change what was taken
// before the call.
std::vector<uint8_t> page() { return std::vector<uint8_t>(video_buffer, video_buffer + 80 * 25 * 2); }

// What a call gave, in words.
std::string who(const Scene& s, const void* p) {
    // The order of the tests counts. Null comes first because given is itself null in the
    // Gone::NONE runs, and a null result must read \"null\" there, not \"given\". The head is
    // tested before the focus, so a window that was both would read \"head\".
    if (!p) return "null";
    if (p == s.given) return "given";
    if (p == ui.window_list) return "head";
    if (p == s.focus) return "focus";
    return "another";
}
std::string num(long v) { return std::to_string(v); }
std::string rect(const Rect& r) { return num(r.top) + "," + num(r.left) + "," + num(r.bottom) + "," + num(r.right); }
// What a case without a return value gives and wants. For those cases the comparison of got and
// want proves nothing, and the check rests on the state, the page and the output staying the same.
const char* const DONE = "-";  // a call that gives nothing

int counted = 0;  // calls of a walker's or a drag's steps
// The comma counts the visit and then gives 0 as the walker's result. A walk that refuses its
// first window leaves counted at 0.
int16_t count_window(Window*, void*) { return ++counted, 0; }
void count_press(Window*, const Rect&, int32_t) { ++counted; }
void count_move(Window*, const Rect&, int16_t, int16_t) { ++counted; }
void count_release(Window*, const Rect&) { ++counted; }
// One counter serves every step, with count_move standing in two places, so the drag case can show
// with a single number that no step ran, whichever it would have been.
const DragSteps counting_steps{count_press, count_move, count_move, count_release};

using Call = std::string (*)(Window* w, Scene& s);

// One row of the table. The call is a plain function pointer, so its lambda can capture nothing
// and reaches the scene through its two arguments. It turns its result into words, which lets
// calls with quite different return types share one comparison with want.
struct SlipCase {
    const char* name;
    uint16_t idclass;  // of the closed or destroyed window given
    bool nullmeans;    // null has a meaning of its own here: only a gone window is tried
    Call call;
    const char* want;
};

const Rect some_rect{5, 5, 5, 20};

// One want serves the null, closed and destroyed runs alike, so a call has to fail the same way
// for each. Rows that expect \"given\" need nullmeans set: with null passed, the same answer would
// read \"null\". A new row must name a class for which the call would have work to do on a live
// window.
const SlipCase cases[] = {
    // ui/window.h
    {"get_class_data", CLASS_STATICTEXT, false,
     [](Window* w, Scene&) {
         ClassData cd = get_class_data(w);
         return std::string(cd.data == decltype(cd.data){} && !cd.items && cd.more == decltype(cd.more){} ? "empty"
                                                                                                            : "filled");
     },
     "empty"},
    {"set_class_data", CLASS_STATICTEXT, false,
     [](Window* w, Scene&) {
         // Values other than zero, so the call is not excused by having nothing to change.
         set_class_data(w, ClassData{{1, 2, 3, 4}, nullptr, {}});
         return std::string(DONE);
     },
     DONE},
    {"window_attr", CLASS_STATICTEXT, false, [](Window* w, Scene&) { return num(window_attr(w, 1)); }, "0"},
    {"get_screen_rect into a rectangle", CLASS_STATICTEXT, false,
     [](Window* w, Scene& s) {
         // The sevens are there to be left alone: a call that fails must not clear or half fill
         // the caller's rectangle, so both the null result and the old contents are wanted.
         Rect out{7, 7, 7, 7};
         return who(s, get_screen_rect(w, &out)) + " " + rect(out);
     },
     "null 7,7,7,7"},
    {"get_screen_rect", CLASS_STATICTEXT, false, [](Window* w, Scene&) { return rect(get_screen_rect(w)); },
     "0,0,-1,-1"},
    {"create_window with it as parent", CLASS_WINDOW, true,
     [](Window* w, Scene& s) {
         // Null as parent is an ordinary request for a window of its own, as the template-free
         // creations below make, so just a gone parent is tried. A child made in spite of it would
         // show as a further window and further allocations.
         return who(s, create_window(w, 1, 1, 1, 10, "child", -1, CLASS_STATICTEXT, 5, -1, 0, FLAG_CHILD, nullptr,
                                     nullptr, nullptr));
     },
     "null"},
    {"close_window", CLASS_WINDOW, false,
     [](Window* w, Scene&) {
         close_window(w);
         return std::string(DONE);
     },
     DONE},
    {"destroy_windows", CLASS_WINDOW, true,
     [](Window* w, Scene&) {
         destroy_windows(w);
         return std::string(DONE);
     },
     DONE},
    {"destroy_window", CLASS_STATICTEXT, false,
     [](Window* w, Scene&) {
         destroy_window(w);
         return std::string(DONE);
     },
     DONE},
    {"paint_windows", CLASS_WINDOW, true,
     [](Window* w, Scene&) {
         paint_windows(w);
         return std::string(DONE);
     },
     DONE},
    {"walk_windows", CLASS_WINDOW, false,
     [](Window* w, Scene& s) { return who(s, walk_windows(w, count_window, nullptr)) + " " + num(counted); },
     "null 0"},
    {"append_window", CLASS_STATICTEXT, false,
     [](Window* w, Scene& s) { return who(s, append_window(ui.window_list, w)); }, "head"},
    {"append_window to it as head", CLASS_WINDOW, true,
     [](Window* w, Scene& s) { return who(s, append_window(w, &s.spare)); }, "given"},
    {"insert_window", CLASS_STATICTEXT, false,
     [](Window* w, Scene& s) { return who(s, insert_window(ui.window_list, nullptr, w)); }, "head"},
    {"insert_window before it", CLASS_STATICTEXT, true,
     [](Window* w, Scene& s) { return who(s, insert_window(ui.window_list, w, &s.spare)); }, "head"},
    {"insert_window into it as head", CLASS_WINDOW, true,
     [](Window* w, Scene& s) { return who(s, insert_window(w, nullptr, &s.spare)); }, "given"},
    {"unlink_window", CLASS_STATICTEXT, false,
     [](Window* w, Scene& s) { return who(s, unlink_window(ui.window_list, w)); }, "head"},
    {"unlink_window from it as head", CLASS_WINDOW, true,
     [](Window* w, Scene& s) { return who(s, unlink_window(w, s.button)); }, "given"},
    {"is_last_window", CLASS_STATICTEXT, false, [](Window* w, Scene&) { return num(is_last_window(w, nullptr)); },
     "0"},
    {"find_window from it", CLASS_WINDOW, true,
     [](Window* w, Scene& s) {
         Window q{};
         return who(s, find_window(w, &q, 0));  // mask 0: the first window searched
     },
     "null"},
    {"match_window", CLASS_STATICTEXT, false,
     [](Window* w, Scene&) {
         Window q{};
         return num(match_window(w, &q, 0));
     },
     "0"},
    {"find_window_by_id in it", CLASS_WINDOW, true,
     [](Window* w, Scene& s) { return who(s, find_window_by_id(w, ID_GONE_ONE)); }, "null"},
    {"next_focusable in it", CLASS_WINDOW, false,
     [](Window* w, Scene& s) { return who(s, next_focusable(w, nullptr)); }, "null"},
    {"next_focusable after it", CLASS_BUTTON, true,
     [](Window* w, Scene& s) { return who(s, next_focusable(s.dialog, w)); }, "null"},
    {"prev_focusable in it", CLASS_WINDOW, true,
     [](Window* w, Scene& s) { return who(s, prev_focusable(w, s.button)); }, "null"},
    {"prev_focusable before it", CLASS_BUTTON, false,
     [](Window* w, Scene& s) { return who(s, prev_focusable(s.dialog, w)); }, "null"},
    {"set_window_text in it", CLASS_WINDOW, true,
     [](Window* w, Scene&) {
         set_window_text(w, ID_GONE_ONE, "new");
         return std::string(DONE);
     },
     DONE},
    {"copy_window_text", CLASS_STATICTEXT, false,
     [](Window* w, Scene&) {
         copy_window_text(w, "new");
         return std::string(DONE);
     },
     DONE},
    {"get_window_text", CLASS_STATICTEXT, false, [](Window* w, Scene& s) { return who(s, get_window_text(w)); },
     "null"},
    {"get_window_text_utf8", CLASS_STATICTEXT, false,
     [](Window* w, Scene&) { return "\"" + get_window_text_utf8(w) + "\""; }, "\"\""},
    {"set_window_data", CLASS_SCROLLBAR, false, [](Window* w, Scene&) { return num(set_window_data(w, 0, 9, 3, 0)); },
     "0"},
    {"set_window_rect", CLASS_STATICTEXT, false,
     [](Window* w, Scene&) {
         set_window_rect(w, some_rect);
         return std::string(DONE);
     },
     DONE},
    {"move_window", CLASS_WINDOW, false,
     [](Window* w, Scene&) {
         move_window(w, Rect{1, 1, 8, 40});
         return std::string(DONE);
     },
     DONE},
    {"post_event to it", CLASS_STATICTEXT, true,
     [](Window* w, Scene&) { return num(post_event(w, MSG_PAINT, 0, 0, nullptr)); }, "-1"},
    {"post_event with it as other", CLASS_STATICTEXT, true,
     [](Window* w, Scene&) { return num(post_event(nullptr, MSG_KEY, 0x1C0D, 0, w)); }, "-1"},
    {"set_event to it", CLASS_STATICTEXT, true,
     [](Window* w, Scene& s) {
         // The event is filled in beforehand with a message number of 99. Reading 99 afterwards
         // shows that set_event refused before it wrote, rather than after storing part of the
         // event.
         Event e{nullptr, 99, 0, 0, nullptr};
         return who(s, set_event(&e, w, MSG_PAINT, 0, 0, s.button)) + " " + num(e.msg);
     },
     "null 99"},
    {"set_event with it as other", CLASS_STATICTEXT, true,
     [](Window* w, Scene& s) {
         Event e{nullptr, 99, 0, 0, nullptr};
         return who(s, set_event(&e, nullptr, MSG_KEY, 0, 0, w)) + " " + num(e.msg);
     },
     "null 99"},
    {"send_message", CLASS_STATICTEXT, false,
     [](Window* w, Scene&) { return num(send_message(w, MSG_PAINT, 0, 0, nullptr)); }, "0"},
    {"send_message with it as other", CLASS_STATICTEXT, true,
     [](Window* w, Scene& s) { return num(send_message(s.dialog, MSG_COMMAND, 7, 0, w)); }, "0"},
    {"dispatch_event to it", CLASS_BUTTON, true,
     [](Window* w, Scene&) {
         // The event is filled in by hand because set_event refuses a gone window, as its own case
         // shows. This is the way an event with a stale window in it can reach dispatch_event at
         // all.
         Event e{w, MSG_CLICK, 0, 0, nullptr};
         dispatch_event(&e);
         return std::string(DONE);
     },
     DONE},
    {"set_timer", CLASS_STATICTEXT, false, [](Window* w, Scene&) { return num(set_timer(w, 3, 100)); }, "0"},
    {"kill_timer", CLASS_STATICTEXT, false, [](Window* w, Scene&) { return num(kill_timer(w, 2)); }, "0"},
    {"default_handler", CLASS_STATICTEXT, false,
     [](Window* w, Scene&) { return num(default_handler(w, MSG_PAINT, 0, 0, nullptr)); }, "0"},
    {"set_focus", CLASS_BUTTON, false, [](Window* w, Scene& s) { return who(s, set_focus(w)); }, "focus"},
    {"take_focus", CLASS_BUTTON, false, [](Window* w, Scene& s) { return who(s, take_focus(w)); }, "null"},
    {"set_capture", CLASS_BUTTON, true,
     [](Window* w, Scene&) {
         set_capture(w);
         return std::string(DONE);
     },
     DONE},
    {"show_window to hide", CLASS_BUTTON, false,
     [](Window* w, Scene&) {
         // Hiding can move the focus, end a capture and repaint what lay under the window, so a
         // wrongly accepted call would be seen in state_text or on the page.
         show_window(w, 0);
         return std::string(DONE);
     },
     DONE},
    {"show_window to show", CLASS_WINDOW, false,
     [](Window* w, Scene&) {
         show_window(w, 1);
         return std::string(DONE);
     },
     DONE},
    {"is_visible", CLASS_BUTTON, false, [](Window* w, Scene&) { return num(is_visible(w)); }, "0"},
    {"hotkey_char", CLASS_BUTTON, false, [](Window* w, Scene&) { return num(hotkey_char(w)); }, "0"},
    {"find_hotkey_window from it", CLASS_WINDOW, true,
     [](Window* w, Scene& s) { return who(s, find_hotkey_window(w, 'o')); }, "null"},
    {"dump_window_list from it", CLASS_WINDOW, true,
     [](Window* w, Scene&) {
         dump_window_list(w, 0);
         return std::string(DONE);
     },
     DONE},
    {"dump_window", CLASS_STATICTEXT, false,
     [](Window* w, Scene&) {
         uint16_t mode = 0;
         return num(dump_window(w, &mode));
     },
     "0"},

    // The class handlers, given a paint.
#define HANDLER_CASE(handler, idclass)                                                                       \
    {#handler, idclass, false, [](Window* w, Scene&) { return num(handler(w, MSG_PAINT, 0, 0, nullptr)); }, \
     "0"}
    HANDLER_CASE(null_handler, CLASS_USER),  // a user class has the null handler
    HANDLER_CASE(background_handler, CLASS_BACKGROUND),
    HANDLER_CASE(statusbar_handler, CLASS_STATUSBAR),
    HANDLER_CASE(menubar_handler, CLASS_MENUBAR),
    HANDLER_CASE(toolbar_handler, CLASS_TOOLBAR),
    HANDLER_CASE(titlebar_handler, CLASS_TITLEBAR),
    HANDLER_CASE(window_handler, CLASS_WINDOW),
    HANDLER_CASE(statictext_handler, CLASS_STATICTEXT),
    HANDLER_CASE(editbox_handler, CLASS_EDITBOX),
    HANDLER_CASE(button_handler, CLASS_BUTTON),
    HANDLER_CASE(checkbox_handler, CLASS_CHECKBOX),
    HANDLER_CASE(radiobutton_handler, CLASS_RADIOBUTTON),
    HANDLER_CASE(group_handler, CLASS_GROUP),
    HANDLER_CASE(listbox_handler, CLASS_LISTBOX),
    HANDLER_CASE(progressbar_handler, CLASS_PROGRESSBAR),
    HANDLER_CASE(line_handler, CLASS_LINE),
    HANDLER_CASE(scrollbar_handler, CLASS_SCROLLBAR),
    HANDLER_CASE(msgbox_handler, CLASS_WINDOW),
#undef HANDLER_CASE

    // ui/controls/controls.h
    {"press_button", CLASS_BUTTON, false,
     [](Window* w, Scene&) {
         press_button(w);
         return std::string(DONE);
     },
     DONE},
    {"notify_parent", CLASS_BUTTON, false,
     [](Window* w, Scene&) {
         notify_parent(w, 0);
         return std::string(DONE);
     },
     DONE},
    {"is_checked", CLASS_CHECKBOX, false, [](Window* w, Scene&) { return num(is_checked(w)); }, "0"},
    {"set_checked", CLASS_RADIOBUTTON, false,
     [](Window* w, Scene&) {
         set_checked(w, 1);
         return std::string(DONE);
     },
     DONE},
    {"checked_radio in it", CLASS_WINDOW, true, [](Window* w, Scene& s) { return who(s, checked_radio(w, 1)); },
     "null"},
    {"enable_window", CLASS_BUTTON, false,
     [](Window* w, Scene&) {
         enable_window(w, 0);
         return std::string(DONE);
     },
     DONE},
    {"is_enabled", CLASS_BUTTON, false, [](Window* w, Scene&) { return num(is_enabled(w)); }, "0"},
    {"get_edit_state", CLASS_EDITBOX, false,
     [](Window* w, Scene&) {
         EditState e = get_edit_state(w);
         return num(e.selstart) + "," + num(e.selend) + "," + num(e.cursor) + "," + num(e.scroll) + "," +
                num(e.length);
     },
     "-1,-1,0,0,0"},
    {"set_edit_state", CLASS_EDITBOX, false,
     [](Window* w, Scene&) {
         set_edit_state(w, EditState{0, 2, 2, 0, 4});
         return std::string(DONE);
     },
     DONE},
    {"edit_paint", CLASS_EDITBOX, false,
     [](Window* w, Scene&) {
         // The two states differ in their selection, nothing against the whole text of four
         // characters, so a paint that skips unchanged cells would still have cells to draw here
         // if it did not refuse.
         EditState old{-1, -1, 0, 0, 4}, e{0, 4, 4, 0, 4};
         edit_paint(w, some_rect, old, e, 1);
         return std::string(DONE);
     },
     DONE},
    {"edit_key", CLASS_EDITBOX, false, [](Window* w, Scene&) { return num(edit_key(w, some_rect, KEY_END, 0)); },
     "0"},
    {"capture_drag", CLASS_EDITBOX, false,
     [](Window* w, Scene&) {
         // Two numbers are wanted: 0 for a message not taken, and 0 steps run. The message is a
         // button press at row 5, column 6, inside some_rect, so missing the rectangle is not what
         // keeps the drag from starting.
         return num(capture_drag(w, some_rect, MSG_LBUTTONDOWN, 1, make_point(5, 6), counting_steps)) + " " +
                num(counted);
     },
     "0 0"},
    {"get_list_state", CLASS_LISTBOX, false,
     [](Window* w, Scene&) {
         ListState l = get_list_state(w);
         return num(l.current) + "," + num(l.top) + "," + num(l.count) + "," + num(l.capacity) + "," +
                (l.items ? "items" : "null");
     },
     "0,0,0,0,null"},
    {"set_list_state", CLASS_LISTBOX, false,
     [](Window* w, Scene&) {
         set_list_state(w, ListState{1, 1, 2, 4, nullptr});
         return std::string(DONE);
     },
     DONE},
    {"listbox_init", CLASS_LISTBOX, false,
     [](Window* w, Scene&) {
         listbox_init(w, 8);
         return std::string(DONE);
     },
     DONE},
    {"listbox_free", CLASS_LISTBOX, false,
     [](Window* w, Scene&) {
         listbox_free(w);
         return std::string(DONE);
     },
     DONE},
    {"listbox_select", CLASS_LISTBOX, false,
     [](Window* w, Scene&) {
         listbox_select(w, 0, 1);
         return std::string(DONE);
     },
     DONE},
    {"listbox_set_item", CLASS_LISTBOX, false,
     [](Window* w, Scene& s) {
         ListItem item{0, 0, 0, "two"};
         return who(s, listbox_set_item(w, &item, -1));
     },
     "null"},
    {"listbox_get_item", CLASS_LISTBOX, false, [](Window* w, Scene& s) { return who(s, listbox_get_item(w, 0)); },
     "null"},
    {"listbox_item_text_utf8", CLASS_LISTBOX, false,
     [](Window* w, Scene&) { return "\"" + listbox_item_text_utf8(w, 0) + "\""; }, "\"\""},
    {"listbox_insert_item", CLASS_LISTBOX, false,
     [](Window* w, Scene& s) {
         ListItem item{0, 0, 0, "two"};
         return who(s, listbox_insert_item(w, &item, 0));
     },
     "null"},
    {"listbox_remove_item", CLASS_LISTBOX, false, [](Window* w, Scene&) { return num(listbox_remove_item(w, 0)); },
     "0"},
    {"listbox_set_current", CLASS_LISTBOX, false, [](Window* w, Scene&) { return num(listbox_set_current(w, 0)); },
     "0"},
    {"listbox_scroll_to", CLASS_LISTBOX, false,
     [](Window* w, Scene&) {
         listbox_scroll_to(w, 0);
         return std::string(DONE);
     },
     DONE},
    {"listbox_clear", CLASS_LISTBOX, false,
     [](Window* w, Scene&) {
         listbox_clear(w);
         return std::string(DONE);
     },
     DONE},
    {"listbox_paint", CLASS_LISTBOX, false,
     [](Window* w, Scene&) {
         ListState old{}, now{};
         listbox_paint(w, Rect{5, 5, 8, 20}, old, now, 1);
         return std::string(DONE);
     },
     DONE},
    {"listbox_key", CLASS_LISTBOX, false,
     [](Window* w, Scene&) { return num(listbox_key(w, Rect{5, 5, 8, 20}, KEY_DOWN, 0)); }, "0"},
    {"set_progress", CLASS_PROGRESSBAR, false,
     [](Window* w, Scene&) {
         set_progress(w, 50);
         return std::string(DONE);
     },
     DONE},
    {"progress_value", CLASS_PROGRESSBAR, false, [](Window* w, Scene&) { return num(progress_value(w)); }, "-1"},
    {"get_scroll_state", CLASS_SCROLLBAR, false,
     [](Window* w, Scene&) {
         // The failure value has inactive set to 1 along with a range of 0 to 0, so a caller that
         // does not check the window is told of a bar that cannot be moved.
         ScrollState s = get_scroll_state(w);
         return num(s.minimum) + "," + num(s.maximum) + "," + num(s.position) + "," + num(s.inactive);
     },
     "0,0,0,1"},
};

// Runs each row of the table against each way of having no window. Snapshots are taken just before
// the call and compared just after, so what counts is the difference the call made, not what the
// scene happens to look like.
TEST(SlipCalls, NoWindowOrAGoneOneChangesNothing) {
    for (const SlipCase& c : cases)
        for (Gone gone : {Gone::NONE, Gone::CLOSED, Gone::DESTROYED}) {
            // Skips null where it is a request with its own meaning, such as no parent. Doing
            // nothing would be the wrong answer there.
            if (gone == Gone::NONE && c.nullmeans) continue;
            SCOPED_TRACE(std::string(c.name) + " given " + gone_name(gone));
            // A new scene for each run, so damage done by one call cannot make the next one fail
            // or hide its failure.
            Scene s(c.idclass, gone);
            ASSERT_NE(s.dialog, nullptr);
            // Guards the test itself: if the window given were still alive, the checks below would
            // be about an ordinary call. Null passes too, since is_window gives 0 for it.
            ASSERT_EQ(is_window(s.given), 0);
            std::string before = state_text(s);
            std::vector<uint8_t> shown = page();
            counted = 0;
            // The capture encloses the call alone and is ended before the other checks. GoogleTest
            // writes its failures to standard output as well, and they would otherwise be
            // swallowed or mistaken for output of the call.
            testing::internal::CaptureStdout();
            std::string got = c.call(s.given, s);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing printed";
            EXPECT_EQ(got, c.want);
            EXPECT_EQ(state_text(s), before);
            // Compared inside EXPECT_TRUE so that a failure prints its one sentence and not two
            // pages of 4000 bytes each.
            EXPECT_TRUE(page() == shown) << "the screen changed";
            EXPECT_EQ(ui_check_invariants(), nullptr);
        }
}

// The dialog and window the cases run on work as ever: a table whose gone
// windows were refused only because nothing ever worked would show nothing.
TEST(SlipCalls, TheLiveWindowsStillAnswer) {
    Scene s(CLASS_STATICTEXT, Gone::CLOSED);
    EXPECT_EQ(is_window(s.button), 1);
    EXPECT_EQ(is_visible(s.button), 1);
    EXPECT_EQ(find_window_by_id(s.dialog, ID_BUTTON), s.button);
    // An empty record with a mask of 0 asks for no field to agree, so it matches whatever live
    // window is tried. That makes the gone-window cases with the same record meaningful: there the
    // refusal comes from the window, not from the comparison.
    Window q{};
    EXPECT_EQ(find_window(s.dialog, &q, 0), s.dialog);
    EXPECT_EQ(match_window(s.button, &q, 0), 1);
    Window* list = find_window_by_id(s.dialog, ID_LIST);
    EXPECT_EQ(listbox_item_text_utf8(list, 0), "one");
    EXPECT_EQ(get_list_state(list).count, 1);
    Window* edit = find_window_by_id(s.dialog, ID_EDIT);
    // take_focus gives back the window that had the focus before, here the button. For a gone
    // window the table wants null from it, while set_focus gives the present focus.
    EXPECT_EQ(take_focus(edit), s.button);
    EXPECT_EQ(get_focus(), edit);
    // A post that works gives a number from 0 up, and the exact one is left open. Failure is -1,
    // as in the table.
    EXPECT_EQ(post_event(s.button, MSG_PAINT, 0, 0, nullptr) >= 0, true);
    Window mine{};  // a record the program made itself is no closed window
    EXPECT_EQ(is_window(&mine), 1);
    EXPECT_EQ(is_window(nullptr), 0);
}

TEST(SlipCalls, CloseWindowTwice) {
    TestMachine m;
    video_reset();
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    Window* dialog = create_from_template(live_dialog);
    Window* button = find_window_by_id(dialog, ID_BUTTON);
    // Memory and page are measured with the first dialog up and before the second is made, so
    // closing the second has to bring back exactly this state.
    int32_t live = ui_alloc_live;
    std::vector<uint8_t> under = page();
    const WindowTemplate second[] = {
        {6, 8, 6, 30, "Second", -1, CLASS_WINDOW, 200, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
        {2, 2, 1, 10, "&Yes", -1, CLASS_BUTTON, 1, -1, 0, FLAG_CHILD, 0, 0, nullptr},
        {},
    };
    Window* top = create_from_template(second);
    ASSERT_NE(top, nullptr);
    close_window(top);
    EXPECT_EQ(ui_alloc_live, live) << "the second dialog's memory went back";
    EXPECT_TRUE(page() == under) << "the screen under it came back";
    EXPECT_EQ(get_focus(), button) << "the focus came back";
    // The second close gets the same address again. Another release would lower the allocation
    // count below live, and another restore of the focus or the screen would disturb the first
    // dialog, so the same checks are repeated after it.
    close_window(top);
    EXPECT_EQ(ui_alloc_live, live);
    EXPECT_TRUE(page() == under);
    EXPECT_EQ(get_focus(), button);
    // The background window heads the list, so the first dialog is the one right after it.
    EXPECT_EQ(ui.window_list->next, dialog) << "the live dialog stays";
    EXPECT_EQ(ui_check_invariants(), nullptr);
    ui_stop();
}

TEST(SlipCalls, DestroyWindowOnADestroyedOne) {
    TestMachine m;
    video_reset();
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    Window* dialog = create_from_template(live_dialog);
    Window* list = find_window_by_id(dialog, ID_LIST);
    Window* edit = find_window_by_id(dialog, ID_EDIT);
    int32_t live = ui_alloc_live;
    destroy_window(list);
    // This list box was not given to listbox_init, so it holds no item memory and exactly two
    // allocations go back. With items the number would be higher.
    EXPECT_EQ(ui_alloc_live, live - 2) << "the window and its text";
    // The list box was the last window of the list, so taking it out has to leave the edit box as
    // the end.
    EXPECT_EQ(edit->next, nullptr);
    destroy_window(list);
    // destroy_windows works on a window and what follows it, so it is tried on the gone one as
    // well: it must not walk on from a record that is no longer linked.
    destroy_windows(list);
    EXPECT_EQ(ui_alloc_live, live - 2);
    EXPECT_EQ(edit->next, nullptr);
    EXPECT_EQ(find_window_by_id(dialog, ID_EDIT), edit);
    // A tail destroyed is gone as a whole, its first window too.
    destroy_windows(edit);
    destroy_windows(edit);
    destroy_window(edit);
    // The edit box was the last one left after the button, so with it gone the button ends the
    // list. The two repeated calls must not have taken the button too.
    EXPECT_EQ(find_window_by_id(dialog, ID_BUTTON)->next, nullptr);
    EXPECT_EQ(ui_check_invariants(), nullptr);
    ui_stop();
}

// A gone window reads as gone through the creations and closings of many
// windows after it: its record is not taken again before.
TEST(SlipCalls, AGoneWindowStaysGoneThroughManyNewOnes) {
    TestMachine m;
    video_reset();
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    Window* w = create_window(nullptr, 1, 1, 1, 10, "first", -1, CLASS_STATICTEXT, 1, -1, 0, 0, nullptr, nullptr,
                              nullptr);
    destroy_window(w);
    // Each round makes one window and destroys it, so records are freed after w as fast as they
    // are asked for. For WINDOW_SLOTS_KEPT creations none may come back at w's address, since an
    // old pointer to it would then read as a live window again.
    for (int i = 0; i < WINDOW_SLOTS_KEPT; ++i) {
        Window* n = create_window(nullptr, 1, 1, 1, 10, "next", -1, CLASS_STATICTEXT, 2, -1, 0, 0, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(n, w) << "taken again after " << i;
        destroy_window(n);
        ASSERT_EQ(is_window(w), 0) << "after " << i + 1;
    }
#ifdef SLIP_ASAN
    // All of it but the mark stays out of bounds for the sanitizer.
    EXPECT_TRUE(__asan_address_is_poisoned(&w->next));
    EXPECT_TRUE(__asan_address_is_poisoned(&w->user));
    EXPECT_FALSE(__asan_address_is_poisoned(&w->freed));
#endif
    ui_stop();
}

// The user's screen: a line of text, the cursor after it.
void draw_users_screen(uint8_t* page) {
    const char* text = "user@host:~$ make";
    for (int i = 0; text[i]; ++i) {
        // Two bytes a cell, 80 cells a row, row 2: the first letter goes to byte 320 and its
        // colour to byte 321. The text has 17 characters and fills columns 0 to 16, which is why
        // the test puts the cursor on column 17.
        page[2 * (2 * 80 + i)] = static_cast<uint8_t>(text[i]);
        page[2 * (2 * 80 + i) + 1] = 0x1E;
    }
}

TEST(SlipCalls, UiStartTwiceChangesNothing) {
    TestMachine m;
    video_reset();
    uint8_t* user = pc_segment(SEG_COLOUR);
    draw_users_screen(user);
    bios_set_cursor_pos(0, 2, 17);
    // A copy taken before the start, since the pointer goes on showing the live memory. It is
    // compared with the same memory after ui_stop.
    std::vector<uint8_t> users(user, user + PC_PAGESIZE);
    int32_t before = ui_alloc_live;

    ASSERT_EQ(ui_start(UI_BACKGROUND | UI_STATUSBAR), 0);
    Window* background = ui.background_window;
    Event* queue = ui.event_queue;
    int32_t running = ui_alloc_live;
    int16_t page = bda_byte(BDA_PAGE);
    // The second start asks for other options, without the status bar. If it were carried out
    // instead of refused, the status bar, the queue or the allocation count would give it away.
    EXPECT_EQ(ui_start(UI_BACKGROUND), START_RUNNING);
    EXPECT_EQ(ui_alloc_live, running) << "no second queue or windows";
    EXPECT_EQ(ui.background_window, background);
    EXPECT_NE(ui.statusbar_window, nullptr) << "the first start's options stand";
    EXPECT_EQ(ui.event_queue, queue);
    EXPECT_EQ(bda_byte(BDA_PAGE), page);
    // A second start that saved the page again would store the window system's own page here, and
    // ui_stop would then leave the user on that one.
    EXPECT_EQ(ui.saved_page, 0) << "the user's page is still the one to go back to";
    EXPECT_EQ(ui_check_invariants(), nullptr);

    ASSERT_EQ(ui_stop(), 0);
    EXPECT_EQ(ui_alloc_live, before) << "nothing left behind";
    EXPECT_EQ(bda_byte(BDA_PAGE), 0) << "back on the user's page";
    EXPECT_TRUE(std::vector<uint8_t>(user, user + PC_PAGESIZE) == users) << "the user's page as it was";
    uint8_t row = 0, col = 0;
    bios_get_cursor(0, &row, &col);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 17);
    EXPECT_EQ(ui_start(UI_BACKGROUND), 0) << "once stopped it starts again";
    ui_stop();
}

TEST(SlipCalls, OpeningTheTerminalWhileRunningChangesNothing) {
    TestMachine m;
    video_reset();
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    Window* background = ui.background_window;
    int32_t running = ui_alloc_live;
    testing::internal::CaptureStderr();
    // The name passed in is what the message on standard error begins with. The refusal has to
    // come before the PC is given another device, or the running windows would go on drawing to a
    // screen that is not theirs.
    EXPECT_EQ(ui_open_terminal(UI_BACKGROUND, "slip"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "slip: the window system runs already\n");
    EXPECT_EQ(pc.device, &m.dev) << "the PC stays on its device";
    EXPECT_EQ(ui.background_window, background);
    EXPECT_EQ(ui_alloc_live, running);
    EXPECT_NE(ui.event_queue, nullptr) << "still running";
    ui_stop();
}

}  // namespace
