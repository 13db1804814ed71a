// Pasted text. See paste.h.
#include "screen/paste.h"

#include "screen/cp437.h"

namespace velm {

namespace {

void put(PasteText& p, uint8_t code) {
    if (p.text.size() < PASTE_MAX)
        p.text += static_cast<char>(code);
    else
        p.lacked = true;
}

void put_char(PasteText& p, char32_t cp) {
    int code = cp437_from_unicode(cp);
    if (code < 0) {
        p.lacked = true;
        return;
    }
    put(p, static_cast<uint8_t>(code));
}

}  // namespace

void paste_add(PasteText& p, uint8_t b) {
    bool cr = p.aftercr;
    p.aftercr = false;
    if (p.need > 0) {
        if ((b & 0xC0) == 0x80) {
            p.cp = p.cp << 6 | (b & 0x3F);
            if (--p.need == 0) {
                static constexpr char32_t MIN[5] = {0, 0, 0x80, 0x800, 0x10000};
                if (p.cp < MIN[p.len] || p.cp > 0x10FFFF || (p.cp >= 0xD800 && p.cp <= 0xDFFF))
                    p.lacked = true;
                else
                    put_char(p, p.cp);
            }
            return;
        }
        p.need = 0;  // cut short: that character is lost, this byte counts on its own
        p.lacked = true;
    }
    if (b == '\r' || b == '\n' || b == '\t') {
        if (b == '\n' && cr) return;
        put(p, ' ');
        p.aftercr = b == '\r';
        return;
    }
    if (b < 0x20 || b == 0x7F) return;
    if (b < 0x80) {
        put(p, b);
        return;
    }
    p.len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
    if (p.len == 0) {
        p.lacked = true;
        return;
    }
    p.cp = b & (0xFF >> (p.len + 1));
    p.need = p.len - 1;
}

}  // namespace velm
