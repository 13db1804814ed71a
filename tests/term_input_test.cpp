// The terminal input decoder, fed byte strings as terminals send them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/pc.h"
#include "screen/term_input.h"

using namespace velm;

namespace {

// Makes raw bytes readable in failure messages: Esc becomes \e, other bytes below 20h or from 7Fh
// up become \x and two hex digits, and the rest stay as they are. The bytes 1B 5B 41 show as \e[A.
std::string show(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        char b[8];
        // Esc is tested ahead of the control range it lies in; the other way round it would show
        // as \x1b.
        if (c == 0x1B) s += "\\e";
        else if (c < 0x20 || c >= 0x7F) std::snprintf(b, sizeof b, "\\x%02x", c), s += b;
        else s += static_cast<char>(c);
    }
    return s;
}

// Writes decoded items as one line of text, so that a table row can state a whole result as a
// string. A key is its 16-bit word in four hex digits, as in 1E61. A mouse item shows cond and
// buttons in hex but x and y in decimal. A paste shows whether something was lost from it but not
// its text, which the paste tests read from the decoder.
std::string words(const std::vector<InputItem>& items) {
    std::string s;
    for (const InputItem& it : items) {
        char b[48];
        if (it.kind == INPUT_KEY) std::snprintf(b, sizeof b, "%04X ", it.key);
        else if (it.kind == INPUT_PASTE) std::snprintf(b, sizeof b, "paste%s ", it.cond ? "(lacked)" : "");
        else std::snprintf(b, sizeof b, "mouse(%02X,%X,%d,%d) ", it.cond, it.buttons, it.x, it.y);
        s += b;
    }
    // Takes off the space after the last item. With no items the string is empty, where pop_back
    // would be undefined, and it stays "", which is how the tables write "nothing decoded".
    if (!s.empty()) s.pop_back();
    return s;
}

// Feeds the bytes whole, then lets the input go quiet.
std::string decode(TermInput& in, const std::string& bytes, uint8_t shift = 0, bool quiet = true) {
    // The decoder is the caller's, so what it holds (a half-received sequence, the held mouse
    // buttons, the pointer's place) carries over from one call to the next, while the items
    // returned are just those of this call.
    std::vector<InputItem> out;
    term_input_feed(in, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), shift, out);
    // Reporting the full Esc wait as silence settles what is still open: a lone Esc becomes a key
    // and a cut-off sequence is dropped. With quiet false the open bytes stay in the decoder for
    // the next call to complete.
    if (quiet) term_input_quiet(in, TERM_ESC_WAIT_MS, shift, out);
    return words(out);
}

// A fresh decoder for the one string, so nothing an earlier case left behind can change the
// result.
std::string decode(const std::string& bytes, uint8_t shift = 0) {
    TermInput in;
    return decode(in, bytes, shift);
}

// The same bytes one at a time, as a slow link delivers them.
std::string decode_bytewise(const std::string& bytes, uint8_t shift = 0) {
    // The quiet time is reported once, after the last byte. Until then the decoder itself has to
    // join bytes that come in separate feeds, so the result must equal that of the same bytes fed
    // whole.
    TermInput in;
    std::vector<InputItem> out;
    for (unsigned char c : bytes) term_input_feed(in, &c, 1, shift, out);
    term_input_quiet(in, TERM_ESC_WAIT_MS, shift, out);
    return words(out);
}

// One row of a key table. A key word holds the scan code in its high byte and the character in its
// low byte: 1E61 is scan code 1Eh with "a" (61h). A low byte of 00 marks a key without a
// character, such as 4800 for Up. As bytes is a C string, a row cannot contain a zero byte.
struct KeyCase {
    const char* bytes;
    const char* want;  // key words, space-separated; "" for nothing
    const char* note;
};

// Runs each row twice, whole and byte by byte, with a new decoder both times, so the order of rows
// does not matter. The same shift state applies to the whole table; a test that needs another one,
// such as Num Lock on and off, calls this again.
void check_table(const std::vector<KeyCase>& cases, uint8_t shift = 0) {
    for (const KeyCase& c : cases) {
        std::string b = c.bytes;
        EXPECT_EQ(decode(b, shift), c.want) << "bytes " << show(b) << " (" << c.note << ")";
        EXPECT_EQ(decode_bytewise(b, shift), c.want) << "bytewise " << show(b) << " (" << c.note << ")";
    }
}

// A plain byte says which character was typed but not which key, so the decoder has to supply the
// scan code from a US layout. Characters on one key share it: "1" is 0231 and "!" is 0221, both
// with scan code 02h.
TEST(TermInput, PlainBytes) {
    check_table({
        {"a", "1E61", "letter"},
        {"A", "1E41", "shifted letter"},
        {"z", "2C7A", ""},
        {"1", "0231", "top-row digit"},
        {"0", "0B30", ""},
        {"!", "0221", "Shift+1"},
        {"@", "0340", ""},
        {"-", "0C2D", ""},
        {"_", "0C5F", ""},
        {"=", "0D3D", ""},
        {"+", "0D2B", ""},
        {"[", "1A5B", ""},
        {"}", "1B7D", ""},
        {";", "273B", ""},
        {"\"", "2822", ""},
        {"`", "2960", ""},
        {"~", "297E", ""},
        {"\\", "2B5C", ""},
        {"|", "2B7C", ""},
        {",", "332C", ""},
        {">", "343E", ""},
        {"?", "353F", ""},
        {" ", "3920", "space"},
        {"\r", "1C0D", "Enter"},
        {"\n", "1C0D", "keypad Enter in a tmux numeric pane"},
        {"\t", "0F09", "Tab"},
        {"\x7f", "0E08", "Backspace"},
        {"\x08", "0E08", "Backspace on ^H terminals (also Ctrl+H)"},
        {"\x03", "2E03", "Ctrl+C (when the terminal passes it)"},
        {"\x01", "1E01", "Ctrl+A"},
        {"\x1a", "2C1A", "Ctrl+Z"},
        {"\x1b" "\x1b", "011B 011B", "Ctrl+[ is Esc, after Ctrl+Z"},
        {"\x1c", "2B1C", "Ctrl+\\"},
        {"\x1d", "1B1D", "Ctrl+]"},
        {"\x1e", "071E", "Ctrl+^"},
        {"\x1f", "0C1F", "Ctrl+_"},
        {"ab1", "1E61 3062 0231", "typed fast: one read"},
    });
    // Ctrl+Space sends a zero byte, which would end a C string at once. The string is therefore
    // built with its length, outside the table.
    EXPECT_EQ(decode(std::string("\0", 1)), "0300") << "Ctrl+Space";
}

