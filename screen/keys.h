// Facts of the PC keyboard shared by the terminal's decoder, the window
// system's hot keys and the test kit.
#pragma once
#include <array>
#include <cstdint>

#include "cp437.h"

namespace velm {

// Scan codes of the letter keys A to Z of the US keyboard, in alphabetical order.
constexpr std::array<uint8_t, 26> LETTER_SCANS = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// The digit keys 1 to 9 and 0 in keyboard order, plain and with Shift; their
// scan codes run from SCAN_DIGIT_1 up (with Alt from SCAN_ALT_DIGIT_1).
constexpr char DIGIT_ROW[] = "1234567890";
constexpr char SHIFTED_DIGIT_ROW[] = "!@#$%^&*()";
constexpr uint8_t SCAN_DIGIT_1 = 0x02;
constexpr uint8_t SCAN_ALT_DIGIT_1 = 0x78;

// The punctuation keys of the US keyboard, space bar aside: the character
// plain and with Shift, and the scan code.
struct PunctKey {
    char plain;
    char shifted;
    uint8_t scan;
};
constexpr std::array<PunctKey, 11> PUNCT_KEYS = {{
    {'-', '_', 0x0C}, {'=', '+', 0x0D}, {'[', '{', 0x1A}, {']', '}', 0x1B}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34}, {'/', '?', 0x35},
}};

// BIOS key words of the keys dialogs and the decoder name (scan code high,
// character low). A key word is never a character: a control that means the
// character of a key compares char_of(key) with char_of(KEY_...), one that
// means the key whatever its character compares scan_of(key).
constexpr uint16_t KEY_ESC = 0x011B;
constexpr uint16_t KEY_ENTER = 0x1C0D;
constexpr uint16_t KEY_TAB = 0x0F09;
constexpr uint16_t KEY_SHIFTTAB = 0x0F00;
constexpr uint16_t KEY_BACKSPACE = 0x0E08;
constexpr uint16_t KEY_SPACE = 0x3920;
constexpr uint16_t KEY_UP = 0x4800;
constexpr uint16_t KEY_DOWN = 0x5000;
constexpr uint16_t KEY_LEFT = 0x4B00;
constexpr uint16_t KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_HOME = 0x4700;
constexpr uint16_t KEY_END = 0x4F00;
constexpr uint16_t KEY_PGUP = 0x4900;
constexpr uint16_t KEY_PGDN = 0x5100;
constexpr uint16_t KEY_INSERT = 0x5200;
constexpr uint16_t KEY_DELETE = 0x5300;
constexpr uint16_t KEY_CTRL_LEFT = 0x7300;
constexpr uint16_t KEY_CTRL_RIGHT = 0x7400;
constexpr uint16_t KEY_F1 = 0x3B00;
constexpr uint16_t KEY_F2 = 0x3C00;
constexpr uint16_t KEY_F3 = 0x3D00;
constexpr uint16_t KEY_F4 = 0x3E00;
constexpr uint16_t KEY_F5 = 0x3F00;
constexpr uint16_t KEY_F6 = 0x4000;
constexpr uint16_t KEY_F7 = 0x4100;
constexpr uint16_t KEY_F8 = 0x4200;
constexpr uint16_t KEY_F9 = 0x4300;
constexpr uint16_t KEY_F10 = 0x4400;
// Not a PC key: the terminal's word for a typed character that code page 437
// has no code for. No scan code of the PC keyboard reaches FFh and its
// character is 0, so a program that does not look for it takes it for a key
// without a character and passes it by; an edit box rings the bell.
constexpr uint16_t KEY_NOCHAR = 0xFF00;

constexpr uint8_t scan_of(uint16_t key) { return static_cast<uint8_t>(key >> 8); }
constexpr uint8_t char_of(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }
// The key word of a scan code and a character.
constexpr uint16_t make_key(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

// The character a key word stands for, for a key that comes without one (a
// program's own, a test's, a keypad key): a printable ASCII character; with
// scan code 0 (a character typed on its own, as with Alt and the keypad) the
// glyph of its code. 0 for a key without a character: controls, Enter, Tab,
// Backspace, Esc, the cursor and function keys, KEY_NOCHAR.
inline char32_t key_word_char(uint16_t key) {
    uint8_t c = char_of(key);
    if (c >= 0x20 && c < 0x7F) return c;
    return scan_of(key) == 0 && c != 0 ? cp437_glyph(c) : 0;
}

}  // namespace velm
