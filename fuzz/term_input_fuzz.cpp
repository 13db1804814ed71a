// The terminal input decoder over any bytes.
//
// The first byte picks the shift state (Num Lock on or off) and whether the
// terminal is the Linux console; the rest is fed three ways: all at once, one byte at a time, and in chunks with quiet
// times between them taken from the input itself. Properties:
// - the decoder never crashes, and never holds more than its pending room;
// - whole and byte-at-a-time feeding give the same items (a sequence split
//   across reads decodes as a whole one);
// - every key word is one the PC keyboard BIOS (AH=00h) can give, and every
//   mouse report is a single driver condition on the 640 x 200 screen, with
//   a button state that agrees with its presses and releases (a wheel notch
//   carries one notch, up or down, in the high byte);
// - no byte gives more than one item, so the output stays bounded;
// - after a quiet time of TERM_ESC_WAIT_MS nothing is left pending (a
//   paste's after TERM_PASTE_WAIT_MS), so the next key is decoded afresh;
// - a paste's text holds no zero and is the same fed whole and byte by byte;
// - a control string (any bytes but Esc, and BEL for an OSC, between its
//   introducer and its end) set between two parts of the input gives no
//   item of its own and changes nothing of what the part after it gives.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "fuzz/finding.h"
#include "screen/keys.h"
#include "screen/pc.h"
#include "screen/term_input.h"

using namespace velm;

