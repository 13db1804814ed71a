// The emulated PC: the plain state of the BIOS data area, text video memory,
// keyboard buffer, tick count, mouse driver and mode-control port, and the
// BIOS services over it. Everything the system knows of the machine goes
// through here; the device behind it is reached only from pc.cpp.
//
// Invariants: the tick count is derived from the device clock (origin plus
// elapsed / 55), never accumulated, so it cannot drift. The keyboard buffer
// holds at most 15 words; input that does not fit waits in the device, in
// order with the mouse reports, until the program has taken what is ahead
// of it. Input is pulled from the device only on the main flow (key checks
// and waits), so the installed mouse handler never runs in the middle of a
// queue update.
#pragma once
#include <array>
#include <cstdint>
#include "rect.h"

#include "device.h"

namespace velm {

// Offsets in the BIOS data area (segment 40h).
constexpr uint16_t BDA_SHIFT = 0x17;       // keyboard shift state
constexpr uint16_t BDA_COLUMNS = 0x4A;     // word: screen columns
constexpr uint16_t BDA_PAGESIZE = 0x4C;    // word: bytes per page
constexpr uint16_t BDA_PAGESTART = 0x4E;   // word: offset of the active page
constexpr uint16_t BDA_CURSORS = 0x50;     // 8 x (column, row) bytes
constexpr uint16_t BDA_CURSHAPE = 0x60;    // word: end line (low), start line (high)
constexpr uint16_t BDA_PAGE = 0x62;        // byte: active page
constexpr uint16_t BDA_CRTC = 0x63;        // word: CRT controller port (3D4h / 3B4h)
constexpr uint16_t BDA_MODECTL = 0x65;     // byte: copy of the mode-control register
constexpr uint16_t BDA_TICKS = 0x6C;       // dword: ticks since midnight
constexpr uint16_t BDA_MIDNIGHT = 0x70;    // byte: 1 once the count has passed midnight
constexpr uint16_t BDA_ROWS = 0x84;        // byte: rows - 1
constexpr uint16_t BDA_CHARHEIGHT = 0x85;  // word: scan lines per character

constexpr uint8_t SHIFT_NUMLOCK = 0x20;
constexpr uint8_t SHIFT_INSERT = 0x80;
constexpr uint8_t MODECTL_BLINK = 0x20;

constexpr uint16_t SEG_COLOUR = 0xB800;
constexpr uint16_t SEG_MONO = 0xB000;
constexpr uint16_t PORT_MONO_MODECTL = 0x3B8;
constexpr int PC_PAGES = 8;
constexpr int PC_COLS = 80, PC_ROWS = 25;  // the power-on text mode
constexpr int PC_PAGESIZE = 4096;         // a page of it
// Text modes of any size up to this: a page of 255 x 128 cells still has
// its start and size in a word.
constexpr int TEXT_MAX_COLS = FIT_MAX_COLS;
constexpr int TEXT_MAX_ROWS = FIT_MAX_ROWS;
constexpr int PC_KEYBUF = 16;  // slots; one stays free, so 15 keys wait at most
constexpr int32_t PC_TICK_MS = 55;
constexpr uint32_t PC_DAY_TICKS = 0x1800B0;  // the BIOS count's day: it restarts at 0 after this

using MouseDriverHandler = void (*)(uint16_t cond, uint16_t buttons, uint16_t x, uint16_t y);

struct Pc {
    std::array<uint8_t, 256> bda;                            // BIOS data area
    std::array<uint8_t, PC_PAGES * PC_PAGESIZE> colourmem;    // segment B800h
    std::array<uint8_t, PC_PAGESIZE> monomem;                 // segment B000h
    std::array<uint16_t, PC_KEYBUF> keybuf;                   // type-ahead buffer
    std::array<char32_t, PC_KEYBUF> keychars;                 // the character typed with each (0: none)
    int keyhead, keytail;
    InputItem nextinput;      // taken from the device, waiting for room (kind 0: none)
    uint8_t port3b8;          // last value written to the mono mode-control port
    bool blink;               // attribute bit 7 blinks (true) or brightens the background
    // mouse driver
    bool mousedriver;         // a driver is installed (device can report)
    int mousehide;            // hide count: the pointer shows at 0
    uint16_t mousex, mousey;  // pixels
    uint16_t mousebuttons;
    uint16_t mousemask;
    MouseDriverHandler mousehandler;
    // clock
    int64_t clockorigin;      // device clock at power-on
    uint32_t tickorigin;      // tick count at power-on
    uint64_t ticks;           // pc_ticks when last brought up to date
    uint64_t daystart;        //   and at the BIOS count's last midnight before it
    bool entered;             // the device shows the program's screen
    Rect need;                // what a display smaller than the screen must show
    bool needgiven;           // the program named it (else the windows' default)
    bool largemem;            // the colour segment is the large memory (pc_segment)
    uint8_t* large;           //   which is this (owned by text_mode.cpp)
    size_t largesize;
    bool fit;                 // the text mode follows the display's size
    int16_t disprows, dispcols;  // the display's size as last reported
    int16_t fitrows, fitcols;    // the size last taken from it
    int gonewaits;            // waits given their gone result at once (pc_gone_wait)
    Device* device;
};

extern Pc pc;

// Power-on state (the attached device stays): 80 x 25 text, page 0 active, blank screen in 07h, cursor at
// (0, 0), blinking on, no keys, mouse driver present when the device has a
// pointer. mono selects a monochrome adapter (CRTC 3B4h, segment B000h).
void pc_reset(bool mono = false);
// Attaches the device (null detaches) and takes the clock origin from it.
void pc_attach(Device* device);
Device* pc_device();

// What happens when the device says it is gone for good (nothing can be
// shown or read any more): the key check or wait that finds it calls the
// handler that whoever owns the process set, if any. A handler that returns
// lets the key check go on without input; it is called again at every pull.
using GoneHandler = void (*)();
void pc_set_gone_handler(GoneHandler handler);

// Once the device is gone, no wait for input sleeps: each gives its gone
// result at once. A program that goes on waiting would spin for ever, so
// the wait after PC_GONE_WAITS of them ends the process with status
// PC_GONE_STATUS (a hang-up's), the terminal's modes given back where that
// can still be done. A wait counts where it would sleep: bios_read_key with
// no key buffered, pc_wait_until_tick with nothing to take, and above them
// every modal loop begun after the end.
constexpr int PC_GONE_WAITS = 3;
constexpr int PC_GONE_STATUS = 129;
// Called where a wait for input would sleep: false while the device is
// there (or none is attached); once it is gone, true (return at once), and
// past PC_GONE_WAITS such waits the process ends.
bool pc_gone_wait();

// BIOS data area access.
uint8_t bda_byte(uint16_t offset);
uint16_t bda_word(uint16_t offset);
void set_bda_byte(uint16_t offset, uint8_t value);
void set_bda_word(uint16_t offset, uint16_t value);

// Text video memory of a segment (B800h or B000h); null for any other. A
// text mode whose two pages do not fit in the adapter's 32 KiB has the
// colour segment in a larger memory of its own.
// Inline: every drawing call asks.
inline uint8_t* pc_segment(uint16_t segment) {
    if (segment == SEG_COLOUR) return pc.largemem ? pc.large : pc.colourmem.data();
    return segment == SEG_MONO ? pc.monomem.data() : nullptr;
}
// Bytes behind pc_segment; 0 for any other segment.
inline size_t pc_segment_size(uint16_t segment) {
    if (segment == SEG_COLOUR) return pc.largemem ? pc.largesize : pc.colourmem.size();
    return segment == SEG_MONO ? pc.monomem.size() : 0;
}
// Pages of the current mode that video memory holds (at most PC_PAGES).
int pc_pages();

// Video memory from p on was written (bytes of it): the rows of the
// displayed page it touches go out at the next show. The BIOS services and
// the drawing calls say so themselves; a program that writes video memory
// directly calls this, or its change waits for the next full repaint.
// It also forgets the characters those cells held beyond code page 437
// (screen/cells.h): each cell's byte is its character again.
void pc_written(const uint8_t* p, size_t bytes);
// Only the marking: for the drawing calls, which keep the cells'
// characters themselves.
void pc_rows_written(const uint8_t* p, size_t bytes);

// Video BIOS, interrupt 10h.
void bios_set_mode(uint8_t mode);                              // 00h
void bios_set_cursor_shape(uint8_t start, uint8_t end);        // 01h
void bios_set_cursor_pos(uint8_t page, uint8_t row, uint8_t col);  // 02h
void bios_get_cursor(uint8_t page, uint8_t* row, uint8_t* col);    // 03h
void bios_set_page(uint8_t page);                              // 05h
void bios_scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                    uint8_t bottom, uint8_t right);            // 06h
void bios_scroll_down(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                      uint8_t bottom, uint8_t right);          // 07h
void bios_write_at_cursor(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count);  // 09h
void bios_set_blinking(uint8_t bright);                        // 1003h: nonzero = bright backgrounds
// A text mode of rows x cols on the colour adapter, as the larger text modes
// of later adapters: the page size follows, the active page stays, every
// page is blank in 07h. False (nothing changes) on a monochrome adapter, for
// a size out of 1..TEXT_MAX_*, or when the active page would not exist.
bool bios_set_text_size(int rows, int cols);

