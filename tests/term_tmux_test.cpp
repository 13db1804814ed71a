// The terminal device end to end: screencheck in a real terminal (tmux),
// read back with capture-pane, then ended with SIGTERM or Esc.
#include <gtest/gtest.h>

#include <signal.h>
#include <utility>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "screen/cp437.h"
#include "screen/term_output.h"
#include "tests/support/tmux.h"

using namespace velm;

namespace {

const std::string SCREENCHECK = std::string(QZ_BINARY_DIR) + "/screencheck";

using Cell = TmuxCell;

// Collects the command's standard output until end of file. The exit status is dropped and a
// failed popen gives an empty string, so callers judge by the text alone, and a command whose
// errors matter has to redirect them itself with 2>&1.
std::string run(const std::string& cmd) {
    std::string out;
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return out;
    char buf[1024];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
    return out;
}


// Asks tmux for five 0/1 flags of the pane in a fixed order: alternate screen, cursor, any-motion
// mouse, SGR mouse, keypad mode. The trailing newline is cut so that callers can compare with a
// plain string such as "1 1 1 1 1".
std::string flags(TmuxSession& s) {
    std::string f = s.tmux("display -p -t 0 '#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag} #{keypad_flag}'");
    while (!f.empty() && f.back() == '\n') f.pop_back();
    return f;
}

void expect_terminal_restored(TmuxSession& s) {
    EXPECT_EQ(flags(s), "0 1 0 0 0") << "main screen, cursor visible, mouse off, keypad mode off";
    // stty works on its standard input, hence the redirection from the pane's own terminal.
    std::string stty = run("stty -a < " + s.tty() + " 2>&1");
    // The spaces on both sides matter: "echo" alone would also be found in "-echo", "echoe" and
    // "echok".
    EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
    EXPECT_NE(stty.find(" icanon "), std::string::npos) << stty;
    EXPECT_EQ(stty.find("-echo "), std::string::npos) << stty;
    EXPECT_EQ(stty.find("-icanon"), std::string::npos) << stty;
}

// PC colours keep blue in bit 0 and red in bit 2, ANSI the other way round, so those two bits swap
// while green and the bright bit stay. PC 1 (blue) becomes 4, 6 becomes 3, and 9 becomes 12.
int ansi(int pc) { return (((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2)) + (pc & 8); }

// The picture with the screen's corner at terminal cell (top, left), in 256
// colours (each PC colour as its nearest fixed index) or in 16.
void expect_picture(TmuxSession& s, int top = 0, int left = 0, bool colours256 = true) {
    auto all = s.cells();
    // A failed ASSERT leaves only this helper; the calling test carries on after it.
    ASSERT_GE(all.size(), static_cast<size_t>(25 + top));
    // From here on coordinates count from the picture's corner, so the same numbers hold wherever
    // it sits in the terminal.
    TmuxCells rows = screen_cells(all, top, left);
    // Around the screen: blanks in the terminal's default colours.
    for (auto [r, c] : {std::pair{0, 0}, std::pair{top + 24, left + 80}, std::pair{top + 12, left - 1}}) {
        // Probes that fall inside the picture or off the terminal's top or left are skipped. With
        // the corner at (0, 0) that drops the first and the third; at (2, 5) all three are
        // checked.
        if (r >= top && r < top + 25 && c >= left && c < left + 80) continue;
        if (r < 0 || c < 0) continue;
        Cell out = cell_at(all, r, c);
        EXPECT_TRUE(out.ch == U' ' && out.fg == -1 && out.bg == -1) << "terminal cell " << r << "," << c;
    }
    EXPECT_EQ(cell_at(rows, 0, 0).ch, U'╔');
    EXPECT_EQ(cell_at(rows, 0, 79).ch, U'╗');
    EXPECT_EQ(cell_at(rows, 24, 0).ch, U'╚');
    EXPECT_EQ(cell_at(rows, 24, 79).ch, U'╝');
    EXPECT_EQ(cell_at(rows, 12, 0).ch, U'║');
    EXPECT_EQ(cell_at(rows, 24, 40).ch, U'═');
    EXPECT_EQ(cell_at(rows, 19, 38).ch, U'┌');
    EXPECT_EQ(cell_at(rows, 23, 78).ch, U'┘');
    EXPECT_EQ(cell_at(rows, 0, 0).fg, colours256 ? 231 : 15) << "frame in white";
    EXPECT_EQ(cell_at(rows, 0, 0).bg, colours256 ? 19 : 4) << "on blue";
    const char* hex = "0123456789ABCDEF";
    // Shared by both tables below: only the first four mismatches are printed, so a wholly wrong
    // picture does not flood the log.
    int bad = 0;
    for (int bg = 0; bg < 16; ++bg)
        for (int fg = 0; fg < 16; ++fg) {
            // Background picks the row and foreground every second column, with the foreground's
            // hex digit as the character. Attribute 1F is an F at row 3, column 32.
            Cell c = cell_at(rows, 2 + bg, 2 + 2 * fg);
            int wantfg = colours256 ? term_colour256(fg) : ansi(fg);
            int wantbg = colours256 ? term_colour256(bg) : ansi(bg);
            if (c.ch != static_cast<char32_t>(hex[fg]) || c.fg != wantfg || c.bg != wantbg) {
                if (++bad < 5)
                    ADD_FAILURE() << "attribute " << std::hex << (bg << 4 | fg) << std::dec << ": fg " << c.fg << " bg "
                                  << c.bg << ", want " << wantfg << " " << wantbg;
            }
        }
    for (int code = 0; code < 256; ++code) {
        // The high digit of the code picks the row and the low digit the column: DB is at row 15,
        // column 60.
        Cell c = cell_at(rows, 2 + (code >> 4), 38 + 2 * (code & 15));
        char32_t want = cp437_glyph(static_cast<uint8_t>(code));
        if (want == 0xA0) continue;  // tmux may keep or blank the no-break space
        if (code == 0xDB) {
            // The full block: a blank on the frame's white.
            want = U' ';
            if (c.bg != (colours256 ? 231 : 15) && ++bad < 5) ADD_FAILURE() << "full block on " << c.bg;
        }
        if (c.ch != want && ++bad < 5)
            ADD_FAILURE() << "glyph " << code << ": U+" << std::hex << uint32_t(c.ch) << " want U+" << uint32_t(want);
    }
}

class TermTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    }
};

