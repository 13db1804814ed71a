// The built-in window classes and the message box. Brings what a program
// of dialogs names besides: the window system (window.h), the frame styles
// (FRAME_*, screen/draw.h) and the key words (KEY_*, screen/keys.h).
#pragma once
#include <cstdint>
#include <string>
#include "../../screen/draw.h"
#include "../../screen/keys.h"
#include "../window.h"
#include "menu.h"

namespace velm {

// Simple painted classes.
int16_t null_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
int16_t background_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
int16_t statusbar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
int16_t menubar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
int16_t toolbar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
int16_t statictext_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
int16_t group_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
int16_t line_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
extern const char background_pattern[8];

constexpr uint16_t ST_CENTER = 0x8000;
constexpr uint16_t ST_RIGHT = 0x4000;
constexpr uint16_t ST_NOHOTKEY = 0x2000;

// Framed window and title bar.
constexpr uint16_t WS_SHADOW = 0x4000;
constexpr uint16_t WS_PLAINKEYS = 0x8000;
int16_t window_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
// The part of a framed window that its frame fills: its rectangle less the
// shadow's bottom row and two right columns when it has WS_SHADOW.
Rect window_frame_rect(const Window* w);
int16_t titlebar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
char alt_letter(uint16_t key);

// Buttons.
int16_t button_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
int16_t checkbox_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
int16_t radiobutton_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
void press_button(Window* control);
// MSG_COMMAND to the control's parent: the control as the window, its
// idwin as wparam, code as lparam (0 for a button's activation, else the
// control's notification word).
void notify_parent(Window* control, int32_t code);
uint16_t is_checked(const Window* w);
// Sets or clears the mark and repaints the control; checking a radio
// button clears the one of its group that was checked.
void set_checked(Window* w, int16_t on);
// The checked member of a radio group among parent's controls, or null.
Window* checked_radio(Window* parent, int16_t idgroup);
void enable_window(Window* w, int16_t on);
int16_t is_enabled(const Window* w);

// Edit box. Its parent hears MSG_COMMAND with lparam EN_CHANGE once for
// each change of the text by the user (a typed character, Backspace,
// Delete, a paste), after the box shows it; never for a caret move or a
// selection, nor for set_window_text.
constexpr int32_t EN_CHANGE = 1;
constexpr uint16_t ES_PASSWORD = 0x8000;
constexpr uint16_t ES_LOWER = 0x4000;
constexpr uint16_t ES_UPPER = 0x2000;
struct EditState {
    int16_t selstart;  // selection anchor, -1 = none
    int16_t selend;    // moving end of the selection
    int16_t cursor;    // caret index in characters (graphemes), 0 to length
    int16_t scroll;    // first character shown (the field scrolls by whole characters)
    int16_t length;    // text length in characters, one code page 437 code each
};
EditState get_edit_state(const Window* w);
void set_edit_state(Window* w, const EditState& e);
int16_t editbox_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
// e is the live state: its scroll may change, and it is stored back into
// the window.
void edit_paint(Window* w, const Rect& r, const EditState& old, EditState& e, int16_t full);
int16_t edit_key(Window* w, const Rect& r, uint16_t key, uint16_t shift);
int16_t char_accepted(int16_t ch, uint16_t mask);

// Dragging with the mouse capture (edit box, list box). A left press on a
// control calls press; a move with the left button held while a window has
// the capture calls move at the move's cell; a timer tick while w holds the
// capture calls tick at the mouse's cell, so a drag held off the control
// goes on; a release on a control lets the capture and the pressed look go,
// then calls released when there is one. Returns 1 for these messages, 0
// for any other and for a tick without the capture.
struct DragSteps {
    void (*press)(Window* w, const Rect& r, int32_t point);
    void (*move)(Window* w, const Rect& r, int16_t row, int16_t col);
    void (*tick)(Window* w, const Rect& r, int16_t row, int16_t col);
    void (*released)(Window* w, const Rect& r);  // may be null
};
int16_t capture_drag(Window* w, const Rect& r, int16_t msg, int16_t wparam, int32_t lparam, const DragSteps& steps);

// Message box.
constexpr int16_t ID_OK = 1;
constexpr int16_t ID_CANCEL = 2;
constexpr int16_t ID_HELP = 3;
constexpr int16_t ID_YES = 4;
constexpr int16_t ID_NO = 5;
constexpr int16_t ID_ABORT = 6;
constexpr int16_t ID_RETRY = 7;
constexpr int16_t ID_IGNORE = 8;
constexpr int16_t ID_FAIL = 9;
struct ButtonDef {
    const char* label;  // with '&' before the hot-key letter
    int16_t id;
};
const ButtonDef* button_def(int16_t id);
int16_t message_box(const char* title, const char* text, const ButtonDef* first, const ButtonDef* second,
                    const ButtonDef* third, int16_t defindex, int32_t timeout);
int16_t msgbox_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);