namespace {

// The words INT 16h AH=00h returns, by key, as the PC keyboard gives them:
// the plain, Shift, Ctrl and Alt columns (0 where that combination gives no
// word; words only the enhanced functions return are left out).
struct KeyRow {
    uint16_t plain, shift, ctrl, alt;
};

constexpr KeyRow LETTERS[] = {
    {0x1E61, 0x1E41, 0x1E01, 0x1E00}, {0x3062, 0x3042, 0x3002, 0x3000}, {0x2E63, 0x2E43, 0x2E03, 0x2E00},
    {0x2064, 0x2044, 0x2004, 0x2000}, {0x1265, 0x1245, 0x1205, 0x1200}, {0x2166, 0x2146, 0x2106, 0x2100},
    {0x2267, 0x2247, 0x2207, 0x2200}, {0x2368, 0x2348, 0x2308, 0x2300}, {0x1769, 0x1749, 0x1709, 0x1700},
    {0x246A, 0x244A, 0x240A, 0x2400}, {0x256B, 0x254B, 0x250B, 0x2500}, {0x266C, 0x264C, 0x260C, 0x2600},
    {0x326D, 0x324D, 0x320D, 0x3200}, {0x316E, 0x314E, 0x310E, 0x3100}, {0x186F, 0x184F, 0x180F, 0x1800},
    {0x1970, 0x1950, 0x1910, 0x1900}, {0x1071, 0x1051, 0x1011, 0x1000}, {0x1372, 0x1352, 0x1312, 0x1300},
    {0x1F73, 0x1F53, 0x1F13, 0x1F00}, {0x1474, 0x1454, 0x1414, 0x1400}, {0x1675, 0x1655, 0x1615, 0x1600},
    {0x2F76, 0x2F56, 0x2F16, 0x2F00}, {0x1177, 0x1157, 0x1117, 0x1100}, {0x2D78, 0x2D58, 0x2D18, 0x2D00},
    {0x1579, 0x1559, 0x1519, 0x1500}, {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
};

constexpr KeyRow DIGITS_AND_PUNCTUATION[] = {
    {0x0231, 0x0221, 0, 0x7800},      {0x0332, 0x0340, 0x0300, 0x7900}, {0x0433, 0x0423, 0, 0x7A00},
    {0x0534, 0x0524, 0, 0x7B00},      {0x0635, 0x0625, 0, 0x7C00},      {0x0736, 0x075E, 0x071E, 0x7D00},
    {0x0837, 0x0826, 0, 0x7E00},      {0x0938, 0x092A, 0, 0x7F00},      {0x0A39, 0x0A28, 0, 0x8000},
    {0x0B30, 0x0B29, 0, 0x8100},      {0x0C2D, 0x0C5F, 0x0C1F, 0x8200}, {0x0D3D, 0x0D2B, 0, 0x8300},
    {0x1A5B, 0x1A7B, 0x1A1B, 0},      {0x1B5D, 0x1B7D, 0x1B1D, 0},      {0x273B, 0x273A, 0, 0},
    {0x2827, 0x2822, 0, 0},           {0x2960, 0x297E, 0, 0},           {0x2B5C, 0x2B7C, 0x2B1C, 0},
    {0x332C, 0x333C, 0, 0},           {0x342E, 0x343E, 0, 0},           {0x352F, 0x353F, 0, 0},
    {0x3920, 0x3920, 0x3920, 0x3920},
};

constexpr KeyRow EDITING[] = {
    {0x011B, 0x011B, 0x011B, 0},  // Esc
    {0x0E08, 0x0E08, 0x0E7F, 0},  // Backspace
    {0x0F09, 0x0F00, 0, 0},       // Tab
    {0x1C0D, 0x1C0D, 0x1C0A, 0},  // Enter
    {0x4800, 0x4800, 0, 0},       // Up
    {0x5000, 0x5000, 0, 0},       // Down
    {0x4B00, 0x4B00, 0x7300, 0},  // Left
    {0x4D00, 0x4D00, 0x7400, 0},  // Right
    {0x4700, 0x4700, 0x7700, 0},  // Home
    {0x4F00, 0x4F00, 0x7500, 0},  // End
    {0x4900, 0x4900, 0x8400, 0},  // PgUp
    {0x5100, 0x5100, 0x7600, 0},  // PgDn
    {0x5200, 0x5200, 0, 0},       // Insert
    {0x5300, 0x5300, 0, 0},       // Delete
};

constexpr KeyRow FUNCTION_KEYS[] = {
    {0x3B00, 0x5400, 0x5E00, 0x6800}, {0x3C00, 0x5500, 0x5F00, 0x6900}, {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00}, {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00}, {0x4200, 0x5B00, 0x6500, 0x6F00}, {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},
};

// Keypad: Num Lock on, Num Lock off, Ctrl (the Alt column is digit entry).
constexpr KeyRow KEYPAD[] = {
    {0x4737, 0x4700, 0x7700, 0}, {0x4838, 0x4800, 0, 0},      {0x4939, 0x4900, 0x8400, 0},
    {0x4B34, 0x4B00, 0x7300, 0}, {0x4C35, 0, 0, 0},           {0x4D36, 0x4D00, 0x7400, 0},
    {0x4F31, 0x4F00, 0x7500, 0}, {0x5032, 0x5000, 0, 0},      {0x5133, 0x5100, 0x7600, 0},
    {0x5230, 0x5200, 0, 0},      {0x532E, 0x5300, 0, 0},      {0x372A, 0x372A, 0, 0},
    {0x4A2D, 0x4A2D, 0, 0},      {0x4E2B, 0x4E2B, 0, 0},      {0x352F, 0x352F, 0, 0},
    {0x1C0D, 0x1C0D, 0x1C0A, 0},
};

struct KeySet {
    std::array<bool, 65536> valid{};
    KeySet() {
        auto add = [this](const KeyRow* rows, size_t n) {
            for (size_t i = 0; i < n; ++i)
                for (uint16_t w : {rows[i].plain, rows[i].shift, rows[i].ctrl, rows[i].alt})
                    if (w) valid[w] = true;
        };
        add(LETTERS, std::size(LETTERS));
        add(DIGITS_AND_PUNCTUATION, std::size(DIGITS_AND_PUNCTUATION));
        add(EDITING, std::size(EDITING));
        add(FUNCTION_KEYS, std::size(FUNCTION_KEYS));
        add(KEYPAD, std::size(KEYPAD));
        // Alt + keypad digits type any character code: scan code 00.
        for (uint16_t c = 1; c <= 0xFF; ++c) valid[c] = true;
        valid[KEY_NOCHAR] = true;  // a character code page 437 lacks
    }
};

const KeySet& keyset() {
    static const KeySet set;
    return set;
}

// Mouse driver conditions and the button each one concerns.
struct Cond {
    uint16_t bit;
    uint16_t button;  // 0 for a move
    bool down;
};
constexpr Cond CONDS[] = {{0x01, 0, false}, {0x02, 1, true}, {0x04, 1, false}, {0x08, 2, true},
                          {0x10, 2, false}, {0x20, 4, true}, {0x40, 4, false}};

void check_items(const std::vector<InputItem>& items, size_t from) {
    for (size_t i = from; i < items.size(); ++i) {
        const InputItem& it = items[i];
        if (it.kind == INPUT_KEY) {
            FUZZ_CHECK(keyset().valid[it.key], "item %zu: key word %04X is none the PC keyboard gives", i, it.key);
            // The character beside the word: the one the word stands for, or
            // with KEY_NOCHAR none or one code page 437 lacks; never a control.
            if (it.key == KEY_NOCHAR)
                FUZZ_CHECK(it.ch == 0 || (it.ch >= 0xA0 && it.ch <= 0x10FFFF && (it.ch < 0xD800 || it.ch > 0xDFFF) &&
                                          cp437_from_typed(it.ch) < 0),
                           "item %zu: KEY_NOCHAR carries U+%04X", i, static_cast<unsigned>(it.ch));
            else
                FUZZ_CHECK(it.ch == key_word_char(it.key), "item %zu: key word %04X carries U+%04X", i, it.key,
                           static_cast<unsigned>(it.ch));
        } else if (it.kind == INPUT_MOUSE) {
            FUZZ_CHECK(it.x < 640 && it.y < 200 && it.x % 8 == 0 && it.y % 8 == 0,
                       "item %zu: mouse at pixel (%u, %u) is off the 80 x 25 cell grid", i, it.x, it.y);
            if (it.cond == 0x80) {
                uint16_t notch = it.buttons >> 8;
                FUZZ_CHECK((it.buttons & 0xF8u) == 0 && (notch == 0x01 || notch == 0xFF),
                           "item %zu: wheel with buttons %04X", i, it.buttons);
                continue;
            }
            FUZZ_CHECK((it.buttons & ~7u) == 0, "item %zu: mouse buttons %04X", i, it.buttons);
            const Cond* c = std::find_if(std::begin(CONDS), std::end(CONDS),
                                         [&](const Cond& k) { return k.bit == it.cond; });
            FUZZ_CHECK(c != std::end(CONDS), "item %zu: mouse condition %04X is not one driver event", i, it.cond);
            if (c->button) {
                bool held = (it.buttons & c->button) != 0;
                FUZZ_CHECK(held == c->down, "item %zu: condition %04X with buttons %04X", i, it.cond, it.buttons);
            }
        } else if (it.kind == INPUT_PASTE) {
            FUZZ_CHECK(it.key == 0 && it.cond <= 1, "item %zu: paste with key %04X, cond %04X", i, it.key, it.cond);
        } else {
            finding("item %zu: kind %u", i, it.kind);
        }
    }
}

// A paste's UTF-8 text is UTF-8 with no control, at most PASTE_MAX
// characters, and left out no more than its code page 437 text.
void check_paste_utf8(const PasteText& t) {
    auto p = reinterpret_cast<const uint8_t*>(t.utf8.data());
    size_t n = t.utf8.size(), chars = 0;
    for (size_t i = 0; i < n; ++chars) {
        Utf8Seq u = utf8_sequence(p + i, n - i);
        FUZZ_CHECK(u.status == UTF8_DONE, "a paste's UTF-8 text is not UTF-8 at byte %zu", i);
        FUZZ_CHECK(u.ch >= 0x20 && u.ch != 0x7F && (u.ch < 0x80 || u.ch >= 0xA0), "U+%04X in a paste's UTF-8 text",
                   static_cast<unsigned>(u.ch));
        i += u.len;
    }
    FUZZ_CHECK(chars == t.utf8count && chars <= PASTE_MAX, "a paste's UTF-8 text of %zu characters (counted %zu)",
               chars, t.utf8count);
    FUZZ_CHECK(!t.utf8lacked || t.lacked, "left out of the UTF-8 text but not of the code page 437 one");
}

bool same_pastes(const std::deque<PasteText>& a, const std::deque<PasteText>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PasteText& x, const PasteText& y) {
        return x.text == y.text && x.lacked == y.lacked && x.utf8 == y.utf8 && x.utf8lacked == y.utf8lacked;
    });
}

