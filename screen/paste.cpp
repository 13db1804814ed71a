// Pasted text. See paste.h.
#include "screen/paste.h"

#include <algorithm>

#include "screen/cp437.h"

namespace velm {

namespace {

// Bytes gather in seq until they form a whole UTF-8 sequence or prove invalid; whole characters
// are then converted and appended to the text. All state lives in PasteText, so paste_end must
// close each paste.
void put(PasteText& p, uint8_t code) {
    if (p.text.size() < PASTE_MAX)
        p.text += static_cast<char>(code);
    else
        p.lacked = true;
}

// One character of the paste.
void put_char(PasteText& p, char32_t ch) {
    bool cr = p.aftercr;
    p.aftercr = ch == '\r';
    if (ch == '\r' || ch == '\n' || ch == '\t') {
        // CR LF gives one space, but LF LF gives two.
        if (ch != '\n' || !cr) put(p, ' ');
        return;
    }
    if (ch < 0x20 || ch == 0x7F) return;  // other controls: left out
    int code = cp437_from_typed(ch);
    if (code < 0) {
        p.lacked = true;
        return;
    }
    put(p, static_cast<uint8_t>(code));
}

}  // namespace

void paste_add(PasteText& p, uint8_t b) {
    p.seq[p.nseq++] = b;
    while (p.nseq > 0) {
        Utf8Seq s = utf8_sequence(p.seq, p.nseq);
        if (s.status == UTF8_MORE) return;
        if (s.status == UTF8_DONE) put_char(p, s.ch);
        else p.lacked = true;  // not UTF-8: no character
        // Moves any bytes behind the sequence to the front for the next turn of the loop.
        std::copy(p.seq + s.len, p.seq + p.nseq, p.seq);
        p.nseq = static_cast<uint8_t>(p.nseq - s.len);
    }
}

void paste_end(PasteText& p) {
    if (p.nseq > 0) p.lacked = true;
    p.nseq = 0;
}

}  // namespace velm
