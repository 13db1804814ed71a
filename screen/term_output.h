// Terminal output encoder: the page to show and the page shown last in,
// the bytes that bring the terminal from one to the other out.
//
// Pure: it only appends to a string. It sends only the cells that changed,
// remembers the last colour sent and where the terminal's cursor stands so
// it repeats neither, and places the hardware cursor last. It assumes the
// terminal is in the state enter() set up: alternate screen, autowrap off.
// Colours: one SGR per change, only the half that changed where the last
// one is known. With 256 colours the very pair of the last one swapped (a
// highlight) goes as reverse video (ESC[7m / ESC[27m), and from there the
// shortest form wins. A full block (DBh) goes out as a space with its
// colour as the background. With 16 colours the PC's
// order is turned into ANSI order, bright ones are 90-97 / 100-107, never
// bold. With 256 colours each PC colour is the cube or grey-ramp index
// nearest to its own value (38;5;n / 48;5;n): those indexes are fixed by the
// terminal, so a user's 16-colour theme cannot make the PC's pairs
// unreadable. Bit 7 is a bright background or, while blinking is on, ESC[5m.
//
// Each cell's character goes out in UTF-8: a code page 437 byte as its
// glyph, a character beyond it (ScreenImage::texts) as its grapheme. After
// a double-width one, or a grapheme of several characters, where the
// terminal's cursor stands is not assumed: the next cell is reached by
// column (CHA) or position. A double-width character whose other half the
// view crops away goes out as a space.
//
// Cursor moves: whichever is shortest of a position (CUP), a column (CHA),
// moves up, down (a row down as VT, one byte), forward or back,
// backspaces, or rewriting a few cells.
// Where the terminal fills erased cells with the current background (bce),
// a run of plain blanks of one colour goes as one erase (ECH), always with
// reverse video off, since terminals erase with the colours as set.
//
// The screen may be larger or smaller than the terminal: a view says where
// the screen's corner stands on the terminal; cells outside the terminal
// are not sent, and the rest of the terminal keeps its default colours.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "device.h"

namespace velm {

enum : int8_t { TERM_CURSOR_UNKNOWN = -1, TERM_CURSOR_HIDDEN = 0, TERM_CURSOR_UNDERLINE = 1, TERM_CURSOR_BLOCK = 2 };

// Where the screen stands on the terminal.
struct TermView {
    int16_t top = 0, left = 0;    // terminal cell of the screen's corner; negative when cropped
    int16_t rows = 0, cols = 0;   // the terminal's size
};

struct TermOutput {
    std::vector<uint8_t> shown;  // (character, attribute) pairs the terminal shows
    std::vector<uint32_t> showntexts;  // and their characters (ScreenImage::texts); empty while none
    int16_t rows = 0, cols = 0;  // size of shown
    bool valid = false;          // false: the next encode repaints everything
    bool blink = false;          // attribute meaning shown was drawn with
    int pen = -1;                // colours of the last SGR sent: fg | bg << 4 | 100h blinking; -1 unknown
    int blockfg = -1;            // the full block last sent in its own colour for the cursor, -1 none
    int row = -1, col = -1;      // terminal cursor position, -1 unknown
    int8_t cursor = TERM_CURSOR_UNKNOWN;  // cursor look last sent
    bool shapes = true;          // the terminal takes DECSCUSR (the Linux console may print it)
    // The underline is the terminal's own cursor, left as the user has it;
    // only a block is asked for, and then the terminal's own asked back.
    bool block = false;          // the terminal shows the block we asked for (kept by invalidate)
    bool shaped = false;         // a shape was ever sent: the terminal's own must be asked back at the end
    bool colours256 = false;     // send the PC's colours as 256-colour indexes
    bool rev = false;            // reverse video is on: the pen was sent with its halves swapped
    // The pair of the last colours swapped may go as reverse video (with
    // 256 colours).
    bool swaps = false;
    // The terminal erases (ECH) in the current background (bce): not tmux
    // or GNU screen as they are set up by default.
    bool erase = false;
    int8_t userstyle = -1;       // the user's own cursor style (DECSCUSR 0-6) as the terminal told it; -1 unknown
    // The terminal's cursor takes the colour of the text it stands on (OSC
    // 12), so a caret never vanishes in a cursor colour like the field's.
    bool carets = false;
    int32_t caretrgb = -1;       // the cursor colour last sent, 0xRRGGBB; -1 none since the last repaint
    bool careted = false;        // a cursor colour was ever sent: the terminal's own must be asked back (OSC 112)
    // A hidden cursor goes to the terminal's top-left cell after each frame:
    // a terminal that shrinks scrolls its main screen to keep the cursor's row.
    bool park = false;
    bool parked = false;         // the cursor stands there since the last frame that sent anything
    TermView view;               // the view shown was drawn in
};

// The cursor style sequence for a DECSCUSR value (0-6), e.g. ESC[4 q.
const char* term_cursor_style(int style);

// Whether a terminal erases in the current background colour, from its
// TERM and whether GNU screen (STY) stands between.
bool term_erases_in_colour(const char* term, bool inscreen);

// The 256-colour index (16-255) that shows a PC colour (0-15).
uint8_t term_colour256(int pc);

// Whether a terminal is known to show 256 colours, from its TERM and
// COLORTERM (either may be null).
bool term_has_256_colours(const char* term, const char* colorterm);
// Whether TERM itself says the terminal has fewer than 256 colours
// (xterm-16color, rxvt-88color, vt100-mono, the Linux console): then no
// answer makes it 256.
bool term_names_few_colours(const char* term);

// The view of image on a terminal of rows x cols: centred where the
// terminal is larger, and where it is smaller the image's needed rectangle
// centred and the rest cropped. False when the terminal is smaller than the
// needed rectangle; needrows and needcols then say what it takes.
bool term_view_of(const ScreenImage& image, int rows, int cols, TermView* view, int* needrows, int* needcols);

// Forgets what the terminal shows: the next encode repaints in full.
void term_output_invalidate(TermOutput& t);

// Appends the bytes that show image through view; updates t to match. A
// change of view repaints everything. Without a view the terminal is the
// image's size.
void term_output_encode(TermOutput& t, const ScreenImage& image, const TermView& view, std::string& out);
void term_output_encode(TermOutput& t, const ScreenImage& image, std::string& out);

// The SGR that selects a PC attribute, e.g. ESC[0;97;44m.
std::string term_sgr(uint8_t attr, bool blink, bool colours256 = false);

// The cursor look for a hardware cursor state (hidden, underline or block).
int8_t term_cursor_look(const ScreenImage& image);

}  // namespace velm