void check_state(const TermInput& in) {
    FUZZ_CHECK(in.npending <= TERM_SEQ_MAX, "npending %zu past the pending room", in.npending);
    FUZZ_CHECK(in.stringlen <= TERM_STRING_MAX, "control string of %zu bytes kept going", in.stringlen);
    FUZZ_CHECK(in.held <= 7, "held buttons %04X", in.held);
    FUZZ_CHECK(in.paste.text.size() <= PASTE_MAX, "a paste of %zu characters kept going", in.paste.text.size());
    // Codes below 20h may stand for glyphs (U+263A is 01h); a zero never does.
    for (const PasteText& t : in.pastes) {
        FUZZ_CHECK(t.text.find('\0') == std::string::npos, "a zero in a paste's text");
        check_paste_utf8(t);
    }
}

bool same(const std::vector<InputItem>& a, const std::vector<InputItem>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const InputItem &x = a[i], &y = b[i];
        if (x.kind != y.kind || x.key != y.key || x.cond != y.cond || x.buttons != y.buttons || x.x != y.x ||
            x.y != y.y || x.ch != y.ch)
            return false;
    }
    return true;
}

void settle(TermInput& in, uint8_t shift, std::vector<InputItem>& out) {
    term_input_quiet(in, term_input_wait_ms(in), shift, out);
    FUZZ_CHECK(!term_input_pending(in),
               "after %lld ms of quiet the decoder still holds %zu bytes (skipping %d, string %02X): the next "
               "key would not be decoded afresh",
               static_cast<long long>(term_input_wait_ms(in)), in.npending, in.skipping ? 1 : 0, in.string);
}