// In xterm's forms the modifier parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So
// 5 is Ctrl, and 7 is Ctrl+Alt (1 + 2 + 4). Where the wanted text is empty, the sequence is
// recognised and taken out of the input but gives no key.
TEST(TermInput, XtermAndTmuxKeys) {
    // Both send these; tmux re-encodes whatever the outer terminal sent.
    check_table({
        {"\x1b[A", "4800", "Up"},
        {"\x1b[B", "5000", "Down"},
        {"\x1b[C", "4D00", "Right"},
        {"\x1b[D", "4B00", "Left"},
        {"\x1bOA", "4800", "Up in cursor-key mode"},
        {"\x1bOD", "4B00", "Left in cursor-key mode"},
        {"\x1b[5~", "4900", "PgUp"},
        {"\x1b[6~", "5100", "PgDn"},
        {"\x1b[2~", "5200", "Insert"},
        {"\x1b[3~", "5300", "Delete"},
        {"\x1b[Z", "0F00", "Shift+Tab"},
        {"\x1b[1;5D", "7300", "Ctrl+Left"},
        {"\x1b[1;5C", "7400", "Ctrl+Right"},
        {"\x1b[1;5H", "7700", "Ctrl+Home"},
        {"\x1b[1;5F", "7500", "Ctrl+End"},
        {"\x1b[5;5~", "8400", "Ctrl+PgUp"},
        {"\x1b[6;5~", "7600", "Ctrl+PgDn"},
        {"\x1b[1;2D", "4B00", "Shift+Left is plain Left"},
        {"\x1b[1;5A", "", "Ctrl+Up: no AH=00h word"},
        {"\x1b[1;3D", "", "Alt+Left: no AH=00h word"},
        {"\x1b[3;5~", "", "Ctrl+Delete: no AH=00h word"},
        {"\x1b[3;2~", "5300", "Shift+Delete"},
        {"\x1bOP", "3B00", "F1"},
        {"\x1bOS", "3E00", "F4"},
        {"\x1b[15~", "3F00", "F5"},
        {"\x1b[17~", "4000", "F6"},
        {"\x1b[21~", "4400", "F10"},
        {"\x1b[23~", "", "F11: no AH=00h word"},
        {"\x1b[24~", "", "F12: no AH=00h word"},
        {"\x1b[1;2P", "5400", "Shift+F1"},
        {"\x1b[1;5P", "5E00", "Ctrl+F1"},
        {"\x1b[1;3P", "6800", "Alt+F1"},
        {"\x1b[15;2~", "5800", "Shift+F5"},
        {"\x1b[15;5~", "6200", "Ctrl+F5"},
        {"\x1b[21;3~", "7100", "Alt+F10"},
        {"\x1b[1;7P", "6800", "Ctrl+Alt+F1: Alt wins"},
    });
}

TEST(TermInput, HomeAndEndInEveryForm) {
    // Four pairs of forms lead to the same two words. The letter forms and the numbered ones, 1
    // and 4 or 7 and 8, must stay in step, or Home works in one terminal and not in another.
    check_table({
        {"\x1b[H", "4700", "xterm Home"},
        {"\x1b[F", "4F00", "xterm End"},
        {"\x1bOH", "4700", "xterm Home, cursor-key mode"},
        {"\x1bOF", "4F00", "xterm End, cursor-key mode"},
        {"\x1b[1~", "4700", "tmux and the Linux console"},
        {"\x1b[4~", "4F00", "tmux and the Linux console"},
        {"\x1b[7~", "4700", "rxvt"},
        {"\x1b[8~", "4F00", "rxvt"},
    });
}

TEST(TermInput, LinuxConsoleAndOldTerminals) {
    // In the old xterm form the lone parameter is the modifier and not a count, so 5 before D is
    // Ctrl+Left. The rxvt forms carry the modifier in the final letter alone: a small d after ESC
    // O is Ctrl, a small c after ESC [ is Shift.
    check_table({
        {"\x1b[[A", "3B00", "Linux F1"},
        {"\x1b[[E", "3F00", "Linux F5"},
        {"\x1b[25~", "5600", "Linux Shift+F3"},
        {"\x1b[34~", "5D00", "Linux Shift+F10"},
        {"\x1b\t", "0F00", "Linux keymaps' Shift+Tab"},
        {"\x1b[11~", "3B00", "PuTTY/rxvt F1"},
        {"\x1b[14~", "3E00", "PuTTY/rxvt F4"},
        {"\x1b[5D", "7300", "old xterm Ctrl+Left"},
        {"\x1bO5C", "7400", "old xterm Ctrl+Right"},
        {"\x1bOd", "7300", "rxvt Ctrl+Left"},
        {"\x1b[c", "4D00", "rxvt Shift+Right"},
    });
    // The same bytes have two readings, and linuxkeys picks one: ESC O Q is the keypad's / with
    // the flag set and F2 without it. Nothing in the bytes tells them apart, so the flag has to be
    // set before the feed.
    TermInput linux;
    linux.linuxkeys = true;
    EXPECT_EQ(decode(linux, "\x1bOQ"), "352F") << "the console's keypad / in application mode";
    EXPECT_EQ(decode(linux, "\x1bOS"), "4A2D") << "the console's keypad -";
    EXPECT_EQ(decode("\x1bOQ"), "3C00") << "elsewhere ESC O Q is F2";
}

// The final letter of most of these is the key's own character plus 40h: p (70h) is 0 (30h), y
// (79h) is 9 (39h), n (6Eh) is the point (2Eh). The rows with o and z stand at the two ends of the
// digits, so a range that is one too long shows up.
TEST(TermInput, KeypadFollowsTheEmulatedNumLock) {
    // Every key of the application keypad, ESC O p to y and the rest.
    check_table({
        {"\x1bOp", "5230", "KP0"}, {"\x1bOq", "4F31", "KP1"}, {"\x1bOr", "5032", "KP2"},
        {"\x1bOs", "5133", "KP3"}, {"\x1bOt", "4B34", "KP4"}, {"\x1bOu", "4C35", "KP5"},
        {"\x1bOv", "4D36", "KP6"}, {"\x1bOw", "4737", "KP7"}, {"\x1bOx", "4838", "KP8"},
        {"\x1bOy", "4939", "KP9"}, {"\x1bOn", "532E", "KP."}, {"\x1bOz", "", "after KP9"},
        {"\x1bOo", "352F", "KP/ (just before KP0)"},
        {"\x1bOE", "4C35", "KP5 sent as cursor key by tmux"}, {"\x1b[E", "4C35", "xterm KP5"},
        {"\x1b[G", "4C35", "Linux KP5"}, {"\x1bOM", "1C0D", "KP Enter"},
        {"\x1bOj", "372A", "KP*"}, {"\x1bOm", "4A2D", "KP-"}, {"\x1bOk", "4E2B", "KP+"},
        {"\x1bOl", "4E2B", "the Linux console's KP+"}, {"\x1bOX", "0D3D", "KP="},
        {"\x1b[1;2E", "4C35", "Shift+KP5"}, {"\x1b[1;5E", "", "Ctrl+KP5: no AH=00h word"},
    }, SHIFT_NUMLOCK);
    // The same sequences with Num Lock off: the scan code stays and the character goes, so ESC O p
    // turns from 5230 into 5200. Keypad 5 has no cursor meaning and gives nothing.
    check_table({
        {"\x1bOp", "5200", "KP0 is Ins"}, {"\x1bOq", "4F00", "KP1 is End"}, {"\x1bOr", "5000", "KP2 is Down"},
        {"\x1bOs", "5100", "KP3 is PgDn"}, {"\x1bOt", "4B00", "KP4 is Left"}, {"\x1bOu", "", "KP5 gives nothing"},
        {"\x1bOv", "4D00", "KP6 is Right"}, {"\x1bOw", "4700", "KP7 is Home"}, {"\x1bOx", "4800", "KP8 is Up"},
        {"\x1bOy", "4900", "KP9 is PgUp"}, {"\x1bOn", "5300", "KP. is Del"}, {"\x1b[E", "", "xterm KP5"},
        {"\x1bOj", "372A", "KP* does not depend on Num Lock"},
    }, 0);
    // Digits from a terminal that cannot tell the keypad apart stay top-row digits.
    EXPECT_EQ(decode("4", SHIFT_NUMLOCK), "0534");
}

