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

// A character's own bytes, valid UTF-8.
void put_utf8(PasteText& p, const uint8_t* bytes, size_t n) {
    if (p.utf8count < PASTE_MAX) {
        p.utf8.append(reinterpret_cast<const char*>(bytes), n);
        ++p.utf8count;
    } else {
        p.utf8lacked = true;
    }
}

void lack(PasteText& p) {
    p.lacked = true;
    p.utf8lacked = true;
}

// One character of the paste, its UTF-8 form n bytes.
void put_char(PasteText& p, char32_t ch, const uint8_t* bytes, size_t n) {
    static constexpr uint8_t SPACE = ' ';
    bool cr = p.aftercr;
    p.aftercr = ch == '\r';
    if (ch == '\r' || ch == '\n' || ch == '\t') {
        if (ch != '\n' || !cr) {
            put(p, ' ');
            put_utf8(p, &SPACE, 1);
        }
        return;
    }
    if (ch < 0x20 || ch == 0x7F) return;  // other controls: left out
    if (ch >= 0x80 && ch < 0xA0) {
        // A C1 control is no character either; the code page has none, so
        // its text notes it as it always did.
        p.lacked = true;
        return;
    }
    put_utf8(p, bytes, n);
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
        if (s.status == UTF8_DONE) put_char(p, s.ch, p.seq, s.len);
        else lack(p);  // not UTF-8: no character
        std::copy(p.seq + s.len, p.seq + p.nseq, p.seq);
        p.nseq = static_cast<uint8_t>(p.nseq - s.len);
    }
}

void paste_end(PasteText& p) {
    if (p.nseq > 0) lack(p);
    p.nseq = 0;
}

}  // namespace velm
