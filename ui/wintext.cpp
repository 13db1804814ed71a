// A window's text: code page 437 codes, one a character, as programs of
// 1.01 read it, and beside them the exact UTF-8 only while the codes lose
// something. Texts within code page 437 (every text of the game) take the
// same path and the same memory as before.
#include <cstring>
#include <string>
#include <string_view>

#include "screen/cp437.h"
#include "screen/unicode.h"
#include "ui/alloc.h"
#include "ui/window.h"

namespace velm {

namespace {

// Whether the text goes character by character through Unicode: UTF-8 with
// a byte past ASCII. Anything else is one code a byte, as before.
bool beyond_ascii(const char* text) {
    if (!text) return false;
    bool high = false;
    for (const char* p = text; *p; ++p) high = high || static_cast<unsigned char>(*p) >= 0x80;
    return high && TextReader(text).utf8;
}

// The code a grapheme shows as in code page 437: its own code when it is
// one character the code page has (in NFC: e + U+0301 is é), else its base
// character's look-alike, else the square.
uint8_t code_of(std::string_view grapheme) {
    std::string nfc = utf8_nfc(grapheme);
    size_t len = 0;
    char32_t first = utf8_first(nfc, &len);
    int code = cp437_from_unicode(first);
    if (len == nfc.size() && code >= 0) return static_cast<uint8_t>(code);
    return code >= 0 ? static_cast<uint8_t>(code) : CP437_MISSING;
}

}  // namespace

// A grapheme, but an ASCII byte (a control among them, CR LF too) is a
// character of its own, as it always was.
size_t next_text_character(std::string_view t, size_t at) {
    size_t end = next_grapheme(t, at);
    for (size_t i = at; i < end; ++i)
        if (static_cast<unsigned char>(t[i]) >= 0x80) return end;
    return at + 1;
}

size_t text_characters(const char* text) {
    if (!beyond_ascii(text)) return utf8_to_cp437(text, nullptr, 0);
    std::string_view t(text);
    size_t n = 0;
    for (size_t at = 0; at < t.size(); at = next_text_character(t, at)) ++n;
    return n;
}

// Fills the window's buffer (of textsize bytes, the last a zero) with the
// text's codes, and keeps the exact text beside them when the codes do not
// give it back. Out of memory for that, the codes stay alone.
void store_window_text(Window* w, const char* text) {
    ui_free(w->utext);
    w->utext = nullptr;
    size_t room = static_cast<size_t>(w->textsize);
    std::memset(w->text, 0, room);
    if (!beyond_ascii(text)) {
        utf8_to_cp437(text, w->text, room);
        return;
    }
    std::string_view t(text);
    size_t n = 0, at = 0;
    while (at < t.size() && n + 1 < room) {
        size_t end = next_text_character(t, at);
        w->text[n++] = end == at + 1 && static_cast<unsigned char>(t[at]) < 0x80 ? t[at]
                                                                               : static_cast<char>(code_of(t.substr(at, end - at)));
        at = end;
    }
    std::string_view kept = t.substr(0, at);
    if (cp437_to_utf8(std::string_view(w->text, n)) == kept) return;
    auto* exact = static_cast<char*>(ui_alloc(kept.size() + 1));
    if (!exact) return;
    std::memcpy(exact, kept.data(), kept.size());
    w->utext = exact;
}

}  // namespace velm
