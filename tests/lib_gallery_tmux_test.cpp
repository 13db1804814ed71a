// The gallery in a real terminal: filled in by keys and by the mouse (SGR
// reports), the list scrolled by keys, by holding the button below it, by
// quick clicks on its scroll bar's arrow and by the wheel, the progress bar
// filled on its timer, OK pressed, and the chosen values printed once the
// terminal is restored.
#include <gtest/gtest.h>

#include <iconv.h>
#include <unistd.h>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/tmux.h"

namespace {

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// SGR mouse reports, 1-based column and row.
std::string press_at(int col, int row) { return "\x1b[<0;" + std::to_string(col) + ";" + std::to_string(row) + "M"; }
std::string drag_to(int col, int row) { return "\x1b[<32;" + std::to_string(col) + ";" + std::to_string(row) + "M"; }
std::string release_at(int col, int row) { return "\x1b[<0;" + std::to_string(col) + ";" + std::to_string(row) + "m"; }

void click(TmuxSession& t, int col, int row) {
    t.send_bytes(press_at(col, row));
    pause_ms(50);
    t.send_bytes(release_at(col, row));
    pause_ms(300);
}

// Screen places (1-based) of the gallery's dialog.
constexpr int NAME_COL = 20, NAME_ROW = 5;
constexpr int TIPS_COL = 12, TIPS_ROW = 11;
constexpr int EASY_COL = 29, EASY_ROW = 10;
constexpr int LIST_COL = 50, LIST_FIRST_ROW = 7, LIST_LAST_ROW = 18;
constexpr int ADVANCE_COL = 34, ADVANCE_ROW = 16;
constexpr int OK_COL = 28, OK_ROW = 20;
constexpr int BAR_COL = 70;  // the list's own scroll bar; its down arrow on LIST_LAST_ROW

// Row (1-based) of the pane as text.
std::string pane_row(TmuxSession& t, int row) {
    std::string s = t.capture();
    size_t at = 0;
    for (int r = 1; r < row && at != std::string::npos; ++r) at = s.find('\n', at) + 1;
    return at == std::string::npos ? "" : s.substr(at, s.find('\n', at) - at);
}

// Waits until the list's first row shows text.
bool first_row_shows(TmuxSession& t, const std::string& text) {
    for (int i = 0; i < 50; ++i) {
        if (pane_row(t, LIST_FIRST_ROW).find(text) != std::string::npos) return true;
        pause_ms(100);
    }
    return false;
}

const std::string command = "printf 'before\\n'; " QZ_BINARY_DIR "/gallery; echo \"status=$?\"";

TEST(GalleryTmux, KeysAndMouseFillTheDialog) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t(command);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("Qz library gallery")) << t.capture();
    std::string screen = t.capture();
    EXPECT_NE(screen.find("Apple"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[X] Sound"), std::string::npos) << screen;

    // Keys: the name field has the focus; then the password, Alt+T ticks
    // Tips, Alt+H picks Hard.
    t.send_literal("Ada");
    t.send("Tab");
    t.send_literal("pw12");
    t.send("M-t");
    t.send("M-h");
    ASSERT_TRUE(t.wait_for("[X] Tips")) << t.capture();
    ASSERT_TRUE(t.wait_for("(\xE2\x80\xA2) Hard")) << t.capture();
    EXPECT_NE(t.capture().find("****"), std::string::npos);

    // The mouse: a click in the name field puts the caret at its end, then
    // more letters; the radio button Easy.
    click(t, NAME_COL + 10, NAME_ROW);
    t.send_literal("x");
    ASSERT_TRUE(t.wait_for("Adax")) << t.capture();
    click(t, EASY_COL, EASY_ROW);
    ASSERT_TRUE(t.wait_for("(\xE2\x80\xA2) Easy")) << t.capture();
    click(t, TIPS_COL, TIPS_ROW);
    ASSERT_TRUE(t.wait_for("[ ] Tips")) << t.capture();
    click(t, TIPS_COL, TIPS_ROW);
    ASSERT_TRUE(t.wait_for("[X] Tips")) << t.capture();

    // The list by keys: Alt+F takes it, End shows the last fruit.
    t.send("M-f");
    t.send("End");
    ASSERT_TRUE(t.wait_for("Strawberry")) << t.capture();
    t.send("Home");
    ASSERT_TRUE(t.wait_for("Apple")) << t.capture();
    t.send("Down");
    t.send("Down");

    // The list by the mouse: press on its first row and hold below it; the
    // list scrolls on by itself while the button is held.
    t.send_bytes(press_at(LIST_COL, LIST_FIRST_ROW));
    pause_ms(100);
    t.send_bytes(drag_to(LIST_COL, LIST_LAST_ROW + 3));
    ASSERT_TRUE(t.wait_for("Lemon", 5000)) << t.capture();  // item 17: scrolled by six
    t.send_bytes(release_at(LIST_COL, LIST_LAST_ROW + 3));
    pause_ms(300);
    std::string shown = t.capture();
    EXPECT_EQ(shown.find("Apple"), std::string::npos) << "the list scrolled: " << shown;

    // The progress bar: Advance twice by mouse, once by its hot key.
    click(t, ADVANCE_COL, ADVANCE_ROW);
    click(t, ADVANCE_COL, ADVANCE_ROW);
    t.send("M-d");
    ASSERT_TRUE(t.wait_for("30%")) << t.capture();

    click(t, OK_COL, OK_ROW);
    ASSERT_TRUE(t.wait_for("status=0")) << t.capture();
    std::string out = t.capture();
    EXPECT_NE(out.find("before"), std::string::npos) << "the user's screen is back: " << out;
    EXPECT_EQ(out.find("Qz library gallery"), std::string::npos) << out;
    EXPECT_NE(out.find("result: OK"), std::string::npos) << out;
    EXPECT_NE(out.find("name: Adax"), std::string::npos) << out;
    EXPECT_NE(out.find("password: 4 characters"), std::string::npos) << out;
    EXPECT_NE(out.find("sound: on"), std::string::npos) << out;
    EXPECT_NE(out.find("tips: on"), std::string::npos) << out;
    EXPECT_NE(out.find("autosave: off"), std::string::npos) << out;
    EXPECT_NE(out.find("level: Easy"), std::string::npos) << out;
    EXPECT_NE(out.find("progress: 30%"), std::string::npos) << out;
    size_t f = out.find("fruit: ");
    ASSERT_NE(f, std::string::npos) << out;
    std::string fruit = out.substr(f + 7, out.find('\n', f) - f - 7);
    EXPECT_NE(fruit, "Apple");
    EXPECT_NE(fruit, "Banana");
    EXPECT_NE(fruit, "Avocado") << "the held mouse moved the current item on";
}

// Five quick clicks on the down arrow, each a press and release 30 ms
// apart and 60 ms from the next (as fast as a double click), move the list
// five items; one wheel notch over the list moves it three more, one up
// over the scroll bar three back, and the wheel over the name field does
// nothing.
TEST(GalleryTmux, QuickClicksOnTheArrowAndTheWheel) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t(command);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("Qz library gallery")) << t.capture();
    ASSERT_TRUE(first_row_shows(t, "Apple")) << t.capture();
    for (int i = 0; i < 5; ++i) {
        t.send_bytes(press_at(BAR_COL, LIST_LAST_ROW));
        pause_ms(30);
        t.send_bytes(release_at(BAR_COL, LIST_LAST_ROW));
        pause_ms(60);
    }
    EXPECT_TRUE(first_row_shows(t, "Blueberry")) << "item 5 on top: " << t.capture();
    pause_ms(300);
    EXPECT_NE(pane_row(t, LIST_FIRST_ROW).find("Blueberry"), std::string::npos) << "and no more: " << t.capture();
    t.send_bytes("\x1b[<65;" + std::to_string(LIST_COL) + ";10M");
    EXPECT_TRUE(first_row_shows(t, "Cranberry")) << "item 8: " << t.capture();
    t.send_bytes("\x1b[<64;" + std::to_string(BAR_COL) + ";10M");
    EXPECT_TRUE(first_row_shows(t, "Blueberry")) << t.capture();
    std::string before = t.capture();
    t.send_bytes("\x1b[<65;" + std::to_string(NAME_COL) + ";" + std::to_string(NAME_ROW) + "M");
    pause_ms(300);
    EXPECT_EQ(t.capture(), before);
    t.send("Escape");
    ASSERT_TRUE(t.wait_for("status=0")) << t.capture();
    EXPECT_NE(t.capture().find("fruit: Blueberry"), std::string::npos) << t.capture();
}

