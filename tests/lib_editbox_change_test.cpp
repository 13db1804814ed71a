// The edit box tells its dialog of each change the user makes to its text
// (MSG_COMMAND, EN_CHANGE), after the change shows, and of nothing else: no
// caret move, no selection, no refused key, no text the program set.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "screen/draw.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

// Runs each row of a case table in a fresh dialog: it drives the edit box by keys, a paste or a
// program call and compares what the dialog heard with what the row expects. The dialog's handler
// adds to one shared record at each EN_CHANGE, taking the field's text and the characters then in
// its cells. The record is cleared again just before the counted action, so the keys that prepare
// a case leave no trace. A last step presses Esc, so that run_modal returns and the record can be
// compared.
constexpr int16_t ID_FIELD = 10;
// The window's origin plus the field's offset in the template below: row 6, column 13. Move either
// there and these sums must follow, or field_cells reads the wrong cells.
constexpr int16_t ROW = 4 + 2, COL = 10 + 3;  // the field's first cell on the screen

// What the dialog heard from the field: its text and what its cells held
// at each EN_CHANGE.
struct Heard {
    std::vector<std::string> texts, shown;
    int others = 0;  // any other MSG_COMMAND from the field
};
Heard heard;

std::string field_cells(size_t count) {
    // Two bytes a cell, the character first, so the loop below keeps the even bytes: a count of 3
    // reads columns 13 to 15 and takes bytes 0, 2 and 4.
    std::vector<uint8_t> cells(2 * count + 2);
    // The right column is inclusive: a count of 0 would end at column 12, left of the start, so
    // nothing is read and the result is "".
    if (count > 0) save_rect(Rect{ROW, COL, ROW, static_cast<int16_t>(COL + count - 1)}, cells.data());
    std::string s;
    for (size_t i = 0; i < count; ++i) s += static_cast<char>(cells[2 * i]);
    return s;
}

int16_t listening_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (msg == MSG_COMMAND && wparam == ID_FIELD) {
        if (lparam != EN_CHANGE) {
            ++heard.others;
        } else {
            // Text and cells are both taken inside the message. Read later, the cells could no
            // longer tell a notice sent before the repaint from one sent after it.
            heard.texts.push_back(get_window_text(w));
            heard.shown.push_back(field_cells(std::strlen(w->text)));
        }
        return 1;
    }
    return window_handler(w, msg, wparam, lparam, other);
}

struct Case {
    const char* note;
    const char* initial;
    int16_t size;                            // the field's textsize
    std::vector<uint16_t> before;            // keys typed first, not counted
    std::function<void(TestMachine&, Window*)> act;
    std::vector<std::string> want;           // the texts at each EN_CHANGE
    const char* after;                       // the text at the end
};

std::function<void(TestMachine&, Window*)> keys(std::vector<uint16_t> k) {
    // The keys are captured by value, since the lambda runs long after the parameter is gone.
    return [k](TestMachine& m, Window*) {
        for (uint16_t key : k) press_key(m, key);
    };
}

std::function<void(TestMachine&, Window*)> paste(const char* text) {
    // Only the pointer is captured, so the text must outlive the case; the table passes string
    // literals.
    return [text](TestMachine& m, Window*) { paste_text(m, text); };
}

