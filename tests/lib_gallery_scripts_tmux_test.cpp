// Names of every script in a real terminal: typed into the gallery's name
// field each shows exactly, a double-width character in two cells (what
// follows the field stays in its column), and comes back printed byte for
// byte; the to-do example lists such an item and writes it.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "screen/unicode.h"
#include "tests/support/tmux.h"

namespace {

struct Size {
    int rows, cols;
};
constexpr Size SIZES[] = {{25, 80}, {40, 120}};

// The pane's rows as capture-pane gives them: a double-width character
// once, its second cell left out, as the terminal keeps it.
std::vector<std::string> pane_rows(TmuxSession& t) {
    std::vector<std::string> rows;
    std::stringstream s(t.capture());
    for (std::string line; std::getline(s, line);) rows.push_back(line);
    return rows;
}

// The first row holding text, and the cell (by widths) where it begins.
struct Place {
    int row = -1, col = -1;
};
Place place_of(const std::vector<std::string>& rows, const std::string& text) {
    for (size_t r = 0; r < rows.size(); ++r)
        if (size_t at = rows[r].find(text); at != std::string::npos)
            return {static_cast<int>(r), velm::utf8_width(std::string_view(rows[r]).substr(0, at))};
    return {};
}

std::string read_and_remove(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::remove(path.c_str());
    return s.str();
}

std::string out_file(const char* what) { return std::string("/tmp/qz-") + what + "." + std::to_string(getpid()); }

// The field begins 11 cells after its label "Name:"; the list's label
// "Fruit:" follows on the same row, after the field's 22 cells.
constexpr int FIELD_AFTER_LABEL = 11, FIELD_WIDTH = 22;

TEST(GalleryScriptsTmux, EveryScriptShowsExactlyAndIsPrintedBack) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const char* const names[] = {
        "\xC5\x81\xC3\xB3" "d\xC5\xBA \xC3\x98" "deg\xC3\xA5rd",                          // Łódź Ødegård
        "Do\xC4\x9Fru \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1",                             // Doğru Ωμέγα
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",  // Привет 日本語
        "Zo\xC3\xAB \xC3\x9F \xF0\x9F\x99\x82",                                                // Zoë ß 🙂
    };
    for (const Size& size : SIZES)
        for (const std::string name : names) {
            SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows) + ": " + name);
            const std::string outfile = out_file("gallery-scripts");
            TmuxSession t(QZ_BINARY_DIR "/gallery > " + outfile + "; echo \"status=$?\"", size.rows, size.cols);
            ASSERT_TRUE(t.ok());
            ASSERT_TRUE(t.wait_for("Qz library gallery")) << t.capture();
            std::vector<std::string> before = pane_rows(t);
            Place label = place_of(before, "Name:"), fruit = place_of(before, "Fruit:");
            ASSERT_GE(label.row, 0) << t.capture();
            ASSERT_EQ(fruit.row, label.row) << t.capture();
            t.send_literal(name);
            bool shown = t.wait_for(name);
            std::vector<std::string> after = pane_rows(t);
            EXPECT_TRUE(shown) << t.capture();
            if (shown) {
                Place at = place_of(after, name);
                EXPECT_EQ(at.row, label.row) << t.capture();
                EXPECT_EQ(at.col, label.col + FIELD_AFTER_LABEL) << t.capture();
                Place fruitnow = place_of(after, "Fruit:");
                EXPECT_EQ(fruitnow.row, fruit.row) << t.capture();
                EXPECT_EQ(fruitnow.col, fruit.col) << "the label after the field stays in its column: " << t.capture();
                // After the name, blanks to the field's end and on to the label.
                const std::string& row = after[static_cast<size_t>(label.row)];
                size_t end = row.find(name) + name.size();
                EXPECT_EQ(row.substr(end, row.find("Fruit:") - end).find_first_not_of(' '), std::string::npos)
                    << row;
                EXPECT_LE(velm::utf8_width(name), FIELD_WIDTH);
            }
            t.send("Enter");
            ASSERT_TRUE(t.wait_for("status=0")) << t.capture();
            std::string out = read_and_remove(outfile);
            EXPECT_NE(out.find("\nname: " + name + "\n"), std::string::npos) << out;
        }
}

TEST(GalleryScriptsTmux, TheToDoListListsAndWritesEveryScript) {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    // Łódź Привет 日本語
    const std::string item = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                             "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
    for (const Size& size : SIZES) {
        SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
        const std::string outfile = out_file("todo-scripts");
        TmuxSession t(QZ_BINARY_DIR "/todo > " + outfile + "; echo \"status=$?\"", size.rows, size.cols);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t.wait_for("Done")) << t.capture();
        std::vector<std::string> before = pane_rows(t);
        t.send_literal(item);
        EXPECT_TRUE(t.wait_for(item)) << "typed into the field: " << t.capture();
        t.send("Enter");
        // Listed: on the list's first row, the dialog's right frame where it was.
        bool listed = false;
        for (int i = 0; i < 50 && !listed; ++i) {
            std::vector<std::string> rows = pane_rows(t);
            Place at = place_of(rows, item);
            listed = at.row >= 0 && place_of(rows, "Item:").row + 1 < at.row;
            if (!listed) {
                usleep(100 * 1000);
                continue;
            }
            const std::string& row = rows[static_cast<size_t>(at.row)];
            const std::string& old = before[static_cast<size_t>(at.row)];
            const std::string frame = "\xE2\x95\x91";  // ║
            ASSERT_NE(old.rfind(frame), std::string::npos) << t.capture();
            EXPECT_EQ(velm::utf8_width(std::string_view(row).substr(0, row.rfind(frame))),
                      velm::utf8_width(std::string_view(old).substr(0, old.rfind(frame))))
                << t.capture();
        }
        EXPECT_TRUE(listed) << t.capture();
        t.send("M-d");
        ASSERT_TRUE(t.wait_for("status=0")) << t.capture();
        EXPECT_EQ(read_and_remove(outfile), item + "\n") << "written as typed";
    }
}

}  // namespace