TEST(GalleryTmux, AsksFor80x24ThenEscapeCancels) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    // The menu bar, the dialog and the key help under it need 24 rows (the
    // help all 80 columns).
    TmuxSession t(command, 23, 80);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("gallery needs 80 x 24;")) << t.capture();
    t.tmux("resize-window -t 0 -x 80 -y 24");
    ASSERT_TRUE(t.wait_for("Qz library gallery")) << t.capture();
    EXPECT_NE(t.capture().find(" Tab next  Alt+letter jump"), std::string::npos) << t.capture();
    t.send_literal("Bob");
    t.send("Escape");
    ASSERT_TRUE(t.wait_for("status=0")) << t.capture();
    std::string out = t.capture();
    EXPECT_NE(out.find("result: Cancel"), std::string::npos) << out;
    EXPECT_NE(out.find("name: Bob"), std::string::npos) << out;
}

TEST(GalleryTmux, PasteArrivesWholeAndInOrder) {
    // Far more than the PC's 15 keys in one real paste: runs of 20 letters,
    // each rubbed out again, between a start and an end. A letter lost would
    // let the rubbing out eat the start, a rubbing key lost would leave a
    // letter, and the start stays only if the order holds. The long pastes
    // are past what the program reads ahead, so the terminal holds the rest
    // and the reads cut sequences (an Esc taken alone would cancel the dialog).
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    std::string left, del;
    for (int i = 0; i < 20; ++i) left += "\x1b[D", del += "\x1b[3~";
    struct Paste {
        int runs;
        std::string rubout;
    };
    for (const Paste& p : {Paste{12, std::string(20, '\x7f')}, Paste{300, std::string(20, '\x7f')},
                           Paste{100, left + del}}) {
        SCOPED_TRACE(std::to_string(p.runs) + " runs of " + std::to_string(20 + p.rubout.size()) + " bytes");
        TmuxSession t(command);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t.wait_for("Qz library gallery")) << t.capture();
        std::string paste = "in order:";
        for (int run = 0; run < p.runs; ++run) {
            for (int i = 0; i < 20; ++i) paste += static_cast<char>('a' + (run + i) % 26);
            paste += p.rubout;
        }
        paste += " whole";
        t.tmux("set-buffer -- '" + paste + "'");
        t.tmux("paste-buffer -t 0");
        EXPECT_TRUE(t.wait_for(": whole")) << t.capture();  // the field keeps its scroll from the runs
        t.send("Escape");
        ASSERT_TRUE(t.wait_for("status=0")) << t.capture();
        EXPECT_NE(t.capture().find("name: in order: whole\n"), std::string::npos) << t.capture();
    }
}

