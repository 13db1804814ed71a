// The quit box in a real terminal: msgbox_demo runs in tmux over a screen
// of coloured text, is answered by a key or by a mouse click on a button,
// prints the id it got, and leaves the terminal as it found it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/tmux.h"

namespace {

std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The screen column at which text starts in a captured line (UTF-8).
size_t column_of(const std::string& line, const std::string& text) {
    size_t at = line.find(text);
    if (at == std::string::npos) return at;
    size_t col = 0;
    for (size_t i = 0; i < at; ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
    return col;
}

struct Answer {
    const char* name;
    bool drag;                       // first drag the box by its title bar
    std::vector<std::string> bytes;  // sent to the pane once the box shows
    const char* keyname;             // or a tmux key name
    const char* printed;             // the id the demo prints
};

// Left button down on the title bar (row 9, column 39), moved 30 columns
// right with it held, released there: the box ends against the right edge.
const char* const drag_reports[] = {"\x1b[<0;40;10M", "\x1b[<32;55;10M", "\x1b[<32;70;10M", "\x1b[<0;70;10m"};

// Polls the pane until the message starts at the column.
bool message_at(TmuxSession& t, size_t col) {
    for (int i = 0; i < 150; ++i) {
        std::vector<std::string> rows = lines(t.capture());
        if (rows.size() > 11 && column_of(rows[11], "Are you sure") == col) return true;
        t.wait_exit(20);
    }
    return false;
}

// The user's screen: coloured lines and a prompt; the demo starts once a
// line is typed, on the row below the prompt.
const char* const command =
    "printf '\\033[1;33;44mYellow on blue\\033[0m plain \\033[7mreverse\\033[0m\\n"
    "\\033[32mgreen line two\\033[0m\\nready'; read line; " QZ_BINARY_DIR "/msgbox_demo";

TEST(ControlsTmux, QuitBoxAnsweredByKeyAndByMouse) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const Answer answers[] = {
        {"key n", false, {}, "n", "5"},
        {"Enter", false, {}, "Enter", "4"},
        {"click on Yes", false, {"\x1b[<0;31;15M", "\x1b[<0;31;15m"}, nullptr, "4"},
        {"click on No", false, {"\x1b[<0;46;15M", "\x1b[<0;46;15m"}, nullptr, "5"},
        // Dragged from columns 21-60 to 40-79: No is then at 60-69.
        {"dragged, then a click on No", true, {"\x1b[<0;66;15M", "\x1b[<0;66;15m"}, nullptr, "5"},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        TmuxSession t(command);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t.wait_for("ready"));
        std::vector<std::string> before = lines(t.capture(true));
        t.send("Enter");

        ASSERT_TRUE(t.wait_for("Are you sure you want to quit?")) << t.capture();
        std::vector<std::string> box = lines(t.capture());
        ASSERT_GE(box.size(), 16u);
        // Title, message and buttons where the layout puts them.
        EXPECT_NE(box[9].find("Quit"), std::string::npos) << box[9];
        EXPECT_EQ(column_of(box[11], "Are you sure"), 25u) << box[11];
        EXPECT_EQ(column_of(box[14], "Yes"), 32u) << box[14];
        EXPECT_EQ(column_of(box[14], "No"), 45u) << box[14];
        // Esc has no Cancel button to click: the box stays.
        t.send("Escape");
        EXPECT_EQ(t.wait_exit(300), -1);
        EXPECT_NE(t.capture().find("Are you sure"), std::string::npos);

        if (a.drag) {
            for (const char* r : drag_reports) t.send_bytes(r);
            ASSERT_TRUE(message_at(t, 25 + 19)) << t.capture();
            std::vector<std::string> moved = lines(t.capture());
            EXPECT_EQ(column_of(moved[9], "Quit"), 38u + 19) << moved[9];
            // The old place shows the background pattern again (the first
            // "|:" of row 12 is at column 24, where the box stood).
            EXPECT_EQ(column_of(moved[12], "|:"), 24u) << moved[12];
        }
        if (a.keyname) t.send(a.keyname);
        for (const std::string& b : a.bytes) t.send_bytes(b);
        ASSERT_EQ(t.wait_exit(5000), 0) << t.capture();

        // The user's screen is back cell for cell, colours included; the one
        // line that was blank under the cursor now holds the printed id.
        std::vector<std::string> after = lines(t.capture(true));
        std::vector<std::string> plain = lines(t.capture());
        size_t idrow = 0;
        while (idrow < before.size() && !before[idrow].empty()) ++idrow;
        ASSERT_LT(idrow, plain.size());
        EXPECT_EQ(plain[idrow], a.printed);
        for (size_t row = 0; row < before.size() && row < after.size(); ++row)
            if (row != idrow) {
                EXPECT_EQ(after[row], before[row]) << "row " << row;
            }
    }
}

}  // namespace
