// Code page 437 tables. Codes 80h-FFh match the usual CP437 conversion (as in
// glibc iconv); 01h-1Fh and 7Fh are the classic display symbols. The
// alternates are glyphs other fonts and keyboards use for the same codes.
#include "screen/cp437.h"

#include <cstring>

namespace velm {

namespace {

// The index is the code, the value its Unicode character. Codes 0x00 and 0x20 are both a blank.
// Every value lies below 0x10000, and cp437_utf8 relies on that for its limit of three bytes.
constexpr std::array<char32_t, 256> make_glyphs() {
    // clang-format off
    return {
    //  _0      _1      _2      _3      _4      _5      _6      _7      _8      _9      _A      _B      _C      _D      _E      _F
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0_
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 1_
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 2_
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 3_
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 4_
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 5_
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 6_
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 7_
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 8_
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 9_
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A_
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B_
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C_
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D_
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E_
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F_
    };
    // clang-format on
}

struct Alternate {
    char32_t ch;
    uint8_t code;
};

// Other glyphs that stand for a code in a program's texts (never in what
// is typed: it would not read back as typed).
constexpr std::array<Alternate, 14> ALTERNATES = {{
    {0x25B6, 0x10}, {0x25C0, 0x11}, {0x25C6, 0x04}, {0x00A4, 0x0F},
    {0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA}, {0x00F0, 0xEB},
    {0x03D5, 0xED}, {0x2205, 0xED}, {0x00F8, 0xED}, {0x2208, 0xEE},
    {0x00D8, 0xE8}, {0xFFFD, 0xFE},
}};

// é É, ü Ü, ö Ö, ä Ä, å Å, æ Æ, ç Ç, ñ Ñ: the code page's only letters
// with both cases beyond A-Z (its Greek is for mathematics).
struct CasePair {
    uint8_t lower, upper;
};
// Letters whose other case the page lacks are left out: á (0xA0) has no capital here, so
// cp437_upper returns it unchanged.
constexpr std::array<CasePair, 8> ACCENTED_PAIRS = {{
    {0x82, 0x90}, {0x81, 0x9A}, {0x94, 0x99}, {0x84, 0x8E},
    {0x86, 0x8F}, {0x91, 0x92}, {0x87, 0x80}, {0xA4, 0xA5},
}};

}  // namespace

// make_glyphs is constexpr, so the table is filled before any constructor of a static object runs
// and can be used from there.
const std::array<char32_t, 256> CP437_GLYPHS = make_glyphs();

// Writes one to three bytes and no terminating zero; out must have room for three. Code 0x82 (é,
// U+00E9) gives C3 A9, and code 0xDB (U+2588) gives E2 96 88.
size_t cp437_utf8(uint8_t code, char* out) {
    char32_t c = CP437_GLYPHS[code];
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
}

// Gives the code, or -1 if the page has no glyph for ch. Control characters such as tab and
// newline are refused too, so callers that want them must deal with them first, as
// TextReader::take does.
int cp437_from_unicode(char32_t ch) {
    if (ch < 0x20 || ch == 0x7F) return -1;
    if (ch < 0x7F) return static_cast<int>(ch);
    // Codes 0x01-0x1F and 0x80-0xFF by their glyphs; 0x00 and 0x20 share the blank.
    for (int code = 1; code < 256; ++code) {
        if (code >= 0x20 && code < 0x7F) continue;
        if (CP437_GLYPHS[code] == ch) return code;
    }
    // Reached only when no glyph matches exactly: the Greek mu U+03BC is not in the table, whose
    // 0xE6 is the micro sign U+00B5, and gets 0xE6 here.
    for (const Alternate& a : ALTERNATES)
        if (a.ch == ch) return a.code;
    return -1;
}

// Accepts a character only if its code shows that same character again. U+03BC maps to 0xE6, whose
// glyph is U+00B5, so it gives -1. The sign is tested first because -1 must not index the table.
int cp437_from_typed(char32_t ch) {
    int code = cp437_from_unicode(ch);
    return code >= 0 && CP437_GLYPHS[static_cast<size_t>(code)] == ch ? code : -1;
}

// Each TextReader copies this when it is made, so a change affects later readers only. When false,
// every byte is taken as a code.
bool utf8_texts = true;

// Decodes one character from the front; n must be at least 1. UTF8_MORE means the bytes so far are
// good but end too early. With UTF8_BAD, the length says how many bytes to pass over.
Utf8Seq utf8_sequence(const uint8_t* p, size_t n) {
    uint8_t lead = p[0];
    if (lead < 0x80) return {UTF8_DONE, 1, lead};
    uint8_t len = 0;
    // Leads C0 and C1 could only begin overlong forms, and those above F4 only values past 10FFFF,
    // so they are refused at once.
    if (lead >= 0xC2 && lead <= 0xDF) len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) len = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) len = 4;
    if (len == 0) return {UTF8_BAD, 1, 0};
    // Keeps the lead's payload bits: 5, 4 or 3 of them for lengths 2, 3 and 4.
    char32_t ch = lead & (0xFF >> (len + 1));
    for (uint8_t i = 1; i < len; ++i) {
        if (i >= n) return {UTF8_MORE, 0, 0};
        // The length stops before the offending byte, which may begin a character of its own: E2
        // 41 is bad for one byte, and the 41 is then read as A.
        if ((p[i] & 0xC0) != 0x80) return {UTF8_BAD, i, 0};
        ch = ch << 6 | (p[i] & 0x3F);
    }
    static constexpr char32_t MIN[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses values that a shorter form could hold, such as E0 9F BF (7FF, below the 800 needed
    // for three bytes), and the surrogates.
    if (ch < MIN[len] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return {UTF8_BAD, len, 0};
    return {UTF8_DONE, len, ch};
}

// Decides once for the whole text: it is read as UTF-8 only if every sequence in it is complete
// and valid. One bad or cut-off sequence makes all of it code page bytes.
TextReader::TextReader(std::string_view text) : p(text.data()), end(text.data() + text.size()), utf8(utf8_texts) {
    bool ascii = true;
    for (const char* q = p; utf8 && q < end;) {
        Utf8Seq s = utf8_sequence(reinterpret_cast<const uint8_t*>(q), static_cast<size_t>(end - q));
        if (s.status != UTF8_DONE) utf8 = false;
        ascii = ascii && s.len == 1;
        q += s.len ? s.len : 1;
    }
    utf8 = utf8 && !ascii;  // ASCII is its own codes either way
}

// Must not be called at the end, since it reads a byte first. Bytes below 0x80 pass through as
// they are, control characters included. The constructor has already checked every sequence, so
// the length is never 0 and the reader moves on. Returns -1 for a character the page lacks.
int16_t TextReader::take(bool typed) {
    uint8_t b = static_cast<uint8_t>(*p);
    if (!utf8 || b < 0x80) {
        ++p;
        return b;
    }
    Utf8Seq s = utf8_sequence(reinterpret_cast<const uint8_t*>(p), static_cast<size_t>(end - p));
    p += s.len;
    return static_cast<int16_t>(typed ? cp437_from_typed(s.ch) : cp437_from_unicode(s.ch));
}

// Puts CP437_MISSING in place of a refused character, so each character still yields one code and
// lengths agree.
uint8_t TextReader::next_code() {
    int16_t code = next();
    return code < 0 ? CP437_MISSING : static_cast<uint8_t>(code);
}

// Returns the full length even when the text is cut, so a result of size or more means it did not
// fit. Five characters with size 4 store three and a zero, and return 5. A null text counts as
// empty, and with size 0 nothing is written.
size_t utf8_to_cp437(const char* text, char* out, size_t size) {
    size_t n = 0;
    for (TextReader r(text ? text : ""); !r.done(); ++n) {
        uint8_t code = r.next_code();
        if (n + 1 < size) out[n] = static_cast<char>(code);
    }
    if (size > 0) out[n < size ? n : size - 1] = 0;
    return n;
}

std::string utf8_to_cp437(std::string_view text) {
    std::string s;
    for (TextReader r(text); !r.done();) s += static_cast<char>(r.next_code());
    return s;
}

size_t cp437_to_utf8(const char* text, char* out, size_t size) {
    size_t n = 0, written = 0;
    bool full = false;
    for (const char* p = text; p && *p; ++p) {
        char one[3];
        size_t k = cp437_utf8(static_cast<uint8_t>(*p), one);
        // n also counts what was left out, so nothing after the first character that does not fit
        // is stored, and no sequence is ever split. Codes 0x82 and 0xDB with size 4 store only the
        // two bytes of the first, and return 5.
        full = full || n + k >= size;
        if (!full) {
            std::memcpy(out + n, one, k);
            written = n + k;
        }
        n += k;
    }
    if (size > 0) out[written] = 0;
    return n;
}

// Goes by the view's length, not by a terminating zero: a zero byte inside becomes a blank, where
// the buffer version would stop.
std::string cp437_to_utf8(std::string_view text) {
    std::string s;
    for (char c : text) {
        char one[3];
        // cp437_utf8 fills the buffer while the arguments are evaluated, before append reads it.
        s.append(one, cp437_utf8(static_cast<uint8_t>(c), one));
    }
    return s;
}

// Codes without a lower-case partner come back unchanged, the Greek letters among them.
uint8_t cp437_lower(uint8_t code) {
    if (code >= 'A' && code <= 'Z') return static_cast<uint8_t>(code + ('a' - 'A'));
    for (const CasePair& c : ACCENTED_PAIRS)
        if (c.upper == code) return c.lower;
    return code;
}

uint8_t cp437_upper(uint8_t code) {
    if (code >= 'a' && code <= 'z') return static_cast<uint8_t>(code - ('a' - 'A'));
    for (const CasePair& c : ACCENTED_PAIRS)
        if (c.lower == code) return c.upper;
    return code;
}

}  // namespace velm