// The rows between the known numbers matter as much as the keys: 9, 10, 16, 22, 27, 30 and 35 must
// give nothing, and neither must they borrow the key of a neighbour.
TEST(TermInput, EveryTildeCodeBareAndWithCtrl) {
    // ESC [ n ~ for every n up to past the last one, and ESC [ n ; 5 ~:
    // xterm's codes take a modifier, rxvt's, PuTTY's and the console's none.
    struct Tilde {
        // The number before the tilde, then the key words wanted without a modifier and with Ctrl;
        // "" means that the form is dropped.
        int code;
        const char* bare;
        const char* ctrl;
    };
    // Numbers 1 and 7 are both Home when bare, but only 1 takes a modifier: with Ctrl it gives
    // 7700, while 7 gives nothing, since that form is rxvt's. The same holds for 4 and 8 as End.
    const Tilde cases[] = {
        {0, "", ""},         {1, "4700", "7700"}, {2, "5200", ""},     {3, "5300", ""},
        {4, "4F00", "7500"}, {5, "4900", "8400"}, {6, "5100", "7600"}, {7, "4700", ""},
        {8, "4F00", ""},     {9, "", ""},         {10, "", ""},        {11, "3B00", ""},
        {12, "3C00", ""},    {13, "3D00", ""},    {14, "3E00", ""},    {15, "3F00", "6200"},
        {16, "", ""},        {17, "4000", "6300"}, {18, "4100", "6400"}, {19, "4200", "6500"},
        {20, "4300", "6600"}, {21, "4400", "6700"}, {22, "", ""},       {23, "", ""},
        {24, "", ""},        {25, "5600", ""},    {26, "5700", ""},    {27, "", ""},
        {28, "5800", ""},    {29, "5900", ""},    {30, "", ""},        {31, "5A00", ""},
        {32, "5B00", ""},    {33, "5C00", ""},    {34, "5D00", ""},    {35, "", ""},
        {199, "", ""},       {201, "", ""},       {202, "", ""},
    };  // 200 begins a paste: see the paste tests
    // An x follows every sequence, so a dropped one can be told from one that ended too early or
    // too late. Number 5 bare gives "4900 2D78", number 9 just "2D78"; the separating space is
    // added only where a key word comes before it.
    for (const Tilde& c : cases) {
        std::string n = std::to_string(c.code);
        EXPECT_EQ(decode("\x1b[" + n + "~x"), std::string(c.bare) + (*c.bare ? " " : "") + "2D78") << "ESC [ " << n << " ~";
        EXPECT_EQ(decode("\x1b[" + n + ";5~x"), std::string(c.ctrl) + (*c.ctrl ? " " : "") + "2D78")
            << "ESC [ " << n << " ; 5 ~";
    }
}

TEST(TermInput, FunctionKeysF1ToF4InEveryForm) {
    // The letters O and T on either side of P to S, and @ and F around the console's A to E, pin
    // the ends of the ranges. The console's form has a second [ where other sequences would end or
    // go on, so the byte after it has to be taken as part of the sequence.
    check_table({
        {"\x1bOP", "3B00", "F1"}, {"\x1bOQ", "3C00", "F2"}, {"\x1bOR", "3D00", "F3"}, {"\x1bOS", "3E00", "F4"},
        {"\x1bOO", "", "before F1"}, {"\x1bOT", "", "after F4"},
        {"\x1b[1;2P", "5400", "Shift+F1"}, {"\x1b[1;2Q", "5500", "Shift+F2"},
        {"\x1b[1;2R", "5600", "Shift+F3 (also a cursor report: we never ask for one)"},
        {"\x1b[1;2S", "5700", "Shift+F4"}, {"\x1b[1;2O", "", "before F1"}, {"\x1b[1;2T", "", "after F4"},
        {"\x1bO2P", "5400", "old xterm Shift+F1"}, {"\x1bO5S", "6100", "old xterm Ctrl+F4"},
        {"\x1b[[A", "3B00", "Linux F1"}, {"\x1b[[B", "3C00", "Linux F2"}, {"\x1b[[C", "3D00", "Linux F3"},
        {"\x1b[[D", "3E00", "Linux F4"}, {"\x1b[[E", "3F00", "Linux F5"},
        {"\x1b[[@", "", "before Linux F1"}, {"\x1b[[F", "", "after Linux F5"},
        // Anything else after ESC [ [ goes with it if printable; an Esc or
        // a control byte there is input of its own.
        {"\x1b[[ x", "2D78", "a space, the first printable byte, goes"},
        {"\x1b[[~x", "2D78", "a tilde, the last printable byte, goes"},
        {"\x1b[[\x1b[A", "4800", "then Up"},
        {"\x1b[[\rA", "1C0D 1E41", "then Enter and a letter"},
        {"\x1b[[\x7f", "0E08", "then Backspace, just past the printable bytes"},
    });
}

