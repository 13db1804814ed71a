// The seam between the emulated PC and the outside world.
//
// A device gives the PC a clock, its input (keys already as BIOS key words,
// mouse reports already as driver calls) and a place to show the displayed
// page. Two devices exist: the terminal (real life) and the memory device
// (tests, with a virtual clock). Nothing above screen/ sees a device.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include "paste.h"
#include "rect.h"

namespace velm {

// INPUT_RESIZE: the display now has y rows and x columns of cells.
enum : uint8_t { INPUT_KEY = 1, INPUT_MOUSE = 2, INPUT_PASTE = 3, INPUT_RESIZE = 4 };

struct InputItem {
    uint8_t kind;      // INPUT_KEY, INPUT_MOUSE, INPUT_PASTE (its text from take_paste) or INPUT_RESIZE
    uint16_t key;      // BIOS key word (scan code high, character low)
    uint16_t cond;     // mouse condition bits (0x01 moved, 0x02 left down, ..., 0x80 wheel); a paste: 1
                       // when text was left out
    uint16_t buttons;  // mouse button state (bit 0 left, 1 right, 2 middle); with
                       // the wheel, the signed notches in the high byte
    uint16_t x, y;     // mouse position in pixels of the virtual screen (8 per cell)
    char32_t ch;       // a key: the character typed, whatever the code page has (0 for a key without one)
};

// A screen that follows the display's size takes it within these bounds.
constexpr int FIT_MIN_ROWS = 24, FIT_MIN_COLS = 80, FIT_MAX_ROWS = 128, FIT_MAX_COLS = 255;
constexpr int fit_rows(int rows) { return std::clamp(rows, FIT_MIN_ROWS, FIT_MAX_ROWS); }
constexpr int fit_cols(int cols) { return std::clamp(cols, FIT_MIN_COLS, FIT_MAX_COLS); }

// What the device is asked to show: one page of text video memory.
struct ScreenImage {
    const uint8_t* cells;  // rows * cols pairs of (character, attribute), CP437
    // The cells' characters beyond code page 437, one entry a cell
    // (screen/cells.h); null while the screen holds none.
    const uint32_t* texts;
    int16_t rows, cols;
    int16_t currow, curcol;  // hardware cursor; a row >= rows hides it
    uint8_t curstart, curend; // cursor shape in scan lines
    uint8_t charheight;       // scan lines per character cell
    bool blink;               // attribute bit 7: blink (true) or bright background
    // The cells that must be seen where the display is smaller than the
    // screen (clipped to it); the rest may be cropped.
    Rect need{0, 0, 0x7FFF, 0x7FFF};
    // Bit r: row r may differ from the page last shown (rows from 64 on
    // always may). A device that sends only changes need look at no other
    // row; after it skipped an image it must look at all of them again.
    uint64_t written = ~uint64_t{0};
    // The screen follows the display's size: a display of another size is
    // taken by the program before it can be judged too small.
    bool follows = false;
    // ... and has a new size from it still to take: this image is stale.
    bool resizing = false;
    // Input already taken from the device waits for the program (keys in
    // the keyboard buffer, a paste): another image follows soon, and a
    // device may send this one with it (within FRAME_LAG_MS).
    bool pending = false;
};

// The most a device that holds an image back for input still waiting lets
// what the user sees lag behind the program.
constexpr int64_t FRAME_LAG_MS = 20;
// A cell as the devices read it: the PC's byte pair and its character's
// entry (0: the byte is the character).
struct ScreenCell {
    uint8_t ch, attr;
    uint32_t text;
};
inline ScreenCell screen_cell(const ScreenImage& image, size_t i) {
    return {image.cells[2 * i], image.cells[2 * i + 1], image.texts ? image.texts[i] : 0u};
}

struct Device {
    virtual ~Device() = default;
    // Monotonic milliseconds.
    virtual int64_t clock_ms() = 0;
    // Milliseconds since local midnight when the PC was switched on.
    virtual int64_t time_of_day_ms() = 0;
    // Moves waiting input into out; shift is the BIOS shift-state byte (the
    // keypad's meaning depends on Num Lock). Returns the number of items; a
    // paste is always the last of them.
    virtual size_t take_input(InputItem* out, size_t max, uint8_t shift) = 0;
    // The texts (code page 437 and UTF-8, paste.h) of the paste take_input gave out last.
    virtual PasteText take_paste() { return {}; }
    // Sleeps until input may be waiting or the clock reaches until_ms.
    virtual void wait(int64_t until_ms) = 0;
    // Shows a page (only what changed since the last show needs to go out).
    virtual void show(const ScreenImage& image) = 0;
    // Enters and leaves the program's own screen (the terminal's alternate
    // screen). enter returns false when that is impossible.
    virtual bool enter() = 0;
    virtual void leave() = 0;
    // Whether a pointing device can report; mouse_enable switches reporting.
    virtual bool mouse_available() = 0;
    virtual void mouse_enable(bool on) = 0;
    // The display's size in cells (the terminal's); every change after it
    // comes as an INPUT_RESIZE item.
    virtual void display_size(int16_t* rows, int16_t* cols) = 0;
    // True once the input side is gone for good (hang-up, end of input).
    virtual bool gone() = 0;
    // Rings the bell.
    virtual void beep() = 0;
};

}  // namespace velm
