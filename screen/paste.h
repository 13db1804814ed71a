// Pasted text: UTF-8 in, two texts out. text is code page 437, as the
// edit box takes it, a character the code page lacks left out and noted;
// utf8 keeps every character in UTF-8. Both take a line break (CR,
// LF or CR LF) and a tab as one space each and leave every other control
// out (C1 controls too). Fed a byte at a time, so a paste split across
// reads converts as a whole one. A sequence that is not UTF-8 is left out
// of both and noted; past PASTE_MAX characters the rest is left out and
// noted too (no field holds more).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace velm {

constexpr size_t PASTE_MAX = 0x7FFF;

struct PasteText {
    std::string text;     // code page 437
    bool lacked = false;  // something was left out of text (not in the code page, too long)
    std::string utf8;     // every character, in UTF-8
    bool utf8lacked = false;  // something was left out of utf8 (not UTF-8, too long)
    size_t utf8count = 0;     // characters in utf8
    uint8_t seq[4] = {};  // a UTF-8 sequence begun
    uint8_t nseq = 0;
    bool aftercr = false; // the last character was CR: an LF now is the same line break
};

void paste_add(PasteText& p, uint8_t byte);
// The paste is over: a character cut off at its end counts as left out.
void paste_end(PasteText& p);
// A whole paste.
inline void paste_add(PasteText& p, const std::string& bytes) {
    for (char c : bytes) paste_add(p, static_cast<uint8_t>(c));
    paste_end(p);
}

}  // namespace velm