TEST(TermInput, FormsNoTerminalSendsAreDroppedWhole) {
    // Each key's sequence counts only in its own forms; anything else that
    // is complete goes whole, and the letter after it stays a letter.
    std::vector<KeyCase> cases = {
        {"\x1b[12;3b", "", "rxvt Shift+Down carries no parameters"},
        {"\x1b[1a", "", "rxvt Shift+Up, a parameter"},
        {"\x1b[5c", "", "rxvt Shift+Right, old-modifier form"},
        {"\x1b[1;2d", "", "rxvt Shift+Left, xterm form"},
        {"\x1b[2Z", "", "Shift+Tab carries none"},
        {"\x1b[1;2Z", "", ""},
        {"\x1b[P", "", "a bare CSI P is no key"},
        {"\x1b[1P", "", "F1 with a 1 and no modifier"},
        {"\x1b[5P", "", "the old-modifier form is not one of F1's"},
        {"\x1b[2;5P", "", "the modifier's place is after a 1"},
        {"\x1b[1;1P", "", "modifier 1 is no modifier"},
        {"\x1b[1;17P", "", "past the last modifier"},
        {"\x1b[1;5;2P", "", "three parameters"},
        {"\x1b[1;1A", "", "arrow with modifier 1"},
        {"\x1b[1;17A", "", "arrow past the last modifier"},
        {"\x1b[0;5D", "", "arrow, 0 before the modifier"},
        {"\x1b[;5D", "", "arrow, empty first parameter"},
        {"\x1b[2;5D", "", "arrow, 2 before the modifier"},
        {"\x1b[1;5;1D", "", "arrow, three parameters"},
        {"\x1b[1D", "", "arrow, old form with modifier 1"},
        {"\x1b[17D", "", "arrow, old form past the last modifier"},
        {"\x1b[5;D", "", "arrow, modifier then an empty one"},
        {"\x1b[1;5G", "", "the Linux keypad 5 carries none"},
        {"\x1bO1;5C", "", "SS3 has no xterm form"},
        {"\x1bO1C", "", "SS3 old form with modifier 1"},
        {"\x1bO5u", "", "application keypad carries none"},
        {"\x1bO2M", "", "keypad Enter carries none"},
        {"\x1bO5E", "", "tmux's keypad 5 carries none"},
        {"\x1bOG", "", "no terminal sends SS3 G"},
        {"\x1bO5d", "", "rxvt Ctrl+Left carries none"},
        {"\x1b[3;1~", "", "Delete with modifier 1"},
        {"\x1b[3;17~", "", "Delete past the last modifier"},
        {"\x1b[3;5;1~", "", "three parameters"},
        {"\x1b[;5~", "", "no key number"},
        {"\x1b[>0;1c", "", "secondary device attributes"},
        {"\x1b[I", "", "focus in"},
        {"\x1b[O", "", "focus out"},
        {"\x1b[8;25;80t", "", "window size report"},
        {"\x1b[?1;2$y", "", "mode report"},
        {"\x1b[?1u", "", "keyboard protocol flags"},
        {"\x1b[2$~", "", "Insert's number with an intermediate byte"},
        {"\x1b[2$A", "", "Up's old form with an intermediate byte"},
        {"\x1b[$A", "", "Up with an intermediate byte alone"},
        {"\x1b[1;5 D", "", "Ctrl+Left with an intermediate byte"},
        {"\x1b[1;2;3;4A", "", "four parameters, as many as are kept"},
        {"\x1b[1;2;3;4;5A", "", "five parameters: one more than are kept"},
        {"\x1b[1;2;3;4;5;6;7;8~", "", "eight parameters"},
        {"\x1b[<0;1;2;3;4M", "", "a mouse report with five parameters"},
    };
    // Num Lock is on so that a keypad form taken by mistake would show: ESC O 5 E read as keypad 5
    // would add 4C35, but with Num Lock off it would give nothing and pass unnoticed. The x added
    // to each row must come out as a letter, so 2D78 alone means that the sequence went whole,
    // without a byte left over or a key made of it.
    for (KeyCase& c : cases) {
        std::string b = std::string(c.bytes) + "x";
        EXPECT_EQ(decode(b, SHIFT_NUMLOCK), "2D78") << show(b) << " (" << c.note << ")";
        EXPECT_EQ(decode_bytewise(b, SHIFT_NUMLOCK), "2D78") << "bytewise " << show(b) << " (" << c.note << ")";
    }
    // The edges of the modifier range and of the forms that remain.
    check_table({
        {"\x1b[1;2D", "4B00", "first modifier: Shift"},
        {"\x1b[1;13D", "7300", "Meta+Ctrl: Meta has no meaning"},
        {"\x1b[1;16P", "6800", "last modifier: Meta+Ctrl+Alt+Shift, Alt wins"},
        {"\x1b[2D", "4B00", "old form, Shift"},
        {"\x1b[13C", "7400", "old form, Meta+Ctrl"},
        {"\x1b[3;16~", "", "Delete with the last modifier: Alt, no word"},
        {"\x1b[5;13~", "8400", "Meta+Ctrl+PgUp"},
        {"\x1bO2A", "4800", "SS3 old form, Shift"},
    });
}

TEST(TermInput, ControlStringsAreConsumedWhole) {
    // The letter after a terminator checks where decoding resumes: a string ended too early would
    // type its own tail, one ended too late would swallow the letter. An introducer is also what
    // Alt and that character send, and only silence right after it settles which was meant: ESC P
    // alone becomes 1900, but ESC P x is taken as a string and gives nothing.
    check_table({
        {"\x1b]11;rgb:0000/0000/0000\x07" "a", "1E61", "OSC colour answer ended by BEL"},
        {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\b", "3062", "OSC ended by ST"},
        {"\x1b]4;1;rgb:cdcd/0000/0000\x07i", "1769", "OSC 4 palette answer"},
        {"\x1bP1$r0;1m\x1b\\k", "256B", "DCS: DECRQSS answer"},
        {"\x1bP1+r544e=787465726d\x1b\\k", "256B", "DCS: XTGETTCAP answer"},
        {"\x1b_Gi=31;OK\x1b\\i", "1769", "APC: kitty graphics answer"},
        {"\x1b^private\x1b\\j", "246A", "PM"},
        {"\x1bXstring\x1b\\l", "266C", "SOS"},
        {"\x1bPab\x07" "cd\x1b\\x", "2D78", "BEL ends only an OSC"},
        {"\x1b_a\x07" "b\x1b\\x", "2D78", "not an APC"},
        {"\x1b]0;a\rb\x7f\x01\x07x", "2D78", "control bytes inside are the string's"},
        {"\x1b]\x07x", "2D78", "empty OSC"},
        {"\x1bP\x1b\\x", "2D78", "empty DCS"},
        {"\x1b]1\x1b\\\x1b]2\x07x", "2D78", "two in a row"},
        {"\x1b]11;rgb:00\x1b[A", "4800", "an Esc inside ends it: the key after it is kept"},
        {"\x1bP\x1b[B", "5000", "Alt+Shift+P, then Down at once"},
        {"\x1b]11;rgb\x1b" "a", "1E00", "an Esc inside, then Alt+a"},
        {"\x1b]11;rgb\x1b\x1b", "011B 011B", "an Esc inside, then Esc"},
        {"\x1b]11;rgb:00", "", "cut off: dropped on quiet"},
        {"\x1b]11;rgb:00\x1b", "", "cut off after its Esc: dropped on quiet"},
        {"\x1bP", "1900", "DCS introducer alone is Alt+P"},
        {"\x1bX", "2D00", "SOS introducer alone is Alt+X"},
        {"\x1b]", "", "OSC introducer alone is Alt+], no word"},
        {"\x1b^", "", "Alt+^, no word"},
        {"\x1b_", "", "Alt+_, no word"},
        {"\x1bPx", "", "Alt+Shift+P, then a letter at once: eaten with the string"},
    });
}

TEST(TermInput, ControlStringGivenUpAtTheQuietTime) {
    // Alt+Shift+P then, after a pause, keys: the keys are keys.
    TermInput in;
    // Fed without the quiet time, so "ab" counts as the inside of a string begun by ESC P and
    // nothing comes out yet.
    EXPECT_EQ(decode(in, "\x1bPab", 0, false), "");
    EXPECT_TRUE(term_input_pending(in)) << "the caller must come back after the quiet time";
    // No new bytes, just the silence. The unfinished string is dropped without giving back the
    // letters it had swallowed.
    EXPECT_EQ(decode(in, "", 0, true), "");
    EXPECT_FALSE(term_input_pending(in));
    // The very bytes that were swallowed before are now two keys, which shows that no string state
    // is left.
    EXPECT_EQ(decode(in, "ab"), "1E61 3062");
}

TEST(TermInput, ControlStringGivenUpPastItsLongestLength) {
    // A body of exactly the greatest length, from which the cases below step to one side and the
    // other of the limit.
    std::string body(TERM_STRING_MAX, 'x');
    EXPECT_EQ(decode("\x1b]" + body + "\x07" "a"), "1E61") << "the longest string is whole";
    // One filler fewer, so the "a" is the last byte the string may hold and is swallowed with it.
    // The limit is then reached without a terminator, the string is given up, and "b" is decoded.
    EXPECT_EQ(decode("\x1bP" + body.substr(1) + "ab"), "3062") << "its last byte is still its own";
    // Here the fillers alone reach the limit, so both letters fall outside the string and are
    // keys.
    EXPECT_EQ(decode("\x1bP" + body + "ab"), "1E61 3062") << "the byte after it is decoded";
    EXPECT_EQ(decode_bytewise("\x1bP" + body + "ab"), "1E61 3062");
}

// The scan code of each letter a-z (the PC's keyboard, US layout).
constexpr uint8_t SCANS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                               0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Four capital hex digits, the way words() writes a key, so that the two strings can be compared.
std::string hex(uint16_t w) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", w);
    return b;
}

