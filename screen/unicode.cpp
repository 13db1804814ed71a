// Unicode for the screen, over utf8proc. See unicode.h.
#include "screen/unicode.h"

#include <cstdlib>
#include <utf8proc.h>

#include "screen/cp437.h"

namespace velm {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;
constexpr char32_t VS16 = 0xFE0F;  // emoji presentation selector

// One character at byte at of text, of at least one byte, never past the end.
char32_t decode(std::string_view text, size_t at, size_t* len) {
    size_t n = text.size() - at;
    Utf8Seq s = utf8_sequence(reinterpret_cast<const uint8_t*>(text.data() + at), n);
    if (s.status == UTF8_DONE) {
        *len = s.len;
        return s.ch;
    }
    *len = s.status == UTF8_MORE ? n : s.len;
    // A sequence broken off by the end of the text takes all the bytes left as one replacement: a
    // final E2 82 gives a single U+FFFD with len 2.
    return REPLACEMENT;
}

bool valid_utf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        Utf8Seq s = utf8_sequence(reinterpret_cast<const uint8_t*>(text.data() + at), text.size() - at);
        if (s.status != UTF8_DONE) return false;
        at += s.len;
    }
    return true;
}

}  // namespace

// Control characters give -1, so a caller must test the sign before adding. Values past 0x10FFFF
// count one cell and never reach utf8proc.
int16_t char_width(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return -1;
    if (c < 0x7F) return 1;
    if (c > 0x10FFFF) return 1;
    return static_cast<int16_t>(utf8proc_charwidth(static_cast<utf8proc_int32_t>(c)));
}

size_t next_grapheme(std::string_view utf8, size_t at) {
    if (at >= utf8.size()) return utf8.size();
    size_t len;
    char32_t prev = decode(utf8, at, &len);
    // The state carries what a pair of neighbours cannot show, so four regional indicators split
    // into two flags of two. It starts at zero on each call, so at must be the start of a
    // grapheme.
    utf8proc_int32_t state = 0;
    for (at += len; at < utf8.size(); at += len) {
        char32_t c = decode(utf8, at, &len);
        if (utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prev), static_cast<utf8proc_int32_t>(c),
                                             &state))
            break;
        prev = c;
    }
    return at;
}

// The width is that of the first character that has one, not a sum: a family of three emoji joined
// by U+200D takes 2 cells, not 6. A later VS16 widens a one-cell base, so U+2764 U+FE0F takes 2.
int16_t grapheme_width(std::string_view grapheme) {
    int16_t width = 0;
    size_t len;
    for (size_t at = 0; at < grapheme.size(); at += len) {
        char32_t c = decode(grapheme, at, &len);
        int16_t w = char_width(c);
        if (at == 0 && w < 0) return -1;
        if (width == 0 && w > 0) width = w;
        else if (c == VS16 && width == 1) width = 2;
    }
    // A mark with no base still stands in a cell of its own.
    if (width == 0 && !grapheme.empty()) {
        char32_t c = decode(grapheme, 0, &len);
        // Only marks gain a cell here; other zero-width characters, such as a lone U+200B, stay at
        // 0.
        utf8proc_category_t cat = utf8proc_category(static_cast<utf8proc_int32_t>(c));
        if (cat == UTF8PROC_CATEGORY_MN || cat == UTF8PROC_CATEGORY_MC || cat == UTF8PROC_CATEGORY_ME) width = 1;
    }
    return width;
}

int32_t utf8_width(std::string_view utf8) {
    int32_t width = 0;
    for (size_t at = 0; at < utf8.size();) {
        size_t end = next_grapheme(utf8, at);
        int16_t w = grapheme_width(utf8.substr(at, end - at));
        // A grapheme led by a control character counts one cell, so CR LF, being one grapheme,
        // adds 1 in all.
        width += w < 0 ? 1 : w;
        at = end;
    }
    return width;
}

std::string utf8_nfc(std::string_view utf8) {
    // Malformed text comes back byte for byte, with no U+FFFD put in.
    if (!valid_utf8(utf8)) return std::string(utf8);
    bool ascii = true;
    for (char c : utf8) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
    if (ascii) return std::string(utf8);
    utf8proc_uint8_t* out = nullptr;
    // The length is passed, so a zero byte inside the text does not end it. The result is
    // allocated with malloc and must be freed here; e with U+0301 shrinks from 3 bytes to 2.
    utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                                      static_cast<utf8proc_ssize_t>(utf8.size()), &out,
                                      static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (n < 0 || !out) {
        std::free(out);
        return std::string(utf8);
    }
    std::string s(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
    std::free(out);
    return s;
}

// Empty text gives 0 with length 0, while a real NUL gives 0 with length 1.
char32_t utf8_first(std::string_view utf8, size_t* len) {
    size_t n = 0;
    char32_t c = utf8.empty() ? 0 : decode(utf8, 0, &n);
    if (len) *len = n;
    return c;
}

void utf8_append(std::string& out, char32_t c) {
    utf8proc_uint8_t buf[4];
    // Surrogates and values past the Unicode range have no UTF-8 form, so out stays unchanged.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
    utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

char32_t unicode_lower(char32_t c) {
    if (c > 0x10FFFF) return c;
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

char32_t unicode_upper(char32_t c) {
    if (c > 0x10FFFF) return c;
    return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
}

// For U+03C2 and U+03C3 the lower forms differ, but both capitals are U+03A3.
bool same_letter(char32_t a, char32_t b) {
    // Upper as well as lower: final sigma and sigma share only their capital.
    return a == b || unicode_lower(a) == unicode_lower(b) || unicode_upper(a) == unicode_upper(b);
}

}  // namespace velm
