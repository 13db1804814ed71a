// The encoder's bytes for a screen whose cells hold characters of any
// script and width, read back by a terminal emulator (libvterm, which knows
// widths): each cell shows the character drawn, a double-width one in two,
// after a full repaint and after changes, with the cursor where it is.
#include <gtest/gtest.h>

#include <string>

#include "screen/cells.h"
#include "screen/draw.h"
#include "screen/term_output.h"
#include "screen/unicode.h"
#include "tests/support/machine.h"
#include "tests/support/screen_text.h"

#if QZ_HAVE_VTERM
#include <vterm.h>
#endif

using namespace velm;

namespace {

#if QZ_HAVE_VTERM

struct Vt {
    VTerm* vt;
    VTermScreen* screen;
    Vt(int rows, int cols) {
        vt = vterm_new(rows, cols);
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        vterm_screen_reset(screen, 1);
        feed("\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m");  // as enter() leaves it
    }
    ~Vt() { vterm_free(vt); }
    void feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
    VTermPos cursor() {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
        return pos;
    }
};

struct CellsOut : ::testing::Test {
    TestMachine m;
    TermOutput t;
    Vt vt{25, 80};
    CellsOut() {
        use_screen();
        fill_video(' ', 0x07);
    }
    ScreenImage image() const {
        ScreenImage im{};
        im.cells = video_buffer;
        im.texts = cell_entry(video_buffer);
        im.rows = video_rows;
        im.cols = video_columns;
        im.currow = 24;
        im.curcol = 79;
        im.curstart = 14;
        im.curend = 15;
        im.charheight = 16;
        return im;
    }
    std::string send(const ScreenImage& im) {
        std::string out;
        term_output_encode(t, im, out);
        vt.feed(out);
        return out;
    }
    // Every cell of the terminal as drawn: its character, its width, its colour.
    void expect_shown(const char* when) {
        int bad = 0;
        for (int r = 0; r < video_rows && bad < 5; ++r)
            for (int c = 0; c < video_columns && bad < 5; ++c) {
                if (cell_width(static_cast<int16_t>(r), static_cast<int16_t>(c)) == 0) continue;
                VTermScreenCell cell;
                vterm_screen_get_cell(vt.screen, VTermPos{r, c}, &cell);
                std::string shown;
                for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k]; ++k) utf8_append(shown, cell.chars[k]);
                if (shown.empty()) shown = " ";
                std::string want = cell_text(static_cast<int16_t>(r), static_cast<int16_t>(c));
                if (want == "█") want = " ";  // a full block goes out as a space on its colour
                int width = cell_width(static_cast<int16_t>(r), static_cast<int16_t>(c));
                if (shown != want || cell.width != width) {
                    ++bad;
                    ADD_FAILURE() << when << ": cell (" << r << "," << c << ") shows \"" << shown << "\" width "
                                  << int(cell.width) << ", drawn \"" << want << "\" width " << width;
                }
            }
    }
};

const char* const LINES[] = {
    "Łódź Ødegård Doğru Ωμέγα",
    "Привет 日本語 Zoë ß 🙂",
    "日本語日本語日本語",
    "q\u0303 e\u0301 ╔═╗ █ ░",
    "ＡＢＣ！ 한국어",
};

TEST_F(CellsOut, AScreenOfMixedScriptsReadsBackAsDrawn) {
    for (size_t i = 0; i < std::size(LINES); ++i)
        put_text(static_cast<int16_t>(2 * i), 3, LINES[i], -1, static_cast<int16_t>(0x17 + i), 0);
    put_text(12, 78, "x日", -1, 0x1E, 0);  // cut by the right edge: blanks
    put_text(20, 74, "語語語", -1, 0x2F, 0);  // the last one ends in the last column
    send(image());
    expect_shown("the first frame");
    VTermPos pos = vt.cursor();
    EXPECT_EQ(pos.row, 24);
    EXPECT_EQ(pos.col, 79);
}

TEST_F(CellsOut, ChangesReadBackAsDrawn) {
    for (size_t i = 0; i < std::size(LINES); ++i)
        put_text(static_cast<int16_t>(2 * i), 3, LINES[i], -1, 0x1F, 0);
    send(image());
    struct Step {
        const char* what;
        void (*change)();
    };
    const Step steps[] = {
        {"half of 日 overwritten", [] { put_cells(4, 4, 'x', 0x4E, 1); }},
        {"a wide one over two halves", [] { put_text(4, 6, "本", -1, 0x1F, 0); }},
        {"a letter after a wide one", [] { put_text(4, 9, "z", -1, 0x1F, 0); }},
        {"the colour of a second half", [] { put_attrs(2, 11, 0x70, 1); }},
        {"Cyrillic over Latin, same bytes", [] { put_text(0, 3, "Жódź", -1, 0x1F, 0); }},
        {"code page 437 over a wide one", [] { put_cells(2, 10, 0xDB, 0x1A, 4); }},
        {"a text scrolled up", [] { fill_rect(1, 0x07, 0, 0, 9, 79); }},
        {"blanked", [] { fill_rect(0, 0x07, 0, 0, 24, 79); }},
    };
    for (const Step& s : steps) {
        s.change();
        send(image());
        expect_shown(s.what);
        VTermPos pos = vt.cursor();
        EXPECT_EQ(pos.row, 24) << s.what;
        EXPECT_EQ(pos.col, 79) << s.what;
    }
    EXPECT_FALSE(t.showntexts.empty()) << "the table stays until the screen is forgotten";
}

TEST_F(CellsOut, AfterAWideCharacterTheColumnIsFoundAgain) {
    send(image());
    put_text(5, 0, "日x", -1, 0x07, 0);
    std::string out = send(image());
    // CHA to the column after it: never assumed the terminal moved two cells.
    EXPECT_NE(out.find("\xe6\x97\xa5\x1b[3Gx"), std::string::npos) << out;
}

#endif

}  // namespace

