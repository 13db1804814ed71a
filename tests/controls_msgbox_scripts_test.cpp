// The message box with texts of any script: its lines wrapped and the box
// sized by cells (a double-width character takes two), its title and its
// buttons' labels kept exactly and cut by cells, and its buttons answering
// their letters typed in either case.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "screen/draw.h"
#include "screen/unicode.h"
#include "testkit/testkit.h"
#include "tests/controls_fixture.h"

using namespace velm;

namespace {

const std::string NI = "\xE6\x97\xA5";   // 日
const std::string HON = "\xE6\x9C\xAC";  // 本
const std::string GO = "\xE8\xAA\x9E";   // 語
const std::string PRIVET = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// The cells from (row, col) on, each as its character; the second cell of
// a double-width character as '<'.
std::string cells(int row, int col, int count) {
    std::string s;
    for (int c = col; c < col + count; ++c) {
        std::string t = cell_text(static_cast<int16_t>(row), static_cast<int16_t>(c));
        s += t.empty() ? "<" : t;
    }
    return s;
}

// A text as cells() reads it back.
std::string drawn(const std::string& s) {
    std::string out;
    for (size_t at = 0; at < s.size();) {
        size_t len = 0;
        char32_t c = utf8_first(std::string_view(s).substr(at), &len);
        out += s.substr(at, len);
        if (char_width(c) == 2) out += "<";
        at += len;
    }
    return out;
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

struct ScriptBox : ControlsTest {
    Rect box{};
    std::string message;              // the message window's exact text
    std::vector<std::string> labels;  // the buttons' exact texts
    std::string titlerow;             // the title bar's row, from the box's left, in cells
    std::vector<std::string> rows;    // the message rows, from the message window's left, in cells

    int16_t run(const char* title, const std::string& msg, const ButtonDef* a, const ButtonDef* b,
                const ButtonDef* c, const char* typed) {
        bool seen = false;
        labels.clear();
        rows.clear();
        m.dev.on_idle = [&, typed](MemoryDevice&) {
            if (seen) return;
            seen = true;
            Window q{};
            q.idwin = 100;
            q.idclass = CLASS_WINDOW;
            Window* w = find_window(nullptr, &q, MATCH_ID | MATCH_CLASS);
            if (!w) return;
            box = w->rectwin;
            titlerow = cells(box.top + 1, box.left, box.right - box.left + 1);
            for (Window* x = w->next; x; x = x->next) {
                if (x->idclass == CLASS_BUTTON) labels.push_back(get_window_text_utf8(x));
                if (x->idclass != CLASS_STATICTEXT) continue;
                message = get_window_text_utf8(x);
                Rect r = get_screen_rect(x);
                for (int row = r.top; row <= r.bottom; ++row) rows.push_back(cells(row, r.left, r.right - r.left + 1));
            }
            type_text(m, typed);
        };
        int16_t result = message_box(title, msg.c_str(), a, b, c, 0, 0);
        m.dev.on_idle = nullptr;
        EXPECT_TRUE(seen) << "the box never waited for input";
        return result;
    }
};

const ButtonDef yes = {"&\xD0\x94\xD0\xB0", 20};            // &Да
const ButtonDef no = {"&\xD0\x9D\xD0\xB5\xD1\x82", 21};     // &Нет

TEST_F(ScriptBox, LinesAreWrappedAndTheBoxSizedByCells) {
    struct Case {
        const char* name;
        std::string msg;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        // 80 columns: lines of 70 cells, 35 double-width characters.
        {"40 double-width characters: 35 and 5", repeat(NI + HON + GO, 13) + NI,
         {repeat(NI + HON + GO, 11) + NI + HON, GO + NI + HON + GO + NI}},
        {"at the last space that fits in cells, not in characters", NI + HON + GO + " " + repeat(NI, 34),
         {NI + HON + GO, repeat(NI, 34)}},
        {"35 fit whole", repeat(NI, 35), {repeat(NI, 35)}},
        {"one cell of room is not enough", "w" + repeat(NI, 35), {"w" + repeat(NI, 34), NI}},
        {"Cyrillic at its spaces", repeat(PRIVET + " ", 11) + PRIVET,
         {repeat(PRIVET + " ", 9) + PRIVET, PRIVET + " " + PRIVET}},
        {"more lines than fit: the last ends in ... by cells", repeat(repeat(NI, 35) + "\n", 19) + repeat(NI, 35),
         [] {
             std::vector<std::string> v(15, repeat(NI, 35));
             v.push_back(repeat(NI, 33) + "...");
             return v;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(PRIVET.c_str(), c.msg, &yes, &no, nullptr, "\xD0\xBD"), 21) << "н answers Нет";
        EXPECT_EQ(split(message), c.want);
        int longest = 0;
        for (const std::string& l : c.want) longest = std::max(longest, static_cast<int>(utf8_width(l)));
        EXPECT_EQ(box.right - box.left + 1, std::max(longest + 8, 2 * 10 + 2 + 8) + 2);
        EXPECT_EQ(box.bottom - box.top + 1, static_cast<int>(c.want.size()) + 9);
        // Each line centred in the message window by its cells.
        ASSERT_EQ(rows.size(), c.want.size());
        int width = box.right - box.left + 1 - 6;
        for (size_t i = 0; i < rows.size(); ++i) {
            int n = static_cast<int>(utf8_width(c.want[i]));
            int before = (width - n) / 2;
            EXPECT_EQ(rows[i], std::string(before, ' ') + drawn(c.want[i]) + std::string(width - n - before, ' '))
                << "line " << i;
        }
    }
}

TEST_F(ScriptBox, TitleAndButtonsKeepTheirScripts) {
    EXPECT_EQ(run(PRIVET.c_str(), "?", &yes, &no, nullptr, "\xD0\x94"), 20) << "Д answers Да";
    EXPECT_EQ(labels, (std::vector<std::string>{yes.label, no.label}));
    EXPECT_NE(titlerow.find(" " + PRIVET + " "), std::string::npos) << titlerow;
    // A label too wide for its button keeps what fits, by cells: three
    // buttons of at most 22 cells leave 18 for a label.
    const ButtonDef wide = {"&\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6"
                            "\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
                            22};  // &日本語 four times: 24 cells
    const ButtonDef latin = {"xxxxxxxxxxxxxxxxxxxxxxxxxxxx", 23};
    EXPECT_EQ(run("T", "?", &wide, &latin, &no, "\xD0\x9D"), 21);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], "&" + repeat(NI + HON + GO, 3));
    EXPECT_EQ(labels[1], std::string(18, 'x'));
    EXPECT_EQ(labels[2], no.label);
}

}  // namespace
