// What the terminal tells about itself and what we leave it with: the
// answers to the start-up queries (cursor style, palette), the colours a
// terminfo entry gives, the caret's colour and the parked hidden cursor.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/term_input.h"
#include "screen/term_output.h"
#include "screen/terminfo.h"

#if QZ_HAVE_VTERM
#include <vterm.h>
#endif

using namespace velm;

namespace {

// A style of -1 means no cursor style was learnt. The rows that leave colour out expect
// cursorcolour to stay empty, so each row also checks that an answer of one kind does not set the
// fields of another.
struct AnswerCase {
    const char* name;
    const char* bytes;
    int style;     // cursorstyle afterwards
    bool palette;  // paletteanswered afterwards
    const char* colour = "";  // cursorcolour afterwards
};

// Every form a terminal answers in, and the near misses that are no answer.
const AnswerCase ANSWERS[] = {
    {"steady underline", "\x1bP1$r4 q\x1b\\", 4, false},
    {"blinking block, the first style", "\x1bP1$r0 q\x1b\\", 0, false},
    {"steady bar, the last style", "\x1bP1$r6 q\x1b\\", 6, false},
    {"an empty style is the default", "\x1bP1$r q\x1b\\", 0, false},
    {"not known (0$r)", "\x1bP0$r\x1b\\", -1, false},
    {"a style past the last", "\x1bP1$r7 q\x1b\\", -1, false},
    {"another setting's answer (SGR)", "\x1bP1$r0m\x1b\\", -1, false},
    {"the style with extra bytes", "\x1bP1$r4 qq\x1b\\", -1, false},
    {"cut by an Esc", "\x1bP1$r4 q\x1b[A", -1, false},
    {"palette, ended by ST", "\x1b]4;255;rgb:eeee/eeee/eeee\x1b\\", -1, true},
    {"palette, ended by BEL", "\x1b]4;255;rgb:eeee/eeee/eeee\a", -1, true},
    {"another colour's answer (OSC 11)", "\x1b]11;rgb:0000/0000/0000\x1b\\", -1, false},
    {"a palette entry without a colour", "\x1b]4;255;?\x1b\\", -1, false},
    {"the same as an APC", "\x1b_4;255;rgb:eeee/eeee/eeee\x1b\\", -1, false},
    {"cursor colour, ended by ST", "\x1b]12;rgb:0000/0000/0000\x1b\\", -1, false, "rgb:0000/0000/0000"},
    {"cursor colour, ended by BEL", "\x1b]12;rgb:cccc/cccc/cccc\a", -1, false, "rgb:cccc/cccc/cccc"},
    {"cursor colour of one digit a part", "\x1b]12;rgb:f/0/a\x1b\\", -1, false, "rgb:f/0/a"},
    {"cursor colour of five digits a part", "\x1b]12;rgb:fffff/0/0\x1b\\", -1, false},
    {"cursor colour with a part missing", "\x1b]12;rgb:ff/00\x1b\\", -1, false},
    {"cursor colour with bytes after it", "\x1b]12;rgb:ff/00/00;\x1b]0;x\x1b\\", -1, false},
    {"cursor colour by name", "\x1b]12;red\x1b\\", -1, false},
    {"the query itself", "\x1b]12;?\x1b\\", -1, false},
    {"the same as a DCS", "\x1bP12;rgb:ff/00/00\x1b\\", -1, false},
};

TEST(TermAnswers, TheDecoderReadsTheAnswersAndTypesNothing) {
    for (const AnswerCase& c : ANSWERS) {
        SCOPED_TRACE(c.name);
        // Each answer goes in once as a whole and once byte by byte, because a terminal's reply
        // may be split between reads at any point. The decoder must keep its state in TermInput
        // from one feed to the next and reach the same result.
        for (bool bytewise : {false, true}) {
            TermInput in;
            std::vector<InputItem> out;
            std::string b = c.bytes;
            if (bytewise)
                for (char ch : b) term_input_feed(in, reinterpret_cast<const uint8_t*>(&ch), 1, 0, out);
            else
                term_input_feed(in, reinterpret_cast<const uint8_t*>(b.data()), b.size(), 0, out);
            EXPECT_EQ(in.cursorstyle, c.style);
            EXPECT_EQ(in.paletteanswered, c.palette);
            EXPECT_EQ(in.cursorcolour, c.colour);
            // Only the cursor key of the case cut by an Esc is a key.
            size_t keys = 0;
            // The comparison adds 1 for a key and 0 for another kind of item, so other items do
            // not disturb the count.
            for (const InputItem& it : out) keys += it.kind == INPUT_KEY;
            EXPECT_EQ(keys, b.find("\x1b[A") != std::string::npos ? 1u : 0u);
        }
    }
}

TEST(TermAnswers, KeysAroundAnAnswerStayKeys) {
    TermInput in;
    std::vector<InputItem> out;
    std::string b = "a\x1bP1$r2 q\x1b\\b";
    term_input_feed(in, reinterpret_cast<const uint8_t*>(b.data()), b.size(), 0, out);
    // Counts items of every kind, so the answer must leave nothing at all in the list, and the 'b'
    // right after its ST must be read as plain typing again.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].key & 0xFF, 'a');
    EXPECT_EQ(out[1].key & 0xFF, 'b');
    EXPECT_EQ(in.cursorstyle, 2);
}

// A compiled entry: names, no booleans, the numbers up to colors.
std::vector<unsigned char> entry(bool wide, long colours, int nums = 14, int bools = 1) {
    std::vector<unsigned char> b;
    // Terminfo stores numbers with the low byte first; -1, the mark of an absent value, becomes FF
    // FF.
    auto word = [&](int v) {
        b.push_back(static_cast<unsigned char>(v & 0xFF));
        b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
    };
    const std::string names = "test|a test terminal";
    // The header is six 16-bit words: the magic (octal 01036 for 32-bit numbers, 0432 for 16-bit
    // ones), the size of the names with their closing zero, the counts of booleans, numbers and
    // strings, and the size of the string table. The last two are 0 here.
    word(wide ? 01036 : 0432);
    word(static_cast<int>(names.size() + 1));
    word(bools);
    word(nums);
    word(0);
    word(0);
    for (char ch : names) b.push_back(static_cast<unsigned char>(ch));
    b.push_back(0);
    for (int i = 0; i < bools; ++i) b.push_back(1);
    // The numbers must start at an even offset. The header takes 12 bytes and the names 21, so one
    // boolean ends at 34 and needs no padding, while two end at 35 and get a zero byte.
    if (b.size() % 2) b.push_back(0);
    for (int i = 0; i < nums; ++i) {
        // The number at index 13 is colors, the only one given a value. That is why 14 numbers are
        // the least that reach it and a count of 13 leaves it out.
        long v = i == 13 ? colours : -1;
        word(static_cast<int>(v & 0xFFFF));
        // The high half follows the low half: 0x1000000 is written as the words 0 and 0x0100.
        if (wide) word(static_cast<int>((v >> 16) & 0xFFFF));
    }
    return b;
}

TEST(TermAnswers, TerminfoEntriesGiveTheirColours) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        int want;
    };
    std::vector<unsigned char> badmagic = entry(false, 256);
    // Turns the magic 0x011A into 0x011B, which is neither of the two formats.
    badmagic[0] = 0x1B;
    std::vector<unsigned char> cut = entry(false, 256);
    // The full entry is 34 + 28 = 62 bytes. Without the last one, colors has only its low byte,
    // although the header still promises 14 numbers.
    cut.resize(cut.size() - 1);
    const Case cases[] = {
        {"legacy, 256", entry(false, 256), 256},
        {"legacy, 8 (an odd names length pads)", entry(false, 8, 14, 2), 8},
        {"32-bit numbers, 16 million", entry(true, 0x1000000), 0x1000000},
        {"colors absent (-1)", entry(false, -1), -1},
        {"too few numbers to reach colors", entry(false, 256, 13), -1},
        {"no terminfo magic", badmagic, -1},
        {"cut in the middle of colors", cut, -1},
        {"shorter than a header", std::vector<unsigned char>(11, 0), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(terminfo_colours_of(c.bytes.data(), static_cast<long>(c.bytes.size())), c.want);
    }
}