TEST(TermInput, EveryLetterAloneWithShiftCtrlAndAlt) {
    // Every letter, not a sample: the ranges end at z. ESC O, ESC P and ESC X
    // begin sequences and strings; alone they are Alt+O, Alt+P and Alt+X.
    // Ctrl+H, I, J and M are the bytes of Backspace, Tab and Enter.
    auto ctrl = [](int i) {
        // i + 1 is the control byte of letter i. For h that is 08h, which terminals also send for
        // Backspace, so the word is 0E08 and not h's own scan code with 08h. The other letters
        // keep their scan code: a gives 1E01.
        switch (i + 1) {
        case 0x08: return 0x0E08;
        case 0x09: return 0x0F09;
        case 0x0A: case 0x0D: return 0x1C0D;
        default: return SCANS[i] << 8 | (i + 1);
        }
    };
    // Five inputs for each letter. For a they are "a" 1E61, "A" 1E41, the byte 01h 1E01, and Esc
    // with "a" or "A", both 1E00, because an Alt word has no character and so no case.
    for (int i = 0; i < 26; ++i) {
        char lower = static_cast<char>('a' + i), upper = static_cast<char>('A' + i);
        uint16_t scan = static_cast<uint16_t>(SCANS[i] << 8);
        // The pairs in the braces must all have one type for the loop to compile. The first three
        // have int as their second part through integer promotion, so the bare scan word is cast
        // to int as well.
        for (auto [b, w] : {std::pair{std::string(1, lower), scan | lower},
                            std::pair{std::string(1, upper), scan | upper},
                            std::pair{std::string(1, static_cast<char>(i + 1)), ctrl(i)},
                            std::pair{"\x1b" + std::string(1, lower), static_cast<int>(scan)},
                            std::pair{"\x1b" + std::string(1, upper), static_cast<int>(scan)}}) {
            EXPECT_EQ(decode(b), hex(static_cast<uint16_t>(w))) << show(b);
            EXPECT_EQ(decode_bytewise(b), hex(static_cast<uint16_t>(w))) << "bytewise " << show(b);
        }
    }
}

// Alt with a character arrives as Esc and then that character. The word has a zero low byte and,
// for the digit row, its own codes: 78h for 1 up to 80h for 9, then 81h for 0, which follows 9 on
// the keyboard though it comes first in ASCII.
TEST(TermInput, AltKeys) {
    // The literals are split after \x1b where a hex digit follows, because a hex escape runs on as
    // long as it can: without the split, \x1b and 1 would be read as a single escape. The rows for
    // / : @ ` and { test the characters just outside the digit and letter ranges.
    check_table({
        {"\x1b" "1", "7800", "Alt+1"},
        {"\x1b" "2", "7900", ""},
        {"\x1b" "5", "7C00", ""},
        {"\x1b" "9", "8000", "Alt+9"},
        {"\x1b" "0", "8100", "Alt+0"},
        {"\x1b-", "8200", "Alt+-"},
        {"\x1b=", "8300", "Alt+="},
        {"\x1b/", "", "just before the digits"},
        {"\x1b:", "", "just after them"},
        {"\x1b@", "", "just before A"},
        {"\x1b`", "", "just before a"},
        {"\x1b{", "", "just after z"},
        {"\x1b;", "", "Alt+punctuation: no word"},
        {"\x1b\x7f", "", "Alt+Backspace: no word"},
        {"\x1b\r", "", "Alt+Enter: no word"},
        {"\x1b\xc3\xa1", "", "Alt+non-ASCII: no word, and not a typed letter"},
        {"\x1b\x1b[A", "011B 4800", "Esc, then a sequence afresh"},
        {"\x1b\x1b", "011B 011B", "two Esc presses"},
        {"\x1bPa", "", "Alt+Shift+P then a letter at once: the start of a DCS"},
    });
}