// The screen of the display's size. While fit is on, the display's size
// (clamped to FIT_MIN_* .. FIT_MAX_*, device.h) is the size the text mode should
// have; the device reports changes as input, and what came waits (keys and
// mouse reports behind it wait too) until pc_take_fit applies it.
void pc_set_fit(bool on);
// The size the mode should have now: the display's, clamped.
void pc_fit_size(int* rows, int* cols);
// Whether that differs from the size last taken (only while fit is on;
// turning it on takes the mode's size as the last one).
bool pc_fit_changed();
// Inline: every pull of input and every show asks.
inline bool pc_fit_waiting() { return pc.fit && pc_fit_changed(); }
// Takes that size and sets the mode to it; returns whether the mode changed.
bool pc_take_fit();

// Keyboard BIOS, interrupt 16h. key_waiting shows the page and pulls input
// from the device first; read_key waits (sleeping) for a key, and gives 0
// once the device is gone.
bool bios_key_waiting();   // 01h
// Keys in the type-ahead buffer, without pulling input from the device.
int keys_buffered();
uint16_t bios_read_key();  // 00h
// The same, with the character typed in *ch: any character, where the key
// word has the code page 437 one or KEY_NOCHAR; 0 for a key without one.
uint16_t pc_read_key(char32_t* ch);