// Sets or, given a null value, unsets an environment variable for one scope, and puts the former
// state back at its end. A variable that was unset is unset again, not left empty. The old value
// is copied because setenv may invalidate the pointer that getenv returned.
struct EnvVar {
    std::string name, was;
    bool had;
    EnvVar(const char* n, const char* v) : name(n) {
        const char* old = std::getenv(n);
        had = old != nullptr;
        if (old) was = old;
        if (v) setenv(n, v, 1);
        else unsetenv(n);
    }
    ~EnvVar() {
        if (had) setenv(name.c_str(), was.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

TEST(TermAnswers, TerminfoIsSearchedWhereCursesLooksAndOnlyThere) {
    char dir[] = "/tmp/velm-terminfo-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string d = dir;
    mkdir((d + "/q").c_str(), 0700);
    // An entry lies in a folder named after the first letter of the terminal's name, or after that
    // letter's code in hex: 'q' is 0x71.
    mkdir((d + "/71").c_str(), 0700);
    auto put = [](const std::string& path, const std::vector<unsigned char>& b) {
        FILE* f = std::fopen(path.c_str(), "wb");
        // A fatal assertion returns only from this lambda, so the test goes on after a failed
        // write and the lookups below fail as well.
        ASSERT_NE(f, nullptr);
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    };
    put(d + "/q/qz-letter-256", entry(false, 256));
    put(d + "/71/qz-hex-88", entry(false, 88));
    put(d + "/q/qz-no-colours", entry(false, -1));
    // TERMINFO_DIRS is cleared so that folders set in the user's environment cannot supply an
    // answer.
    EnvVar ti("TERMINFO", dir), dirs("TERMINFO_DIRS", nullptr);
    EXPECT_EQ(terminfo_colours("qz-letter-256"), 256);
    EXPECT_EQ(terminfo_colours("qz-hex-88"), 88) << "the hex-named folder";
    EXPECT_EQ(terminfo_colours("qz-no-colours"), -1);
    EXPECT_EQ(terminfo_colours("qz-not-there"), -1);
    // A TERM that would leave the folders is no name at all.
    put(d + "/q/target", entry(false, 256));
    // Keeps a .terminfo folder in the user's home out of the search.
    EnvVar home("HOME", "/nonexistent");
    EXPECT_EQ(terminfo_colours("../q/target"), -1);
    EXPECT_EQ(terminfo_colours("q/target"), -1);
    EXPECT_EQ(terminfo_colours(".hidden"), -1);
    EXPECT_EQ(terminfo_colours(""), -1);
    EXPECT_EQ(terminfo_colours(nullptr), -1);
    {
        // With TERMINFO unset the entry can be found only through the list, whose first folder
        // does not exist and must be passed over. Both variables get their former values back at
        // the closing brace.
        EnvVar none("TERMINFO", nullptr), list("TERMINFO_DIRS", (std::string("/nonexistent:") + dir).c_str());
        EXPECT_EQ(terminfo_colours("qz-letter-256"), 256) << "the second folder of TERMINFO_DIRS";
    }
    // The files go first, since rmdir removes only empty folders.
    for (const char* f : {"/q/qz-letter-256", "/71/qz-hex-88", "/q/qz-no-colours", "/q/target"}) unlink((d + f).c_str());
    rmdir((d + "/q").c_str());
    rmdir((d + "/71").c_str());
    rmdir(dir);
}

TEST(TermAnswers, FewColoursNamedAreNeverAskedFor) {
    // Several families stand in both lists, so the first part of a name cannot decide:
    // xterm-16color has few colours, xterm and xterm-256color do not count as such, and vt100
    // differs from vt100-mono.
    for (const char* few : {"linux", "xterm-16color", "xterm-color", "rxvt-88color", "vt100-mono", "xterm-8color"})
        EXPECT_TRUE(term_names_few_colours(few)) << few;
    for (const char* other : {"mlterm", "xterm", "rxvt-unicode", "xterm-256color", "vt100"})
        EXPECT_FALSE(term_names_few_colours(other)) << other;
}

constexpr int ROWS = 25, COLS = 80;

// A screen of character and attribute pairs with its cursor. Row 25 is one past the last row, 24,
// so a new Page has its cursor hidden until a test moves it. The image points into cells without
// copying them, so the Page must outlive it.
struct Page {
    std::array<uint8_t, ROWS * COLS * 2> cells{};
    int16_t currow = 25, curcol = 0;  // hidden
    uint8_t curstart = 14, curend = 15;
    ScreenImage image() const {
        ScreenImage im{};
        im.cells = cells.data();
        im.rows = ROWS;
        im.cols = COLS;
        im.currow = currow;
        im.curcol = curcol;
        im.curstart = curstart;
        im.curend = curend;
        im.charheight = 16;
        return im;
    }
    void set(int row, int col, uint8_t ch, uint8_t attr) {
        // Two bytes a cell, row after row: row 3, column 4 has its character at (3 * 80 + 4) * 2 =
        // 488 and its attribute at 489.
        cells[(row * COLS + col) * 2] = ch;
        cells[(row * COLS + col) * 2 + 1] = attr;
    }
};

std::string caret_colour_in(const std::string& out) {
    size_t at = out.find("\x1b]12;#");
    // The searched prefix is 6 bytes long and the RRGGBB digits follow it. An empty result means
    // that no colour was set.
    return at == std::string::npos ? "" : out.substr(at + 6, 6);
}

TEST(TermAnswers, TheCaretTakesTheColourOfTheTextItStandsOn) {
    struct Case {
        uint8_t attr;
        const char* want;
    };
    const Case cases[] = {
        {0x1F, "ffffff"},  // white on blue
        {0x70, "000000"},  // black on light grey
        {0x3E, "ffff55"},  // yellow on cyan
        {0x77, "000000"},  // the field's own colour: black on a light one
        {0x11, "ffffff"},  //   white on a dark one
        {0x00, "ffffff"},
        {0xFF, "000000"},  // bright white on bright white (no blinking)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attr));
        // A new TermOutput for each case, because it remembers what it has sent; a shared one
        // could leave out a colour equal to that of the case before.
        TermOutput t;
        t.carets = true;
        Page p;
        p.set(3, 4, 'x', c.attr);
        p.currow = 3;
        p.curcol = 4;
        std::string out;
        term_output_encode(t, p.image(), out);
        EXPECT_EQ(caret_colour_in(out), c.want);
        EXPECT_TRUE(t.careted);
        out.clear();
        // The same page again with the same state: the caret's colour has not changed, so it must
        // not be repeated.
        term_output_encode(t, p.image(), out);
        EXPECT_EQ(caret_colour_in(out), "") << "sent again only when it changes";
    }
    TermOutput plain;
    Page p;
    // The cursor is put on the screen, so the colour is missing because carets is off and not
    // because the cursor is hidden.
    p.currow = 3;
    std::string out;
    term_output_encode(plain, p.image(), out);
    EXPECT_EQ(caret_colour_in(out), "") << "only where the device asks for it";
    EXPECT_FALSE(plain.careted);
}

TEST(TermAnswers, TheUnderlineIsTheUsersOwnStyleOnceTold) {
    TermOutput t;
    // Stands for the terminal's answer to the style query: 4 is a steady underline.
    t.userstyle = 4;
    Page p;
    p.currow = 2;
    p.curstart = 0;  // block
    std::string out;
    term_output_encode(t, p.image(), out);
    EXPECT_NE(out.find("\x1b[2 q"), std::string::npos);
    p.curstart = 14;  // underline again
    // Changes a cell as well, so the second frame has both a drawing change and a new cursor shape
    // to send.
    p.cells[1] ^= 1;
    out.clear();
    term_output_encode(t, p.image(), out);
    EXPECT_NE(out.find("\x1b[4 q"), std::string::npos) << out;
    // Style 0 would select the terminal's default instead of the style it reported.
    EXPECT_EQ(out.find("\x1b[0 q"), std::string::npos);
}

#if QZ_HAVE_VTERM
// Feeds the encoder's output to libvterm and asks it where the cursor ended up, so the check rests
// on the effect of the bytes and not on their exact form.
TEST(TermAnswers, AHiddenCursorIsParkedAtTheTopLeftAfterEveryFrame) {
    // With 4 spare rows and 6 spare columns, the terminal's corner differs from the screen's, and
    // parking at the latter would be noticed.
    VTerm* vt = vterm_new(ROWS + 4, COLS + 6);  // larger: the screen stands centred, not at the corner
    vterm_set_utf8(vt, 1);
    VTermState* st = vterm_obtain_state(vt);
    vterm_state_reset(st, 1);
    TermOutput t;
    t.park = true;
    TermView view;
    int nr, nc;
    Page p;
    ASSERT_TRUE(term_view_of(p.image(), ROWS + 4, COLS + 6, &view, &nr, &nc));
    auto cursor = [&] {
        VTermPos pos;
        vterm_state_get_cursorpos(st, &pos);
        return std::pair<int, int>(pos.row, pos.col);
    };
    std::string out;
    p.set(24, 79, 'z', 0x1F);  // the last cell: the cursor would stay at the bottom right
    term_output_encode(t, p.image(), view, out);
    vterm_input_write(vt, out.data(), out.size());
    EXPECT_EQ(cursor(), std::make_pair(0, 0));
    for (int step = 0; step < 3; ++step) {
        p.set(20 + step, 10 + step, 'a' + step, 0x2E);
        // Flips the corner cell too, so every frame changes two places far apart and the cursor
        // has to travel before it is parked.
        p.cells[1] ^= 1;
        out.clear();
        term_output_encode(t, p.image(), view, out);
        vterm_input_write(vt, out.data(), out.size());
        EXPECT_EQ(cursor(), std::make_pair(0, 0)) << "after change " << step;
    }
    out.clear();
    term_output_encode(t, p.image(), view, out);
    EXPECT_EQ(out, "") << "a frame with no change sends nothing, not even the park";
    // A cursor shown leaves its place; hidden again, it is parked again.
    p.currow = 5;
    p.curcol = 6;
    out.clear();
    term_output_encode(t, p.image(), view, out);
    vterm_input_write(vt, out.data(), out.size());
    // The page's position is shifted by the view's offset, since libvterm counts from the
    // terminal's own corner.
    EXPECT_EQ(cursor(), std::make_pair(5 + view.top, 6 + view.left));
    // No cell changes here, so hiding the cursor must be enough by itself to send the park.
    p.currow = 25;
    out.clear();
    term_output_encode(t, p.image(), view, out);
    vterm_input_write(vt, out.data(), out.size());
    EXPECT_EQ(cursor(), std::make_pair(0, 0));
    vterm_free(vt);
}
#endif

}  // namespace