TEST(TermInput, LoneEscWaitsForTheQuietTime) {
    TermInput in;
    std::vector<InputItem> out;
    const uint8_t esc = 0x1B;
    // An Esc by itself may be the key or the first byte of a sequence, so the feed gives nothing
    // and reports the decoder as pending.
    term_input_feed(in, &esc, 1, 0, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(term_input_pending(in));
    term_input_quiet(in, TERM_ESC_WAIT_MS - 1, 0, out);
    EXPECT_TRUE(out.empty()) << "just under the wait it may still be a sequence";
    term_input_quiet(in, TERM_ESC_WAIT_MS, 0, out);
    EXPECT_EQ(words(out), "011B");
    EXPECT_FALSE(term_input_pending(in));
    // Once resolved, later bytes start afresh.
    EXPECT_EQ(decode(in, "a"), "1E61");
    // The Esc is left open, and the next feed brings the rest of the sequence. The decoder has to
    // remember it between calls, or "[A" would be typed as two characters.
    EXPECT_EQ(decode(in, "\x1b", 0, false), "");
    EXPECT_EQ(decode(in, "[A", 0, false), "4800") << "the rest arrives before the wait is over";
    EXPECT_LE(TERM_ESC_WAIT_MS, 30) << "a player pressing Esc must not wait noticeably";
    // The lower bound guards the other side: with too short a wait, a sequence that arrives in two
    // reads is split into an Esc key and typed characters.
    EXPECT_GE(TERM_ESC_WAIT_MS, 20);
}

TEST(TermInput, CutOffAndUnknownSequencesAreDroppedWhole) {
    // Two rules are at work here. A sequence that ends properly but is unknown goes whole, and
    // what follows is decoded as usual. One that is broken off by an Esc or a control byte loses
    // just the part before it, and the breaking byte is input of its own: ESC [ 1 2 and then Enter
    // gives 1C0D.
    check_table({
        {"\x1b[", "", "cut off after CSI (Alt+[ has no word)"},
        {"\x1b[1;", "", "cut off in the parameters"},
        {"\x1b[<0;10", "", "cut-off mouse report"},
        {"\x1b[M !", "", "cut-off X10 report"},
        {"\x1bO", "1800", "ESC O alone is Alt+O"},
        {"\xc3", "", "cut-off UTF-8"},
        {"\x1b[99~x", "2D78", "unknown key code, then a letter"},
        {"\x1b[1;5u", "", "CSI u form"},
        {"\x1b[?1;2c", "", "a device-attributes reply"},
        {"\x1b[2 q", "", "intermediate byte"},
        {"\x1bOz", "", "unknown SS3"},
        {"\x1b[1;5Xab", "1E61 3062", "unknown final, then letters"},
        {"\x1b[12\x1b[A", "4800", "a broken CSI ends at the next Esc"},
        {"\x1b[12\ra", "1C0D 1E61", "a broken CSI ends at a control byte"},
        {"\x1b[201~hi", "2368 1769", "a paste's end with no paste begun"},
        {"\x80\xbf\xff", "", "stray UTF-8 bytes"},
        {"\xe2\x82z", "2C7A", "broken UTF-8, then a letter"},
    });
}

// A bracketed paste is one item, its text converted: never keys.
TEST(TermInput, BracketedPasteIsTextNotKeys) {
    // One paste case: the bytes fed, the items wanted in the form words() gives, and the converted
    // texts of all its pastes joined by a bar. The bytes are std::string because the rows put the
    // markers and the text together at run time.
    struct Case {
        std::string bytes;
        const char* items;
        std::string text;
        const char* note;
    };
    const std::string B = "\x1b[200~", E = "\x1b[201~";
    // The end marker itself begins with Esc, so the decoder has to hold bytes back until it knows.
    // When a marker breaks off, what was held is text after all, without its Esc: ESC [ 2 0 1 x
    // becomes [201x. "paste(lacked)" means that some of the text could not be kept, while the rest
    // still arrives.
    const Case cases[] = {
        {B + "hi" + E, "paste", "hi", "plain text"},
        {B + E, "paste", "", "empty"},
        {B + "first\nsecond" + E, "paste", "first second", "LF is one space"},
        {B + "a\r\nb\rc\n" + E, "paste", "a b c ", "CR LF, CR, LF: one space each"},
        {B + "a\n\nb" + E, "paste", "a  b", "two line breaks, two spaces"},
        {B + "a\tb\x01\x7f\x1b[Ac" + E, "paste", "a b[Ac", "tab a space, controls and Esc left out"},
        {B + "\x1b[201" + "x" + E, "paste", "[201x", "a broken end marker is text"},
        {B + "\x1b\x1b[201~", "paste", "", "Esc just before the end"},
        {B + "caf\xc3\xa9 \xe2\x96\x91" + E, "paste", "caf\x82 \xb0", "UTF-8 to code page 437"},
        {B + "\xe2\x82\xac" + E, "paste(lacked)", "", "a character the code page lacks"},
        {B + "a\xc3" + E, "paste(lacked)", "a", "a character cut off by the end"},
        {B + "\xc3(b" + E, "paste(lacked)", "(b", "broken UTF-8, then text"},
        {B + "a" + E + "b" + B + "c" + E, "paste 3062 paste", "a|c", "keys between pastes stay keys"},
        {"x" + B + "y" + E + "z", "2D78 paste 2C7A", "y", "keys around a paste"},
    };
    // Both ways of delivery are tried because one byte at a time splits the markers, the line
    // breaks of two bytes and the UTF-8 characters at every possible place.
    for (const Case& c : cases) {
        for (bool bytewise : {false, true}) {
            TermInput in;
            std::vector<InputItem> out;
            if (bytewise)
                for (unsigned char b : c.bytes) term_input_feed(in, &b, 1, 0, out);
            else
                term_input_feed(in, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), 0, out);
            // No quiet time is reported before the checks: the end marker alone must complete the
            // paste, and the decoder must not be left pending.
            EXPECT_EQ(words(out), c.items) << c.note << (bytewise ? " (bytewise)" : "");
            std::string texts;
            // The item itself only says that there was a paste; its text is in the decoder's
            // pastes list, in the order of arrival.
            for (const PasteText& t : in.pastes) texts += (texts.empty() ? "" : "|") + t.text;
            EXPECT_EQ(texts, c.text) << c.note << (bytewise ? " (bytewise)" : "");
            EXPECT_FALSE(term_input_pending(in)) << c.note;
        }
    }
}

TEST(TermInput, APasteThatNeverEndsIsGivenUpAndKeysAfterItSurvive) {
    TermInput in;
    std::vector<InputItem> out;
    std::string bytes = "\x1b[200~lost text";
    term_input_feed(in, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, out);
    EXPECT_TRUE(term_input_pending(in));
    // An open paste has a wait of its own, which the decoder reports, so the caller has to ask it
    // how long to wait and not assume the Esc wait.
    EXPECT_EQ(term_input_wait_ms(in), TERM_PASTE_WAIT_MS);
    term_input_quiet(in, TERM_PASTE_WAIT_MS - 1, 0, out);
    EXPECT_TRUE(term_input_pending(in)) << "just under the quiet time the paste may go on";
    term_input_quiet(in, TERM_PASTE_WAIT_MS, 0, out);
    EXPECT_FALSE(term_input_pending(in));
    // This call collects its items in a vector of its own, so out below still holds only what the
    // unfinished paste gave.
    EXPECT_EQ(decode(in, "a\x1b[A"), "1E61 4800") << "keys after it are keys";
    EXPECT_TRUE(out.empty());
    // The text gathered so far is thrown away as well and is not handed over as a shorter paste.
    EXPECT_TRUE(in.pastes.empty());
}

TEST(TermInput, APasteLongerThanAnyFieldIsCut) {
    TermInput in;
    std::vector<InputItem> out;
    // One character more than a paste may hold, so exactly one is lost: enough to set the flag,
    // with the text full to the limit.
    std::string bytes = "\x1b[200~" + std::string(PASTE_MAX + 1, 'a') + "\x1b[201~";
    term_input_feed(in, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, out);
    EXPECT_EQ(words(out), "paste(lacked)");
    // This has to stop the test when it fails, since front() on an empty list is undefined.
    ASSERT_EQ(in.pastes.size(), 1u);
    EXPECT_EQ(in.pastes.front().text.size(), PASTE_MAX);
    EXPECT_EQ(in.pastes.front().utf8, std::string(PASTE_MAX, 'a'));
    EXPECT_TRUE(in.pastes.front().utf8lacked) << "the UTF-8 text is cut at the same length";
}

TEST(TermInput, OverlongSequenceIsSkippedToItsEnd) {
    // Far more digits than a sequence needs. If the decoder gave up in the middle, the digits left
    // over would come out as 0231 keys; it has to go on skipping up to the tilde.
    std::string seq = "\x1b[" + std::string(200, '1') + "~a";
    EXPECT_EQ(decode(seq), "1E61");
    EXPECT_EQ(decode_bytewise(seq), "1E61");
}