TEST(GalleryTmux, ABracketedPasteIsOneLineOfText) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t(command);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("Qz library gallery")) << t.capture();
    t.tmux("set-buffer -- 'first\nsecond'");
    t.tmux("paste-buffer -p -t 0");
    EXPECT_TRUE(t.wait_for("first second")) << t.capture();
    EXPECT_EQ(t.wait_exit(300), -1) << "the line break pressed no button: " << t.capture();
    t.send("Escape");
    ASSERT_TRUE(t.wait_for("status=0")) << t.capture();
    std::string out = t.capture();
    EXPECT_NE(out.find("result: Cancel"), std::string::npos) << out;
    EXPECT_NE(out.find("name: first second\n"), std::string::npos) << out;
}

// Behind the too-small notice a dialog hears nothing: typing and Enter do
// nothing until it is seen again.
TEST(GalleryTmux, HeldWhileTheTerminalIsTooSmall) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession t(command);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("Qz library gallery")) << t.capture();
    t.tmux("resize-window -t 0 -x 60 -y 20");
    ASSERT_TRUE(t.wait_for("too small")) << t.capture();
    t.send_literal("Eve");
    t.send("Enter");
    t.send_literal("y");
    EXPECT_EQ(t.wait_exit(500), -1) << "nothing was saved unseen: " << t.capture();
    t.tmux("resize-window -t 0 -x 80 -y 25");
    ASSERT_TRUE(t.wait_for("Qz library gallery")) << t.capture();
    EXPECT_EQ(t.capture().find("Eve"), std::string::npos) << t.capture();
    t.send_literal("Ann");
    t.send("Escape");
    ASSERT_TRUE(t.wait_for("status=0")) << t.capture();
    std::string out = t.capture();
    EXPECT_NE(out.find("result: Cancel"), std::string::npos) << out;
    EXPECT_NE(out.find("name: Ann\n"), std::string::npos) << out;
}

