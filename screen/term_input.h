// Terminal input decoder: bytes in, BIOS key words and mouse driver calls out.
//
// Pure: no I/O and no clock. The caller feeds bytes as they arrive and tells
// the decoder how long the input has been quiet; a lone Esc becomes 011Bh
// once TERM_ESC_WAIT_MS have passed with nothing after it, so it is told
// apart from Esc-prefixed sequences (Alt+letter, cursor keys).
//
// Each step over the pending bytes answers one of three things: a key or
// report is done (its bytes consumed), more bytes are needed (they stay
// pending), or the bytes are dropped whole (unknown or malformed sequences
// are never typed as letters). Sub-decoders are tried in a fixed order:
// Esc-prefixed (CSI: mouse, keys; SS3; control strings; Alt), UTF-8, plain
// bytes. A key item carries the character typed in ch: any character
// UTF-8 has, with the key word of code page 437 where the code page has
// that very character and KEY_NOCHAR where it has not; a key with no
// character (a control, a cursor key) carries 0.
// A key's sequence counts only in the forms terminals send for it:
// parameters where that key has them, none where it has none.
//
// Control strings (DCS, SOS, OSC, PM, APC: ESC P, X, ], ^, _) are late
// answers to some program's queries, never keys: they are consumed up to
// ST (ESC \) or, for OSC, BEL. Two answers to our own queries are read
// from them (the cursor style, DECRQSS; a palette colour, OSC 4; the
// cursor colour, OSC 12), and nothing else is kept. One that never ends is
// given up at the quiet time or past TERM_STRING_MAX bytes, and an Esc
// inside one ends it and starts a sequence of its own, so keys after it
// are not lost.
//
// Pasted text: with bracketed paste on, the text between ESC[200~ and
// ESC[201~ is a paste, not keys: it is converted as paste.h says and comes
// out as one INPUT_PASTE item, its texts in pastes (in the order of the
// items; cond 1 when something was left out of the code page 437 one). A paste that never ends is
// given up once the input has been quiet for TERM_PASTE_WAIT_MS, and what
// follows decodes as keys again. A lone end marker is dropped.
#pragma once
#include <array>
#include <deque>
#include <string>
#include <cstddef>
#include <cstdint>
#include <vector>
#include "device.h"
#include "paste.h"

namespace velm {

constexpr int64_t TERM_ESC_WAIT_MS = 25;  // quiet time after which a pending Esc is a key
constexpr size_t TERM_SEQ_MAX = 64;       // longer pending sequences are garbage
constexpr size_t TERM_STRING_MAX = 4096;  // a longer control string is no answer: given up
constexpr int64_t TERM_PASTE_WAIT_MS = 300; // quiet time after which an unended paste is given up

struct TermInput {
    std::array<uint8_t, TERM_SEQ_MAX> pending;  // bytes of an unfinished sequence
    size_t npending = 0;
    bool skipping = false;   // inside an overlong CSI: drop up to its final byte
    uint8_t string = 0;      // inside a control string: its introducer ('P', 'X', ']', '^', '_')
    bool stringesc = false;  // its last byte was Esc: ST if a backslash follows
    size_t stringlen = 0;    // its bytes so far
    bool linuxkeys = false;  // the Linux console: ESC O Q/R/S are keypad keys, not F2-F4
    uint16_t held = 0;       // mouse buttons held (bit 0 left, 1 right, 2 middle)
    int16_t mouserow = -1;   // cell of the last mouse report, -1 before the first
    int16_t mousecol = -1;
    // Where the screen stands on the terminal: reports are taken relative to
    // its corner, and outside it count as its nearest edge cell.
    int16_t top = 0, left = 0;
    int16_t rows = 25, cols = 80;
    bool pasting = false;    // between the paste markers
    int pasteend = 0;        // bytes of the end marker matched so far
    PasteText paste;         // the paste so far
    std::deque<PasteText> pastes;  // texts of the INPUT_PASTE items given out, oldest first
    std::string stringhead;  // a control string's first bytes, enough to tell an answer
    // Answers to the queries the terminal device sends at start.
    int8_t cursorstyle = -1;  // the DECSCUSR style (0-6) the terminal reported; -1 none
    bool paletteanswered = false;  // a colour of the palette was reported (OSC 4)
    std::string cursorcolour;  // the cursor colour reported (OSC 12), "rgb:r/g/b" of hex digits; empty none
};

constexpr size_t TERM_ANSWER_MAX = 32;  // the bytes of a control string looked at for an answer

// Decodes bytes; shift is the BIOS shift-state byte (Num Lock picks what the
// keypad gives). Items are appended to out.
void term_input_feed(TermInput& in, const uint8_t* bytes, size_t n, uint8_t shift,
                     std::vector<InputItem>& out);

// The input has been quiet for quiet_ms since the last byte: a pending lone
// Esc becomes the Esc key once that reaches TERM_ESC_WAIT_MS, and any other
// unfinished sequence or control string is then dropped (Esc O, Esc P and
// Esc X alone are Alt+O, Alt+P and Alt+X).
void term_input_quiet(TermInput& in, int64_t quiet_ms, uint8_t shift, std::vector<InputItem>& out);

// Whether bytes wait for more (the caller then wakes after term_input_wait_ms).
inline bool term_input_pending(const TermInput& in) {
    return in.npending > 0 || in.skipping || in.string || in.pasting;
}
// How long the input must be quiet before what is pending is decided.
inline int64_t term_input_wait_ms(const TermInput& in) { return in.pasting ? TERM_PASTE_WAIT_MS : TERM_ESC_WAIT_MS; }

}  // namespace velm