void feed(TermInput& in, const std::vector<uint8_t>& bytes, uint8_t shift, std::vector<InputItem>& out) {
    term_input_feed(in, bytes.data(), bytes.size(), shift, out);
}

// The input cut in two, once with a control string between the parts.
void check_control_string(const uint8_t* bytes, size_t n, uint8_t mode, uint8_t shift, bool linuxkeys) {
    static constexpr uint8_t INTRODUCERS[5] = {'P', 'X', ']', '^', '_'};
    uint8_t intro = INTRODUCERS[(mode >> 2) % 5];
    bool bel = intro == ']' && (mode & 0x20);
    size_t a = n ? bytes[0] % (n + 1) : 0;
    size_t b = a + (n ? bytes[n - 1] % (n - a + 1) : 0);
    std::vector<uint8_t> prefix(bytes, bytes + a), suffix(bytes + b, bytes + n);
    std::vector<uint8_t> str = {0x1B, intro};
    for (size_t i = a; i < b; ++i)
        if (bytes[i] != 0x1B && !(intro == ']' && bytes[i] == 0x07)) str.push_back(bytes[i]);
    if (bel) str.push_back(0x07);
    else str.insert(str.end(), {0x1B, '\\'});

    TermInput with{}, without{};
    with.linuxkeys = without.linuxkeys = linuxkeys;
    std::vector<InputItem> x, y;
    feed(with, prefix, shift, x);
    settle(with, shift, x);
    size_t before = x.size();
    feed(with, str, shift, x);
    FUZZ_CHECK(x.size() == before, "a control string of %zu bytes gave %zu items", str.size(), x.size() - before);
    FUZZ_CHECK(!term_input_pending(with), "the decoder is still in the control string after its end");
    feed(with, suffix, shift, x);
    settle(with, shift, x);
    feed(without, prefix, shift, y);
    settle(without, shift, y);
    feed(without, suffix, shift, y);
    settle(without, shift, y);
    FUZZ_CHECK(same(x, y), "a control string after byte %zu changed what the bytes after it give", a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t shift = (data[0] & 1) ? SHIFT_NUMLOCK : 0;
    bool linuxkeys = (data[0] & 2) != 0;
    const uint8_t* bytes = data + 1;
    size_t n = size - 1;
    finding_context() = std::string(shift ? "Num Lock on, " : "Num Lock off, ") +
                        (linuxkeys ? "Linux console, " : "") + "bytes " + quoted(bytes, n);

    // All at once.
    TermInput whole{};
    whole.linuxkeys = linuxkeys;
    std::vector<InputItem> a;
    term_input_feed(whole, bytes, n, shift, a);
    check_state(whole);
    check_items(a, 0);
    FUZZ_CHECK(a.size() <= n, "%zu items from %zu bytes", a.size(), n);

    // One byte at a time.
    TermInput single{};
    single.linuxkeys = linuxkeys;
    std::vector<InputItem> b;
    for (size_t i = 0; i < n; ++i) {
        term_input_feed(single, bytes + i, 1, shift, b);
        check_state(single);
    }
    FUZZ_CHECK(same(a, b), "fed whole: %zu items; fed byte by byte: %zu items, or they differ", a.size(), b.size());
    FUZZ_CHECK(same_pastes(whole.pastes, single.pastes), "fed whole and byte by byte, the pastes' texts differ");
    FUZZ_CHECK(whole.npending == single.npending, "pending %zu (whole) against %zu (byte by byte)",
               whole.npending, single.npending);
    settle(whole, shift, a);
    settle(single, shift, b);
    check_items(a, 0);
    FUZZ_CHECK(same(a, b), "after the quiet time the two feeds differ");

    // Chunks with quiet times and shift changes between them, the script taken
    // from the same bytes.
    FuzzedDataProvider fdp(bytes, n);
    TermInput in{};
    in.linuxkeys = linuxkeys;
    std::vector<InputItem> c;
    size_t fed = 0, quiets = 0;
    while (fdp.remaining_bytes() > 0) {
        uint8_t op = fdp.ConsumeIntegral<uint8_t>();
        if (op < 0xE0) {
            size_t len = (op & 0x1F) + 1;
            std::vector<uint8_t> chunk = fdp.ConsumeBytes<uint8_t>(len);
            size_t before = c.size();
            term_input_feed(in, chunk.data(), chunk.size(), shift, c);
            fed += chunk.size();
            check_items(c, before);
        } else if (op < 0xF8) {
            int64_t quiet = fdp.ConsumeIntegralInRange<int64_t>(-5, 2 * TERM_PASTE_WAIT_MS);
            size_t before = c.size();
            term_input_quiet(in, quiet, shift, c);
            ++quiets;
            check_items(c, before);
            FUZZ_CHECK(c.size() - before <= 1, "one quiet time gave %zu items", c.size() - before);
            if (quiet >= TERM_ESC_WAIT_MS)
                FUZZ_CHECK(in.npending == 0 && !in.skipping && !in.string,
                           "after %lld ms of quiet the decoder still holds %zu bytes (skipping %d, string %02X)",
                           static_cast<long long>(quiet), in.npending, in.skipping ? 1 : 0, in.string);
            if (quiet >= TERM_PASTE_WAIT_MS)
                FUZZ_CHECK(!in.pasting, "a paste outlived %lld ms of quiet", static_cast<long long>(quiet));
        } else {
            shift ^= SHIFT_NUMLOCK;
        }
        check_state(in);
        FUZZ_CHECK(c.size() <= fed, "%zu items from %zu bytes", c.size(), fed);
        FUZZ_CHECK(term_input_pending(in) == (in.npending > 0 || in.skipping || in.string != 0 || in.pasting),
                   "term_input_pending disagrees with the decoder state");
    }
    (void)quiets;

    check_control_string(bytes, n, data[0], shift, linuxkeys);
    return 0;
}