TEST(EditChange, OncePerChangeByTheUserAndNeverElse) {
    // The focus selects the whole text; End drops that selection first
    // where a case must edit at the end.
    const uint16_t END = KEY_END, HOME = KEY_HOME;
    // An empty want means no EN_CHANGE at all, while {""} means one change that left the field
    // empty. In "the last letter that fits" a room of 5 takes the e and refuses the f, so two keys
    // give one entry.
    const Case cases[] = {
        {"a letter typed at the end", "ab", 10, {END}, keys({key_char('c')}), {"abc"}, "abc"},
        {"three letters, three changes", "", 10, {}, keys({key_char('x'), key_char('y'), key_char('z')}),
         {"x", "xy", "xyz"}, "xyz"},
        {"a letter over the selection the focus made", "old", 10, {}, keys({key_char('n')}), {"n"}, "n"},
        {"Backspace at the end", "abc", 10, {END}, keys({KEY_BACKSPACE}), {"ab"}, "ab"},
        {"Backspace over the selection", "abc", 10, {}, keys({KEY_BACKSPACE}), {""}, ""},
        {"Backspace at the start: nothing to delete", "abc", 10, {HOME}, keys({KEY_BACKSPACE}), {}, "abc"},
        {"Delete at the start", "abc", 10, {HOME}, keys({KEY_DELETE}), {"bc"}, "bc"},
        {"Delete at the end: nothing to delete", "abc", 10, {END}, keys({KEY_DELETE}), {}, "abc"},
        {"Delete in an empty field", "", 10, {}, keys({KEY_DELETE, KEY_BACKSPACE}), {}, ""},
        {"a paste: one change for all its characters", "ab", 10, {END}, paste("cde"), {"abcde"}, "abcde"},
        {"a paste over the selection", "old", 10, {}, paste("new"), {"new"}, "new"},
        {"a paste into a full field", "abcde", 5, {END}, paste("xyz"), {}, "abcde"},
        {"an empty paste", "ab", 10, {END}, paste(""), {}, "ab"},
        {"a letter into a full field", "abcde", 5, {END}, keys({key_char('f')}), {}, "abcde"},
        {"the last letter that fits", "abcd", 5, {END}, keys({key_char('e'), key_char('f')}), {"abcde"}, "abcde"},
        {"caret moves", "abc", 10, {}, keys({KEY_LEFT, KEY_RIGHT, HOME, END, KEY_CTRL_LEFT, KEY_CTRL_RIGHT}), {},
         "abc"},
        {"Insert", "abc", 10, {END}, keys({KEY_INSERT, KEY_INSERT}), {}, "abc"},
        {"a key the field refuses", "abc", 10, {END}, keys({key_ctrl('a'), KEY_NOCHAR}), {}, "abc"},
        {"the program's own text", "abc", 10, {},
         [](TestMachine&, Window* d) { set_window_text(d, ID_FIELD, "set"); }, {}, "set"},
        {"typed after the program's text", "abc", 10, {},
         [](TestMachine& m, Window* d) {
             // This call must go unheard. End then puts the caret after "set", so the s appends
             // and "sets" is the single entry.
             set_window_text(d, ID_FIELD, "set");
             press_key(m, KEY_END);
             press_key(m, key_char('s'));
         },
         {"sets"}, "sets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        TestMachine m;
        heard = Heard{};
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        WindowTemplate t[] = {
            {4, 10, 10, 50, "", -1, CLASS_WINDOW, 1, -1, FRAME_DOUBLE, 0, 0, 0, listening_handler},
            {2, 3, 1, 30, c.initial, c.size, CLASS_EDITBOX, ID_FIELD, -1, 0, FLAG_CHILD, 0, 0, nullptr},
            {5, 3, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
            {5, 15, 3, 10, "Cancel", -1, CLASS_BUTTON, ID_CANCEL, -1, 0, FLAG_CHILD, 0, 0, nullptr},
            {},
        };
        Window* d = create_from_template(t);
        ASSERT_NE(d, nullptr);
        for (uint16_t k : c.before) press_key(m, k);
        when_quiet(m, [&] {
            // Drops whatever opening the dialog and the preparing keys caused; only the action
            // that follows counts.
            heard = Heard{};
            c.act(m, d);
        });
        when_quiet(m, [&] {
            // The final text is checked here, before Esc, which also catches cases that expect no
            // notice at all.
            EXPECT_EQ(std::string(get_window_text(find_window_by_id(d, ID_FIELD))), c.after);
            press_key(m, KEY_ESC);
        });
        EXPECT_EQ(run_modal(0), ID_CANCEL) << "no change ended the dialog";
        EXPECT_EQ(heard.texts, c.want);
        // The cells can equal the text because the longest text, five characters, never scrolls a
        // field of 30 cells.
        EXPECT_EQ(heard.shown, c.want) << "each change is painted when the dialog hears of it";
        EXPECT_EQ(heard.others, 0);
        close_window(d);
        ui_stop();
    }
}

}  // namespace