// A UTF-8 text as code points by iconv, an independent decoder; false for
// bytes that are not UTF-8.
bool decode_utf8(const std::string& bytes, std::u32string& out) {
    iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = bytes;
    std::u32string buf(bytes.size(), U'\0');
    char* ip = in.data();
    char* op = reinterpret_cast<char*>(buf.data());
    size_t il = in.size(), ol = buf.size() * sizeof(char32_t);
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || il != 0) return false;
    buf.resize(buf.size() - ol / sizeof(char32_t));
    out = buf;
    return true;
}

// The cells of a row of the pane as UTF-8.
std::string row_utf8(TmuxSession& t, int row, int col, int count) {
    TmuxCells cells = t.cells();
    std::u32string s;
    for (int c = col; c < col + count; ++c) s += cell_at(cells, row, c).ch;
    std::string out;
    for (char32_t ch : s) {
        if (ch < 0x80) {
            out += static_cast<char>(ch);
        } else if (ch < 0x800) {
            out += static_cast<char>(0xC0 | (ch >> 6));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (ch >> 12));
            out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    return out;
}

TEST(GalleryTmux, AUtf8NameShowsAndIsPrintedByteForByte) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const std::string name = "Jos\xC3\xA9 M\xC3\xBCller Zo\xC3\xAB Stra\xC3\x9F" "e";  // José Müller Zoë Straße
    const std::string outfile = "/tmp/qz-gallery-out." + std::to_string(getpid());
    TmuxSession t(QZ_BINARY_DIR "/gallery > " + outfile + "; echo \"status=$?\"");
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.wait_for("Qz library gallery")) << t.capture();
    t.send_literal(name);
    t.send("Home");  // the field is as wide as the name: the caret's cell after it scrolled it by one
    ASSERT_TRUE(t.wait_for(name)) << t.capture();
    EXPECT_EQ(row_utf8(t, NAME_ROW - 1, NAME_COL - 1, 22), name);
    EXPECT_EQ(t.tmux("display -p -t 0 '#{window_bell_flag}'"), "0\n");
    t.send_literal("\xE2\x82\xAC");  // the euro sign, not in code page 437, over the J
    const std::string euro = "\xE2\x82\xAC" + name.substr(1);
    ASSERT_TRUE(t.wait_for(euro)) << t.capture();
    EXPECT_EQ(row_utf8(t, NAME_ROW - 1, NAME_COL - 1, 22), euro) << "kept and shown";
    EXPECT_EQ(t.tmux("display -p -t 0 '#{window_bell_flag}'"), "0\n");
    t.send("Enter");
    ASSERT_TRUE(t.wait_for("status=0")) << t.capture();
    std::ifstream in(outfile, std::ios::binary);
    std::stringstream printed;
    printed << in.rdbuf();
    std::remove(outfile.c_str());
    std::string out = printed.str();
    size_t at = out.find("name: ");
    ASSERT_NE(at, std::string::npos) << out;
    std::string line = out.substr(at + 6, out.find('\n', at) - at - 6);
    EXPECT_EQ(line, euro);
    std::u32string decoded;
    ASSERT_TRUE(decode_utf8(line, decoded)) << "valid UTF-8";
    EXPECT_EQ(decoded, U"\u20ACos\u00E9 M\u00FCller Zo\u00EB Stra\u00DFe");
}

TEST(GalleryTmux, NoTerminal) {
    // Started with its input from a pipe: one line on standard error, status 1.
    std::string cmd = "echo | " QZ_BINARY_DIR "/gallery > /dev/null 2> /tmp/qz_gallery_err.$$; echo \"status=$?\"; "
                      "wc -l < /tmp/qz_gallery_err.$$; rm -f /tmp/qz_gallery_err.$$";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[256];
    std::string out;
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    EXPECT_NE(out.find("status=1"), std::string::npos) << out;
    EXPECT_NE(out.find("\n1\n"), std::string::npos) << "one line: " << out;
}

}  // namespace