TEST(TermInput, OverlongSequenceCutOffEndsWithTheQuietTime) {
    TermInput in;
    std::vector<InputItem> out;
    // Long enough to be skipped but without a final byte, so the decoder is still looking for one
    // when the input goes quiet.
    std::string seq = "\x1b[" + std::string(70, '1');
    term_input_feed(in, reinterpret_cast<const uint8_t*>(seq.data()), seq.size(), 0, out);
    EXPECT_TRUE(term_input_pending(in)) << "the caller must come back after the quiet time";
    term_input_quiet(in, TERM_ESC_WAIT_MS, 0, out);
    EXPECT_FALSE(term_input_pending(in));
    // "a" is also a valid final byte of a CSI sequence. If the quiet time did not end the
    // skipping, this key would be swallowed as the end of the old sequence.
    const uint8_t a = 'a';
    term_input_feed(in, &a, 1, 0, out);
    EXPECT_EQ(words(out), "1E61") << "the next key is a key, not the end of the cut-off sequence";
}

TEST(TermInput, Utf8MapsToCodePage437) {
    // A character outside ASCII has no key on the PC, so its word has scan code 00h and the code
    // page's number below it: C3 A9 is U+00E9, which is 82h there, so 0082. A valid character the
    // code page lacks still gives one word, FF00, while bytes that are not valid UTF-8 give
    // nothing.
    check_table({
        {"\xc3\xa9", "0082", "e acute"},
        {"\xc3\x87", "0080", "C cedilla"},
        {"\xc2\xa3", "009C", "pound"},
        {"\xe2\x96\x91", "00B0", "light shade"},
        {"\xc3\x9f", "00E1", "sharp s"},
        {"\xe2\x82\xac", "FF00", "euro: not in the code page, delivered as KEY_NOCHAR"},
        {"\xf0\x9f\x98\x80", "FF00", "emoji: not in the code page"},
        {"\xc4\x9f" "a", "FF00 1E61", "g breve, then a letter"},
        {"\xc0\x80", "", "overlong encoding"},
        {"\xc3\xa9" "a", "0082 1E61", "then ASCII"},
    });
}

TEST(TermInput, AnAlternateGlyphTypedIsACharacterTheCodePageLacks) {
    // Taken, each would read back as another character (O slash as Phi).
    check_table({
        {"\xe2\x96\xb6", "FF00", "U+25B6 black right-pointing triangle (10h shows U+25BA)"},
        {"\xe2\x97\x80", "FF00", "U+25C0 black left-pointing triangle (11h shows U+25C4)"},
        {"\xe2\x97\x86", "FF00", "U+25C6 black diamond (04h shows U+2666)"},
        {"\xc2\xa4", "FF00", "U+00A4 currency sign (0Fh shows U+263C)"},
        {"\xce\xb2", "FF00", "U+03B2 beta (E1h is sharp s)"},
        {"\xce\xbc", "FF00", "U+03BC mu (E6h is the micro sign)"},
        {"\xe2\x84\xa6", "FF00", "U+2126 ohm sign (EAh is Omega)"},
        {"\xc3\xb0", "FF00", "U+00F0 eth (EBh is delta)"},
        {"\xcf\x95", "FF00", "U+03D5 phi symbol (EDh is phi)"},
        {"\xe2\x88\x85", "FF00", "U+2205 empty set"},
        {"\xc3\xb8", "FF00", "U+00F8 o slash"},
        {"\xe2\x88\x88", "FF00", "U+2208 element of (EEh is epsilon)"},
        {"\xc3\x98", "FF00", "U+00D8 O slash (E8h is Phi)"},
        {"\xef\xbf\xbd", "FF00", "U+FFFD replacement character (FEh is the square)"},
        {"\xcf\x86", "00ED", "phi itself"},
        {"\xce\xa6", "00E8", "Phi itself"},
    });
}

// Goes from a code to its glyph and back through both lookups, the one for showing and the one for
// typing, which must agree on a glyph that is the code's own. Code 0 is left out because the blank
// reads back as 20h. The counter is an int, since an 8-bit one would wrap before it reached 100h.
TEST(TermInput, EveryGlyphTypesItsOwnCode) {
    // What is shown can be typed back (a paste of the screen, a compose key).
    for (int code = 0x01; code < 0x100; ++code) {
        if (code >= 0x20 && code < 0x7F) continue;  // ASCII has its keys
        EXPECT_EQ(cp437_from_unicode(cp437_glyph(static_cast<uint8_t>(code))), code) << "code " << code;
        EXPECT_EQ(cp437_from_typed(cp437_glyph(static_cast<uint8_t>(code))), code) << "typed, code " << code;
    }
    EXPECT_EQ(cp437_from_unicode(U' '), 0x20) << "the blank is the space, not 0x00";
    EXPECT_EQ(cp437_from_unicode(0x25B6), 0x10) << "alternate: black right-pointing triangle";
    EXPECT_EQ(cp437_from_unicode(0x03B2), 0xE1) << "alternate: beta";
    EXPECT_EQ(cp437_from_unicode(0x2126), 0xEA) << "alternate: ohm sign";
    // The answer for "none" is -1, which cannot be mistaken for a code.
    EXPECT_EQ(cp437_from_unicode(0x20AC), -1) << "euro sign";
    EXPECT_EQ(cp437_from_unicode(0x0A), -1) << "controls have no code";
}

TEST(TermInput, GarbageNeverHangsOrTypesEscapes) {
    // Every byte value in a fixed pseudo-random order: decoding must end and
    // nothing stays pending once the input is quiet.
    std::string all;
    // A simple generator with a fixed start, so that a failure comes back with the same bytes. The
    // multiplication wraps at 32 bits, which is well defined for an unsigned type.
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245 + 12345;
        // Takes bits 16 to 23, because the lowest bits of such a generator repeat after a few
        // steps: the lowest one merely alternates.
        all += static_cast<char>(x >> 16);
    }
    TermInput in;
    std::vector<InputItem> out;
    term_input_feed(in, reinterpret_cast<const uint8_t*>(all.data()), all.size(), 0, out);
    term_input_quiet(in, TERM_ESC_WAIT_MS, 0, out);
    EXPECT_FALSE(term_input_pending(in));
    // Random bytes can form a mouse report with any numbers in it, so the place has to be clamped
    // to the screen: 80 columns and 25 rows of 8 units give 640 by 200.
    for (const InputItem& it : out)
        if (it.kind == INPUT_MOUSE) {
            EXPECT_LT(it.x, 640);
            EXPECT_LT(it.y, 200);
        }
}

// One mouse report and the items wanted, written mouse(cond,buttons,x,y). In cond 01 is a move, 02
// and 04 are left press and release, 08 and 10 right, 20 and 40 middle, and 80 is the wheel. The
// low byte of buttons is the set held afterwards (1 left, 2 right, 4 middle), the high byte the
// signed wheel step.
struct MouseCase {
    const char* bytes;
    const char* want;
    const char* note;
};