// A paste waits behind the keys typed before it. pc_take_paste takes it,
// returning whether the terminal's text had characters its code page 437
// text left out; its texts are then pc_pasted_text() (code page 437) and
// pc_pasted_text_utf8() (every character; *lacked, if given, tells whether
// something was left out even there: not UTF-8, too long) until the next
// is taken.
bool pc_paste_waiting();
bool pc_take_paste();
const char* pc_pasted_text();
const char* pc_pasted_text_utf8(bool* lacked = nullptr);

// The PC's own tick count: ticks since midnight of the day it was switched
// on. It never restarts; the BIOS count below is this one modulo
// PC_DAY_TICKS, and each time that restarts the midnight flag is set.
uint64_t pc_ticks();
// Tick count since midnight (BIOS data area 6Ch), brought up to date.
uint32_t bios_ticks();
// Interrupt 1Ah, function 00h: the BIOS count, and in *midnight whether it
// passed midnight since the last read (the flag is cleared).
uint32_t bios_read_clock(bool* midnight);

// Sleeps until input arrives or pc_ticks reaches tick, whichever is first;
// shows the page before it sleeps. Never spins.
void pc_wait_until_tick(uint64_t tick);

// Mouse driver, interrupt 33h.
uint16_t int33_reset();                 // 0000h: FFFFh when present
void int33_show();                      // 0001h
void int33_hide();                      // 0002h
void int33_state(uint16_t* buttons, uint16_t* x, uint16_t* y);  // 0003h
void int33_move(uint16_t x, uint16_t y);                        // 0004h
void int33_set_handler(uint16_t mask, MouseDriverHandler handler);  // 000Ch

// Port output (only the monochrome mode-control port has an effect).
void pc_outb(uint16_t port, uint8_t value);

// Rings the bell of the device.
void pc_beep();

// Shows the displayed page on the device now (the key check and every wait
// do this by themselves).
void pc_show();

}  // namespace velm
