// Terminal output encoder: the page to show and the page shown last in,
// the bytes that bring the terminal from one to the other out.
//
// Pure: it only appends to a string. It sends only the cells that changed,
// remembers the last colour sent and where the terminal's cursor stands so
// it repeats neither, and places the hardware cursor last. It assumes the
// terminal is in the state enter() set up: alternate screen, autowrap off.
// Colours: one SGR per change (ESC[0;fg;bgm), PC colour order turned into
// ANSI order; bit 7 is a bright background (100-107) or, while blinking is
// on, ESC[5m. Bright foregrounds use 90-97, never bold.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "device.h"

namespace velm {

enum : int8_t { TERM_CURSOR_UNKNOWN = -1, TERM_CURSOR_HIDDEN = 0, TERM_CURSOR_UNDERLINE = 1, TERM_CURSOR_BLOCK = 2 };

struct TermOutput {
    std::vector<uint8_t> shown;  // (character, attribute) pairs the terminal shows
    int16_t rows = 0, cols = 0;  // size of shown
    bool valid = false;          // false: the next encode repaints everything
    bool blink = false;          // attribute meaning shown was drawn with
    int attr = -1;               // attribute of the last SGR sent, -1 unknown
    int row = -1, col = -1;      // terminal cursor position, -1 unknown
    int8_t cursor = TERM_CURSOR_UNKNOWN;  // cursor look last sent
    bool shapes = true;          // the terminal takes DECSCUSR (the Linux console may print it)
};

// Forgets what the terminal shows: the next encode repaints in full.
void term_output_invalidate(TermOutput& t);

// Appends the bytes that show image; updates t to match.
void term_output_encode(TermOutput& t, const ScreenImage& image, std::string& out);

// The SGR that selects a PC attribute, e.g. ESC[0;97;44m.
std::string term_sgr(uint8_t attr, bool blink);

// The cursor look for a hardware cursor state (hidden, underline or block).
int8_t term_cursor_look(const ScreenImage& image);

}  // namespace velm