// List box.
constexpr uint16_t LS_BORDER = 0x4000;
constexpr uint16_t LS_NOSELECT = 0x8000;
constexpr uint16_t LS_SCROLLBAR = 0x2000;  // a vertical scroll bar of its own in the last column
// Notification words (lparam of MSG_COMMAND from a list box): the current
// item changed (keys, click, drag, wheel, the bar, a call); an item was
// chosen (Enter, which then goes on to the dialog, or a double click).
constexpr int32_t LN_CHANGE = 1;
constexpr int32_t LN_CHOOSE = 2;
constexpr uint16_t ITEM_SELECTED = 0x0001;
struct ListItem {
    uint16_t flags;     // ITEM_SELECTED; other bits are the application's
    uint16_t data1;
    uint16_t data2;
    const char* text;   // owned by the application; read as UTF-8
};
// Counts, indexes and positions are 32-bit: a list holds as many items as
// memory gives it room for (LIST_MAX_ITEMS at most).
struct ListState {
    int32_t current;
    int32_t top;
    int32_t count;
    int32_t capacity;
    ListItem* items;
};
constexpr int32_t LIST_MAX_ITEMS = 0x7FFFFFFF;
ListState get_list_state(const Window* w);
void set_list_state(Window* w, const ListState& s);
int16_t listbox_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
// Gives the list room for capacity items (and none): 1, or 0 when that much
// memory cannot be had or capacity is negative, the list then left with no
// array and capacity 0. Capacity 0 gives no array.
int16_t listbox_init(Window* w, int32_t capacity);
void listbox_free(Window* w);
void listbox_select(Window* w, int32_t index, int16_t on);
// Appends (index -1: in constant time, no repaint) or overwrites; the
// first-letter search finds an item by the text given here, so a text
// changed later in place is given again this way.
ListItem* listbox_set_item(Window* w, const ListItem* item, int32_t index);
ListItem* listbox_get_item(Window* w, int32_t index);
// An item's text as it shows, in UTF-8; "" when there is no such item.
std::string listbox_item_text_utf8(Window* w, int32_t index);
// Inserts a copy of item before index (0 to count; -1 appends) and
// repaints what it changes on the screen; the current item stays the same
// item. Null when the index is out of range or the array is full.
ListItem* listbox_insert_item(Window* w, const ListItem* item, int32_t index);
// Removes the item at index and repaints: the next item (or the new last)
// becomes current when the current one goes, and a scrolled list never
// shows blank rows below its last item. 0 when the index is out of range.
int16_t listbox_remove_item(Window* w, int32_t index);
// Makes item index current (the mark follows), repaints and tells the
// parent; 0 when there is no such item.
int16_t listbox_set_current(Window* w, int32_t index);
// Scrolls so that item top (kept in range) is on the first row; the current
// item moves with the rows, and the parent hears when it changed. A scroll
// bar that holds the list scrolls it so.
void listbox_scroll_to(Window* w, int32_t top);
// Removes every item (the texts stay the application's) and repaints.
void listbox_clear(Window* w);
// r is the list box's screen rectangle (borders included); now is the live
// state: its top may change, and it is stored back into the window. A list
// scrolled by fewer rows than it shows moves its rows on the screen and
// draws only the rows that come in.
void listbox_paint(Window* w, const Rect& r, const ListState& old, ListState& now, int16_t full);
int16_t listbox_key(Window* w, const Rect& r, uint16_t key, int32_t lparam);

// Scroll bar and progress bar. A scroll bar's data words (set_window_data):
// minimum, maximum, position, and 1 when there is nothing to scroll (drawn
// blank). A bar that holds a list box shows the list's own range, in items
// (get_scroll_state reads it); its words are that range scaled into 0 to
// 32767 when it is longer. As a control of a dialog it takes the mouse without the focus:
// an arrow moves one step, the track a page (its length less the arrows),
// the thumb follows a drag, a wheel notch moves one step, held it repeats;
// each move tells the parent MSG_COMMAND with lparam SN_CHANGE.
constexpr int32_t SN_CHANGE = 1;
struct ScrollState {
    int32_t minimum;
    int32_t maximum;
    int32_t position;
    int32_t inactive;  // bit 0: nothing to scroll
};
// A scroll bar's words as a state; a null window or one of another class
// reads as a bar with nothing to scroll: {0, 0, 0, 1}.
ScrollState get_scroll_state(const Window* w);
// Parts of a bar under a point.
constexpr int16_t SB_NONE = 0;
constexpr int16_t SB_LINEUP = 1;    // the up or left arrow
constexpr int16_t SB_LINEDOWN = 2;  // the down or right arrow
constexpr int16_t SB_PAGEUP = 3;    // the track before the thumb
constexpr int16_t SB_PAGEDOWN = 4;  // the track after it
constexpr int16_t SB_THUMB = 5;
// A held arrow or track repeats from this capture timer tick on (the first
// comes at once, then every 110 ms); the press itself moves once.
constexpr int16_t SB_REPEAT_AFTER = 3;
int16_t scrollbar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
// Draws a bar (one row or one column; anything else draws nothing) of the
// given state: arrows, track and a thumb that is always on the track.
void draw_scrollbar(const Rect& r, uint8_t colour, const ScrollState& s);
// The thumb's cell from the track's first one (-1 without a track), a
// position outside the range at the nearer end.
int32_t scroll_thumb(const ScrollState& s, int32_t track);
// The position whose thumb lies nearest to track cell cell.
int32_t scroll_value_at(const ScrollState& s, int32_t track, int32_t cell);
int16_t scrollbar_part(const Rect& r, const ScrollState& s, int32_t point);
// Where the thumb was pressed: the pointer's row or column along the bar,
// and the position then.
struct ThumbGrab {
    int16_t at;
    int32_t position;
};
ThumbGrab thumb_grab(const Rect& r, const ScrollState& s, int32_t point);
// The position for the thumb pressed at g and dragged to point: the press's
// own position while the pointer is back where it pressed, else the thumb
// moved as far as the pointer moved along the bar.
int32_t scrollbar_drag(const Rect& r, const ScrollState& s, ThumbGrab g, int32_t point);
// The track's length, at least 1: what a click on the track moves.
int16_t scrollbar_page(const Rect& r);
int32_t scroll_clamp(const ScrollState& s, int32_t value);

int16_t progressbar_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
// Shows value, taken into 0-100, and repaints.
void set_progress(Window* w, int16_t value);
// The percentage a progress bar shows, 0 to 100; -1 for a null window or
// one of another class.
int16_t progress_value(const Window* w);

}  // namespace velm