// Reports count cells from 1 and items have 8 units to a cell: column 21, row 11 is (21 - 1) * 8 =
// 160 and (11 - 1) * 8 = 80. A press in another cell gives a move first, so that the pointer is
// there before the button goes down. Adding 32 to the button number marks motion, and 64 and 65
// are the wheel.
TEST(TermInput, SgrMouseReports) {
    // One decoder for the whole table: the held-buttons mask carries over.
    std::vector<MouseCase> cases = {
        {"\x1b[<35;21;11M", "mouse(01,0,160,80)", "move without buttons (1003)"},
        {"\x1b[<35;21;11M", "", "same cell again: no call"},
        {"\x1b[<0;21;11M", "mouse(02,1,160,80)", "left press where the pointer is"},
        {"\x1b[<32;23;11M", "mouse(01,1,176,80)", "drag: left still held"},
        {"\x1b[<2;23;11M", "mouse(08,3,176,80)", "right press too"},
        {"\x1b[<0;23;11m", "mouse(04,2,176,80)", "left release"},
        {"\x1b[<2;23;11m", "mouse(10,0,176,80)", "right release"},
        {"\x1b[<1;1;1M", "mouse(01,0,0,0) mouse(20,4,0,0)", "middle press elsewhere: move first"},
        {"\x1b[<1;1;1m", "mouse(40,0,0,0)", "middle release"},
        {"\x1b[<64;5;5M", "mouse(80,FF00,32,32)", "wheel up: one notch, -1 in the high byte, no move"},
        {"\x1b[<65;5;5M", "mouse(80,100,32,32)", "wheel down"},
        {"\x1b[<68;1;1M", "mouse(80,FF00,0,0)", "wheel up with Shift"},
        {"\x1b[<65;5;5m", "", "a wheel release is dropped"},
        {"\x1b[<66;5;5M", "", "sideways wheel is dropped"},
        {"\x1b[<67;5;5M", "", "sideways wheel is dropped"},
        {"\x1b[<128;5;5M", "", "button 8 is ignored"},
        {"\x1b[<131;5;5M", "", "button 11 is ignored"},
        {"\x1b[<128;5;5m", "", "nor is its release"},
        {"\x1b[<192;5;5M", "", "past them"},
        {"\x1b[<0;80;25M", "mouse(01,0,632,192) mouse(02,1,632,192)", "bottom-right cell"},
        {"\x1b[<0;80;25m", "mouse(04,0,632,192)", ""},
        {"\x1b[<35;200;90M", "", "beyond 80 x 25 is the last cell: no move"},
        {"\x1b[<35;1;1", "", "cut off: dropped on quiet"},
        {"\x1b[<8;1;1M", "mouse(01,0,0,0) mouse(02,1,0,0)", "Alt+left: modifiers ignored"},
        {"\x1b[<8;1;1m", "mouse(04,0,0,0)", ""},
    };
    // The rows depend on each other: the second gives nothing because the first already moved the
    // pointer there, and the right press shows 3 because left is still held. A row put in, taken
    // out or moved can change what the rows after it should give.
    TermInput in;
    for (const MouseCase& c : cases) EXPECT_EQ(decode(in, c.bytes), c.want) << show(c.bytes) << " (" << c.note << ")";
}

// The older form sends three bytes after ESC [ M, each 32 more than its value. Space is button 0,
// + (43) is column 11 and & (38) is row 6, which give x = 10 * 8 = 80 and y = 5 * 8 = 40.
TEST(TermInput, X10MouseReports) {
    TermInput in;
    EXPECT_EQ(decode(in, "\x1b[M +&"), "mouse(01,0,80,40) mouse(02,1,80,40)") << "left press at (10,5)";
    EXPECT_EQ(decode(in, "\x1b[M@-&"), "mouse(01,1,96,40)") << "drag to (12,5)";
    EXPECT_EQ(decode(in, "\x1b[M\"-&"), "mouse(08,3,96,40)") << "right press";
    // Button value 3 means a release without saying of which button, so the decoder lets go of
    // those it has noted as held, one item for each: left first, leaving 2, then right, leaving 0.
    EXPECT_EQ(decode(in, "\x1b[M#-&"), "mouse(04,2,96,40) mouse(10,0,96,40)") << "release names no button: all go";
    EXPECT_EQ(decode(in, "\x1b[M`-&"), "mouse(80,FF00,96,40)") << "wheel";
    EXPECT_EQ(decode(in, "\x1b[M\xa0-&"), "") << "button 8";
    EXPECT_EQ(decode_bytewise("\x1b[M +&"), "mouse(01,0,80,40) mouse(02,1,80,40)");
    // Here the numbers are decimal, but 32 is still added to the button, so 32 is a left press
    // while 11 and 6 are the plain column and row. The pointer was last at (96,40), hence the move
    // before the press.
    EXPECT_EQ(decode(in, "\x1b[32;11;6M"), "mouse(01,0,80,40) mouse(02,1,80,40)") << "urxvt 1015 form";
}

TEST(TermInput, MouseReportsRelativeToTheScreensCorner) {
    // Centred in 120 x 40 (corner at row 7, column 20), then cropped in
    // 80 x 23 (screen row 1 on the terminal's first).
    const std::vector<MouseCase> centred = {
        {"\x1b[<35;21;8M", "mouse(01,0,0,0)", "the screen's corner"},
        {"\x1b[<35;100;32M", "mouse(01,0,632,192)", "its last cell"},
        {"\x1b[<35;22;9M", "mouse(01,0,8,8)", ""},
        {"\x1b[<35;1;1M", "mouse(01,0,0,0)", "above and left of it: the corner"},
        {"\x1b[<35;120;40M", "mouse(01,0,632,192)", "below and right: the last cell"},
        {"\x1b[<35;60;1M", "mouse(01,0,312,0)", "above: the top row"},
        {"\x1b[<35;1;20M", "mouse(01,0,0,96)", "left: the first column"},
    };
    TermInput in;
    // top and left are where the screen's first cell lies in the terminal, counted from 0. With 7
    // and 20, column 60 becomes (60 - 1 - 20) * 8 = 312, and a place outside the screen is drawn
    // to its nearest edge, each direction by itself.
    in.top = 7;
    in.left = 20;
    for (const MouseCase& c : centred) EXPECT_EQ(decode(in, c.bytes), c.want) << show(c.bytes) << " (" << c.note << ")";
    const std::vector<MouseCase> cropped = {
        {"\x1b[<35;1;1M", "mouse(01,0,0,8)", "the terminal's corner is screen row 1"},
        {"\x1b[<35;80;23M", "mouse(01,0,632,184)", "its last cell is screen row 23"},
    };
    // A negative top means that the screen begins above the terminal's first row, so one row is
    // added: terminal row 23 is screen row 23 counted from 0, and y = 23 * 8 = 184. The decoder is
    // the same as before, with the pointer last at (0,96), so both rows count as moves.
    in.top = -1;
    in.left = 0;
    for (const MouseCase& c : cropped) EXPECT_EQ(decode(in, c.bytes), c.want) << show(c.bytes) << " (" << c.note << ")";
}

}  // namespace
