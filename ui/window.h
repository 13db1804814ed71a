// The window system's vocabulary: the window record, class ids, state and
// flag bits, message numbers, templates, events and the global state, with
// the functions of the window list, the event queue, focus and capture,
// start-up and the dumps.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include "../screen/rect.h"

namespace velm {

struct Window;
struct DrawingFor;
using MsgHandler = int16_t (*)(Window* window, int16_t msg, int16_t wparam, int32_t lparam, Window* other);

// Class ids.
constexpr uint16_t CLASS_NULL = 0;
constexpr uint16_t CLASS_BACKGROUND = 1;
constexpr uint16_t CLASS_STATUSBAR = 2;
constexpr uint16_t CLASS_MENUBAR = 3;
constexpr uint16_t CLASS_TOOLBAR = 4;
constexpr uint16_t CLASS_TITLEBAR = 5;
constexpr uint16_t CLASS_WINDOW = 6;
constexpr uint16_t CLASS_STATICTEXT = 7;
constexpr uint16_t CLASS_EDITBOX = 8;
constexpr uint16_t CLASS_BUTTON = 9;
constexpr uint16_t CLASS_CHECKBOX = 10;
constexpr uint16_t CLASS_RADIOBUTTON = 11;
constexpr uint16_t CLASS_GROUP = 12;
constexpr uint16_t CLASS_LISTBOX = 13;
constexpr uint16_t CLASS_PROGRESSBAR = 14;
constexpr uint16_t CLASS_LINE = 15;
constexpr uint16_t CLASS_SCROLLBAR = 16;
constexpr uint16_t CLASS_USER = 17;
// The built-in classes are the ids below CLASS_USER, each with its record
// in classes.cpp.
constexpr uint16_t BUILTIN_CLASSES = CLASS_USER;

// State bits.
constexpr uint16_t STATE_ENABLED = 0x0001;
constexpr uint16_t STATE_FOCUS = 0x0002;
constexpr uint16_t STATE_CHECKED = 0x0004;
constexpr uint16_t STATE_PRESSED = 0x0008;
constexpr uint16_t STATE_DEFAULT = 0x0010;
constexpr uint16_t STATE_HIDDEN = 0x0020;  // not painted, no focus, no mouse, no hot key

// Flag bits.
constexpr uint16_t FLAG_CHILD = 0x0001;
constexpr uint16_t FLAG_NOTAB = 0x0002;
constexpr uint16_t FLAG_INERT = 0x0004;
constexpr uint16_t FLAG_DEFAULT = 0x0008;
constexpr uint16_t FLAG_DOUBLE = 0x8000;

// Message numbers (11 and 15 are unused).
constexpr int16_t MSG_SETFOCUS = 1;
constexpr int16_t MSG_KILLFOCUS = 2;
constexpr int16_t MSG_LBUTTONDOWN = 3;
constexpr int16_t MSG_RBUTTONDOWN = 4;
constexpr int16_t MSG_MBUTTONDOWN = 5;
constexpr int16_t MSG_LBUTTONUP = 6;
constexpr int16_t MSG_RBUTTONUP = 7;
constexpr int16_t MSG_MBUTTONUP = 8;
constexpr int16_t MSG_MOUSEMOVE = 9;
// A key, for the focus window: wparam the BIOS key word (scan code high,
// code page 437 character low; KEY_NOCHAR for a character the code page
// lacks), lparam the shift state byte. The character typed, of any script,
// is typed_char() while it is handled.
constexpr int16_t MSG_KEY = 10;
constexpr int16_t MSG_PAINT = 12;
constexpr int16_t MSG_INITDIALOG = 13;
constexpr int16_t MSG_CLOSE = 14;
constexpr int16_t MSG_COMMAND = 16;
constexpr int16_t MSG_CREATE = 17;
constexpr int16_t MSG_DESTROY = 18;
constexpr int16_t MSG_CLICK = 19;
constexpr int16_t MSG_TIMER = 20;
// A paste (never keys): for the focus window; wparam 1 when the terminal's
// text had characters left out. The text is pasted_text() while it is handled.
constexpr int16_t MSG_PASTE = 21;
constexpr int16_t MSG_MOUSEWHEEL = 22;  // wparam notches (-1 up, 1 down), lparam position
// The screen took a new size (UI_TERMSIZE): sent to every top window the
// program made, in list order, before the whole screen is painted again;
// lparam holds the new size as a point (point_row: rows, point_col:
// columns). A window may move or resize itself then (set_window_rect).
constexpr int16_t MSG_RESIZE = 23;

// Attribute slots of attr and altattr.
constexpr int ATTR_NORMAL = 0;
constexpr int ATTR_PRESSED = 1;
constexpr int ATTR_FOCUS = 2;
constexpr int ATTR_DISABLED = 3;

struct Window {
    Window* next;        // next window in creation order; null at the end
    Window* prev;        // previous window; null for the first
    Window* parent;      // owner; null for a top window
    Window* child;       // always null: the list is the only traversal
    Rect rectwin;        // relative to the top window for a FLAG_CHILD window with a parent
    Rect rectclient;     // {0, 0, height - 1, width - 1}
    char* text;          // own buffer, never null for a live window: code page 437, one code a character
    char* utext;         // the same text exactly, in UTF-8, while it holds what code page 437 lacks; else null
    int16_t textsize;    // buffer size, terminating zero included
    uint16_t idclass;
    int16_t idwin;       // -1 when the creator needs none
    int16_t idgroup;     // -1 = no group
    uint16_t style;      // class style bits
    uint16_t state;      // STATE_ bits
    uint16_t flags;      // FLAG_ bits
    std::array<uint16_t, 4> attr;     // colours by slot (low byte used)
    std::array<uint16_t, 4> altattr;  // second set for marks and selections
    MsgHandler msghandler;
    uint8_t* saveunder;  // screen under a template's top window, or null
    uint32_t* savetexts; // the characters of its cells (save_rect_cells), null while it holds none
    // Class data area: data, items and more together, saved and restored as
    // a whole with get_class_data / set_class_data.
    std::array<int16_t, 4> data;
    void* items;         // class-owned memory (the list box's item array)
    std::array<int16_t, 11> more;
    Window* focusback;   // a template's top window: the focus window when it opened
    void* user;          // the program's own; from the template, never read by the library
    uint32_t freed;      // WINDOW_FREED once destroyed (the record stays the window system's), else 0
};

// A call given a window that is null or closed (or destroyed) does nothing
// and gives its failure value (0, -1, null, an empty record), but where
// null has a meaning of its own, said at the call. A closed window's record
// is kept aside with its mark until many windows later, so the check reads
// no freed memory; a pointer kept long after its window closed may name a
// newer window.
constexpr uint32_t WINDOW_FREED = 0xDEADC105;
// 1 for a window that exists (or a record the program made), 0 for null and
// for a closed or destroyed window.
inline int16_t is_window(const Window* w) { return w && w->freed != WINDOW_FREED; }

struct ClassData {
    std::array<int16_t, 4> data;
    void* items;
    std::array<int16_t, 11> more;
};
ClassData get_class_data(const Window* w);
void set_class_data(Window* w, const ClassData& cd);

struct WindowTemplate {
    int16_t top, left, height, width;
    const char* text;
    int16_t textsize;    // without the terminating zero; -1 = length of text
    uint16_t idclass;    // CLASS_NULL ends an array
    int16_t idwin;
    int16_t idgroup;
    uint16_t style;
    uint16_t flags;
    uint32_t attr;       // slot 0 in the lowest byte; 0 = class colours
    uint32_t altattr;
    MsgHandler msghandler;  // null = class handler
    void* user = nullptr;   // copied into the window's user field; may be left out, even under -Wextra
};

struct Event {
    Window* window;   // null for input events
    int16_t msg;
    int16_t wparam;
    int32_t lparam;
    Window* other;
    char32_t keychar; // a MSG_KEY poll_input posts: the character typed (typed_char); else 0
};

// What a stop and a new start leave as it is; ui_reset clears it all but
// the count of live allocations.
struct UiLasting {
    Window* focuscache;       // the focused window last found, to save the search
    Window* capture;          // the window holding the mouse capture, or null
    int64_t timerlast;        // when the capture timer last ticked (now_ms64)
    bool wakesaid;            // the polling loop said when its next pass is due
    int64_t wakeat;           //   and this is when (now_ms64; INT64_MAX: only input)
    bool wakeeachtick;        // wake every tick, as before the sleeping poll
    int32_t allocbudget = -1; // allocations that still succeed; -1 never fails
    int32_t alloclive;        // allocations not yet freed
    bool gone;                // the terminal went away: modal loops end
};

// A program's periodic timer: MSG_TIMER with wparam id goes to window at
// each period; next is the now_ms64 time at which the next one is due.
struct WindowTimer {
    Window* window;  // null: the slot is free
    int16_t id;
    int32_t period;
    int64_t next;
};
constexpr int MAX_TIMERS = 16;

struct UiState {
    Window* window_list;
    Event* event_queue;
    Window* background_window;
    Window* menubar_window;
    Window* statusbar_window;
    int16_t queue_read;
    int16_t queue_write;
    int16_t queue_size;
    int16_t mono;
    int16_t mouse_present;
    int16_t screen_cols;
    int16_t screen_rows;
    Point saved_cursor;
    int16_t saved_page;
    Rect desktop;
    Event* pending_move;
    std::array<WindowTimer, MAX_TIMERS> timers;
    // The cells every window but the background has covered since
    // ui_start (valid once seen is set): what must be seen by default.
    Rect covered;
    bool seen;
    bool pastequeued;    // a MSG_PASTE is in the queue
    // Drawing under the windows above (clip.cpp): the last window of the
    // list without FLAG_CHILD, the innermost drawing going on and the
    // dialog that screen_clip was worked out for.
    Window* lasttop;
    DrawingFor* drawing;
    const Window* cliptop;
    UiLasting lasting;
};

extern UiState ui;
// The earlier names of fields of ui.lasting.
extern Window*& focus_cache;
extern Window*& capture;
extern int64_t& timer_last;
extern const int32_t timer_period;

// Back to the state before the first start, for a test's fresh machine:
// call it with the window system stopped. The count of live allocations
// stays, since what it counts is still out there.
void ui_reset();
// Everything the library holds for the whole process as a fresh process
// has it, the attached device kept: the emulated PC at power-on (pc_reset;
// mono: a monochrome adapter) with no paste waiting, the screen globals
// (video_reset), no gone handler, texts read as UTF-8 (utf8_texts) and the
// window system as ui_reset leaves it. Call it with the window system
// stopped; the kit's TestMachine starts with it. The real terminal's own
// state (its modes and what restores them) belongs to its device.
void velm_reset(bool mono = false);

// Class tables and colours. class_names has one more name, "USER".
extern const std::array<const char*, BUILTIN_CLASSES + 1> class_names;
extern const std::array<MsgHandler, BUILTIN_CLASSES> class_handlers;
// The class's handler; ids without one of their own get the CLASS_NULL one.
MsgHandler class_handler(uint16_t idclass);
const uint16_t* class_scheme(uint16_t idclass);
const uint16_t* class_alt_scheme(uint16_t idclass);
uint16_t window_attr(const Window* w, uint16_t focus);

// Rectangles (the rest of the helpers stand in screen/rect.h).
Rect* get_screen_rect(const Window* w, Rect* out);
Rect get_screen_rect(const Window* w);

// Windows, templates and the window list.
Window* create_window(Window* parent, int16_t top, int16_t left, int16_t bottom, int16_t right,
                      const char* text, int16_t textsize, uint16_t idclass, int16_t idwin,
                      int16_t idgroup, uint16_t style, uint16_t flags, const uint16_t* attrscheme,
                      const uint16_t* altscheme, MsgHandler handler);
Window* create_from_template(const WindowTemplate* array);
void close_window(Window* top);
// The screen under a template's top window (its saveunder, of rect's size):
// saved with the characters of its cells, which savetexts keeps only while
// there are any; put back; and freed.
void save_under(Window* top, const Rect& rect);
void restore_under(Window* top);
void free_under(Window* top);
// MSG_DESTROY goes to every window of the tail before any of them is freed,
// so a handler may still read its parent then.
void destroy_windows(Window* first);
void destroy_window(Window* w);
void paint_windows(Window* first);
Window* walk_windows(Window* start, int16_t (*fn)(Window* w, void* user), void* user);
Window* append_window(Window* head, Window* w);
Window* insert_window(Window* head, Window* before, Window* w);
Window* unlink_window(Window* head, Window* w);
int16_t is_last_window(Window* w, void* user);

// Query masks of find_window.
constexpr uint32_t MATCH_NEXT = 0x001;
constexpr uint32_t MATCH_PARENT = 0x002;
constexpr uint32_t MATCH_CHILD = 0x004;
constexpr uint32_t MATCH_RECT = 0x008;
constexpr uint32_t MATCH_TEXT = 0x010;
constexpr uint32_t MATCH_CLASS = 0x020;
constexpr uint32_t MATCH_ID = 0x040;
constexpr uint32_t MATCH_GROUP = 0x080;
constexpr uint32_t MATCH_STYLE = 0x100;
constexpr uint32_t MATCH_STATE = 0x200;
constexpr uint32_t MATCH_FLAGS = 0x400;

Window* find_window(Window* start, const Window* query, uint32_t mask);
int16_t match_window(const Window* w, const Window* query, uint32_t mask);
Window* find_window_by_id(Window* parent, int16_t id);
Window* next_focusable(Window* parent, Window* current);
Window* prev_focusable(Window* parent, Window* current);
// A window's text is given as UTF-8 (screen/cp437.h, the rule for a
// program's texts) and kept exactly: get_window_text_utf8 gives back what
// was set. get_window_text gives it as code page 437, one code a character
// (a grapheme), the code page's look-alike or a square for what it lacks,
// as 1.01 and 1.02 programs read it. The buffer's size (textsize) counts
// characters, so a text is cut after textsize - 1 of them.
void set_window_text(Window* parent, int16_t id, const char* text);
void copy_window_text(Window* w, const char* text);
char* get_window_text(Window* w);
std::string get_window_text_utf8(const Window* w);
// The characters (graphemes) of a program's text, as a window counts them.
size_t text_characters(const char* text);
// The end (a byte offset) of the character of a UTF-8 text that starts at
// byte at, as a window's text counts them.
size_t next_text_character(std::string_view text, size_t at);
int16_t set_window_data(Window* w, int16_t a, int16_t b, int16_t c, int16_t d);
// Gives w a new rectangle (in the terms of its rectwin) and the client
// rectangle that goes with it; the windows whose rectwin is relative to it
// move along. Nothing is painted or put back: the caller repaints (after a
// MSG_RESIZE the window system does).
void set_window_rect(Window* w, const Rect& rect);
// Moves (or resizes) a top window and everything it owns: the screen under
// it is put back, saved again at the new place, and the window painted there.
void move_window(Window* top, const Rect& rect);

// Events, polling and dispatch. An event to no window is input: for the
// focus window, or the mouse's for a mouse message; -1 when the queue is full.
int16_t post_event(Window* window, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
// The post the window system hands the mouse handler (see MousePost).
void post_mouse_event(uint16_t cond, uint16_t buttons, int16_t row, int16_t col);
int16_t event_pending();
void take_event(Event* out);
Window* set_event(Event* e, Window* window, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
int16_t send_message(Window* window, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
void poll_input();
void dispatch_event(const Event* e);
// The text of the latest paste posted (code page 437, line breaks and tabs
// as spaces, no other controls); it stays until the next one is posted.
const char* pasted_text();
// The same paste in UTF-8 with every character the terminal sent, by the
// same rules for controls; *lacked, if given, tells whether something was
// left out even of it (bytes that were not UTF-8, past PASTE_MAX characters).
const char* pasted_text_utf8(bool* lacked = nullptr);
// While a MSG_KEY is handled, the character typed with it, any character
// of any script (the key word holds KEY_NOCHAR for one code page 437
// lacks); 0 for a key without a character (Enter, Tab, Backspace, Esc,
// controls, the cursor and function keys) and when no key is handled. A
// key a program posts or sends itself carries the character its word
// stands for (key_word_char, screen/keys.h). One combining mark typed after
// its letter is a key of its own.
char32_t typed_char();
// Runs until a MSG_CLOSE is dispatched and returns its wparam; ID_GONE at
// once when the terminal has gone away (see ui_terminal_gone).
int16_t run_modal(int32_t timeout);
constexpr int16_t ID_GONE = -2;
// The status of a program ended for its lost terminal: the library's own
// end of one that goes on waiting for input after ID_GONE (from its fourth
// wait: a modal loop, a sleeping poll_input, sleep_until), and the one a
// program that ends itself on ID_GONE may return. A hang-up's (128 + SIGHUP).
constexpr int UI_GONE_STATUS = 129;
// The window system hears that the terminal is gone: the PC's gone handler
// of a program that saves before it ends (ui_open_terminal installs it).
// From then on every modal loop ends with ID_GONE.
void ui_terminal_gone();
// Why the program's loops end: null while the terminal is there.
const char* ui_gone();
// Time, in steps of one 55 ms tick. now_ms: milliseconds since midnight of
// the day the program started, a 32-bit count that starts again from 0
// after NOW_MS_CYCLE ms (24 days 20.5 hours), as the PC's count does at
// midnight. elapsed_ms and due_time allow for that restart, so they hold
// for spans shorter than it at any time of a run of years: elapsed_ms is
// never negative (a start that reads as later than now was before the
// restart) and below NOW_MS_CYCLE. now_ms64 is the same count that never
// restarts: for longer spans and for times that must stay in order.
constexpr int32_t NOW_MS_CYCLE = INT32_MAX / 55 * 55;
int32_t now_ms();
int64_t now_ms64();
int32_t elapsed_ms(int32_t start);
// The now_ms time from which elapsed_ms(start) >= ms holds.
int32_t due_time(int32_t start, int32_t ms);

// Program timers. set_timer starts (or restarts) timer id (1 and up; 0 is
// the capture timer's) on w: MSG_TIMER, wparam id, lparam the time, at the
// first tick at or after each period from now (any period up to INT32_MAX
// ms, and for as long as the program runs); a late loop gets one message,
// not a burst. 0 when the id or period is not above 0 or every slot is in
// use. kill_timer ends it (0 when there was none); destroying w ends all of
// its timers.
int16_t set_timer(Window* w, int16_t id, int32_t period);
int16_t kill_timer(Window* w, int16_t id);

// Waking. A loop says before it polls when its next pass can first change
// anything without new input (a now_ms time, WAKE_NEVER for "only input");
// poll_input then sleeps until input or the tick at which that falls due.
// A poll nobody spoke for sleeps to the next tick, as every poll once did.
// A time is read as the one nearest now of those now_ms gives that value
// (up to half of NOW_MS_CYCLE, 12 days, either side), so one said across
// the restart of now_ms keeps its place. WAKE_NEVER is no now_ms value.
constexpr int32_t WAKE_NEVER = INT32_MAX;
void wake_at(int32_t ms);
// Sleeps until input arrives or the tick at which ms falls due, at least to
// the next tick; shows the page first.
void sleep_until(int32_t ms);
// Every sleep ends at the next tick whatever was said: the old behaviour,
// kept so that runs with and without it can be compared.
extern bool& wake_each_tick;

// Default handling, focus, capture, hot keys.
int16_t default_handler(Window* w, int16_t msg, int16_t wparam, int32_t lparam, Window* other);
Window* get_focus();
// Moves the focus to w as the dialog does for Tab: MSG_KILLFOCUS to the old
// focus window (other: w), MSG_SETFOCUS to w (other: the old one), then both
// repainted. Nothing happens when w is null or has the focus already.
// Returns the window that had the focus.
Window* set_focus(Window* w);
// The hand-over of a press: MSG_KILLFOCUS to the focus window if there is
// one (other: w) and MSG_SETFOCUS to w (other: the old one), even when w has
// the focus already; then the old one repainted unless it is w. w paints
// itself. Returns the window that had the focus; with no window, nothing
// happens and it returns null.
Window* take_focus(Window* w);
// Null lets the capture go.
void set_capture(Window* w);
Window* get_capture();
Window* release_capture();
Window* window_at_point(int32_t point);
// Shows (on nonzero) or hides w and repaints what it covers; a hidden
// window, and every window inside it, is not painted, takes no focus, no
// mouse message and no hot key, and Tab passes it. Hiding the focus window
// moves the focus on as Tab would.
void show_window(Window* w, int16_t on);
// Not hidden, nor inside a hidden window; 0 for no window.
int16_t is_visible(const Window* w);
// A window's hot key: the character after its text's first single '&'.
// hotkey_char gives its code page 437 code in small letters (0 for none);
// hotkey_char32 the character itself, also in small letters (Unicode's
// case: Ж gives ж, Ł ł). find_hotkey_window takes a code page 437 code,
// find_hotkey_window32 a character; both match by the letter whatever its
// case (same_letter), 0 finding the first window without a hot key.
int8_t hotkey_char(const Window* w);
char32_t hotkey_char32(const Window* w);
// The same for a text read by the text rule (a menu item's).
char32_t text_hotkey_char32(const char* text);
Window* find_hotkey_window(Window* start, int8_t ch);
Window* find_hotkey_window32(Window* start, char32_t ch);

// Start-up and shut-down.
constexpr uint16_t UI_BACKGROUND = 0x0001;
constexpr uint16_t UI_MENUBAR = 0x0002;
constexpr uint16_t UI_STATUSBAR = 0x0004;
constexpr uint16_t UI_NOMOUSE = 0x0008;
constexpr uint16_t UI_MOUSE = 0x0010;  // ui_open_terminal: the mouse even inside GNU screen
// A screen of the terminal's size (at least 80 x 24) instead of 80 x 25,
// following every resize: the standard windows keep to the edges, the
// program's top windows hear MSG_RESIZE, and everything is painted again.
constexpr uint16_t UI_TERMSIZE = 0x0020;
// 0 once started; -1 without memory for the queue, 1 without it for a
// standard window; START_RUNNING, with nothing changed, while the window
// system runs already (from a start that got its queue until ui_stop).
constexpr int16_t START_RUNNING = 2;
int16_t ui_start(uint16_t options);
int16_t ui_stop();
void beep();

// Diagnostic dumps (mode bits).
constexpr uint16_t DUMP_TEMPLATE = 0x0001;
constexpr uint16_t DUMP_CLASSES = 0x0002;
void dump_window_list(Window* start, uint16_t mode);
int16_t dump_window(Window* w, void* mode);
int16_t dump_item(void* item);

}  // namespace velm