TEST_F(TermTmux, PictureKeysMouseResizeThenSigterm) {
    TmuxSession s(SCREENCHECK + " -l");
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(s.wait_for("Press a key"));
    expect_picture(s);
    EXPECT_EQ(flags(s), "1 1 1 1 1") << "alternate screen, cursor, any-motion SGR mouse, keypad mode";
    // Raw tmux output, unlike flags(), so the expected text keeps its newline.
    std::string cur = s.tmux("display -p -t 0 '#{cursor_y},#{cursor_x}'");
    EXPECT_EQ(cur, "21,52\n") << "the hardware cursor's cell";

    // Keys as tmux encodes them (consecutive words differ, so each wait sees the new one).
    struct Key {
        const char* send;
        const char* want;
    };
    // The high byte is the scan code and the low byte the character, 0 where the key has none: x
    // is 2D with 78, Alt+A is 1E with 00.
    const Key keys[] = {
        {"Home", "key 4700"}, {"End", "key 4F00"},   {"Up", "key 4800"},  {"PPage", "key 4900"},
        {"F5", "key 3F00"},   {"BTab", "key 0F00"},  {"C-Left", "key 7300"}, {"M-a", "key 1E00"},
        {"Enter", "key 1C0D"}, {"BSpace", "key 0E08"}, {"x", "key 2D78"},  {"KP0", "key 5200"},
    };
    for (const Key& k : keys) {
        s.send(k.send);
        EXPECT_TRUE(s.wait_for(k.want, 3000)) << k.send << " should give " << k.want << "\n" << s.capture();
    }
    s.send_literal("é");
    EXPECT_TRUE(s.wait_for("key 0082", 3000)) << "typed UTF-8 maps to code page 437";

    // SGR reports count cells from 1 and end in M for a press, m for a release. The program
    // reports pixels of 8 per cell: column 10 gives 80 (0050h), row 5 gives 40 (0028h).
    s.send_bytes("\x1b[<0;11;6M");
    EXPECT_TRUE(s.wait_for("mouse 0002 0001 0050 0028", 3000)) << "left press at column 10, row 5\n" << s.capture();
    s.send_bytes("\x1b[<0;11;6m");
    EXPECT_TRUE(s.wait_for("mouse 0004 0000 0050 0028", 3000)) << "left release";

    // Smaller than the 80 by 25 picture in both directions.
    s.tmux("resize-window -t 0 -x 60 -y 20");
    EXPECT_TRUE(s.wait_for("too small", 3000)) << s.capture();
    s.tmux("resize-window -t 0 -x 90 -y 30");
    ASSERT_TRUE(s.wait_for("Press a key", 3000)) << s.capture();
    // (30 - 25) / 2 rounds down to 2 rows, (90 - 80) / 2 is 5 columns.
    expect_picture(s, 2, 5);  // centred
    // Reports relative to the screen's corner; outside it, the nearest edge cell.
    struct Click {
        int col, row;  // 1-based terminal cell
        const char* want;
    };
    // The corner is at row 2, column 5. Terminal cell 90;30 would be column 84, row 27, and is
    // held to 79 and 24: 632 (0278h) and 192 (00C0h). Cell 16;8 is column 10, row 5.
    const Click clicks[] = {
        {1, 1, "mouse 0002 0001 0000 0000"},
        {90, 30, "mouse 0002 0001 0278 00C0"},
        {16, 8, "mouse 0002 0001 0050 0028"},
    };
    for (const Click& c : clicks) {
        std::string at = std::to_string(c.col) + ";" + std::to_string(c.row);
        s.send_bytes("\x1b[<0;" + at + "M");
        EXPECT_TRUE(s.wait_for(c.want, 3000)) << at << "\n" << s.capture();
        s.send_bytes("\x1b[<0;" + at + "m");
        // Waiting for the release keeps one click's events from running into the next.
        EXPECT_TRUE(s.wait_for("mouse 0004", 3000));
    }

    ASSERT_EQ(kill(s.pid(), SIGTERM), 0);
    // 128 plus the signal's number is the shell's convention for a death by signal, here 143.
    EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);
    expect_terminal_restored(s);
}

TEST_F(TermTmux, LinuxConsoleColoursThenEscEndsNormallyOnTheMainScreen) {
    TmuxSession s("TERM=linux " + SCREENCHECK);
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(s.wait_for("Press a key"));
    // With TERM=linux the expected colours come from ansi() instead of the 256-colour indexes.
    expect_picture(s, 0, 0, false);
    s.send("Escape");
    // The exit is awaited first, so what follows looks at the terminal as the ended program left
    // it.
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_TRUE(s.wait_for("key 011B", 2000)) << "printed after going back to page 0\n" << s.capture();
    EXPECT_EQ(s.capture().find("screencheck"), std::string::npos) << "the user's screen is back";
    expect_terminal_restored(s);
}

}  // namespace
