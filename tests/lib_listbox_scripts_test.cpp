// List items of any script: read back exactly, drawn cell for cell (a
// double-width character a row cannot hold whole is a blank), kept by the
// highlight and by the rows moved on a scroll, and found by their first
// letter folded by Unicode, the code page 437 pairs among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/keys.h"
#include "screen/unicode.h"
#include "screen/video.h"
#include "testkit/testkit.h"
#include "ui/controls/controls.h"
#include "ui/controls/list_index.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int16_t ID_LIST = 10;
constexpr int16_t ROWS = 8;
constexpr int16_t WIDTH = 13;  // 12 item cells and the list's own bar

const WindowTemplate form[] = {
    {2, 2, 12, 40, "", -1, CLASS_WINDOW, 1, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
    {1, 1, ROWS, WIDTH, "", -1, CLASS_LISTBOX, ID_LIST, -1, LS_SCROLLBAR, FLAG_CHILD, 0, 0, nullptr},
    {},
};

uint8_t attr_at(int row, int col) { return video_buffer[2 * (row * video_columns + col) + 1]; }

struct ScriptsTest : ::testing::Test {
    TestMachine m;
    Window* top = nullptr;
    Window* list = nullptr;
    std::vector<std::string> texts;

    void SetUp() override {
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        top = create_from_template(form);
        ASSERT_NE(top, nullptr);
        list = find_window_by_id(top, ID_LIST);
        ASSERT_TRUE(listbox_init(list, 64));
    }
    void TearDown() override {
        utf8_texts = true;
        if (top) close_window(top);
        ui_stop();
    }
    void add(const std::vector<std::string>& items) {
        texts = items;  // no more growth: the items point into it
        for (const std::string& t : texts) {
            ListItem it{0, 0, 0, t.c_str()};
            ASSERT_NE(listbox_insert_item(list, &it, -1), nullptr) << t;
        }
        run_until_quiet(m);
    }
    Rect items_rect() const {
        Rect r = get_screen_rect(list);
        --r.right;  // the bar
        return r;
    }
    // A row's item cells: each cell's character ("" for a second half).
    std::vector<std::string> row_cells(int k) const {
        Rect a = items_rect();
        std::vector<std::string> cells;
        for (int16_t col = a.left; col <= a.right; ++col) cells.push_back(cell_text(static_cast<int16_t>(a.top + k), col));
        return cells;
    }
    // The list's rectangle, bar included, as characters and colours.
    std::vector<std::string> picture() const {
        Rect r = get_screen_rect(list);
        std::vector<std::string> out;
        for (int16_t row = r.top; row <= r.bottom; ++row)
            for (int16_t col = r.left; col <= r.right; ++col)
                out.push_back(cell_text(row, col) + "/" + std::to_string(cell_width(row, col)) + "/" +
                              std::to_string(attr_at(row, col)));
        return out;
    }
    void key(uint16_t word) {
        listbox_key(list, get_screen_rect(list), word, 0);
        run_until_quiet(m);
    }
};

// The cells of a row: the expected characters, blanks to the row's end.
std::vector<std::string> padded(std::vector<std::string> cells) {
    while (cells.size() < WIDTH - 1) cells.push_back(" ");
    return cells;
}

struct Script {
    const char* text;
    std::vector<std::string> cells;
};

const std::vector<Script> scripts = {
    {"\xC5\x81\xC3\xB3\x64\xC5\xBA", {"\xC5\x81", "\xC3\xB3", "d", "\xC5\xBA"}},                    // Łódź
    {"\xC3\x98\x64\x65g\xC3\xA5rd", {"\xC3\x98", "d", "e", "g", "\xC3\xA5", "r", "d"}},             // Ødegård
    {"Do\xC4\x9Fru", {"D", "o", "\xC4\x9F", "r", "u"}},                                              // Doğru
    {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", {"\xCE\xA9", "\xCE\xBC", "\xCE\xAD", "\xCE\xB3", "\xCE\xB1"}},  // Ωμέγα
    {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
     {"\xD0\x9F", "\xD1\x80", "\xD0\xB8", "\xD0\xB2", "\xD0\xB5", "\xD1\x82"}},                     // Привет
    {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", {"\xE6\x97\xA5", "", "\xE6\x9C\xAC", "", "\xE8\xAA\x9E", ""}},  // 日本語
    {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", {"\xD7\xA9", "\xD7\x9C", "\xD7\x95", "\xD7\x9D"}},         // שלום
    {"Zo\xC3\xAB \xF0\x9F\x99\x82!", {"Z", "o", "\xC3\xAB", " ", "\xF0\x9F\x99\x82", "", "!"}},     // Zoë 🙂!
    // é written as e and U+0301: kept so, shown as the one character
    {"e\xCC\x81\x63ole", {"\xC3\xA9", "c", "o", "l", "e"}},
};

TEST_F(ScriptsTest, ItemsReadBackExactlyAndShowCellForCell) {
    std::vector<std::string> items;
    for (const Script& s : scripts) items.push_back(s.text);
    add(items);
    for (size_t i = 0; i < scripts.size() && i < static_cast<size_t>(ROWS); ++i) {
        auto k = static_cast<int32_t>(i);
        EXPECT_EQ(listbox_item_text_utf8(list, k), scripts[i].text) << "item " << i;
        EXPECT_EQ(row_cells(k), padded(scripts[i].cells)) << "item " << i;
    }
    EXPECT_EQ(listbox_item_text_utf8(list, static_cast<int32_t>(scripts.size()) - 1), scripts.back().text)
        << "the last item, below the rows shown";
    EXPECT_EQ(listbox_item_text_utf8(list, static_cast<int32_t>(scripts.size())), "");
}

TEST_F(ScriptsTest, TextsReadAsCodePage437GiveTheirGlyphs) {
    add({"\x90tude \xDB", "Caf\xC3\xA9"});
    EXPECT_EQ(listbox_item_text_utf8(list, 0), "\xC3\x89tude \xE2\x96\x88") << "not UTF-8: a code a byte";
    utf8_texts = false;
    EXPECT_EQ(listbox_item_text_utf8(list, 1), "Caf\xE2\x94\x9C\xE2\x8C\x90") << "UTF-8 bytes taken as codes";
}

// A double-width character where the row ends: whole when both its cells
// are the row's, else a blank, and the bar beside the row untouched.
TEST_F(ScriptsTest, ADoubleWidthCharacterAtARowsEnd) {
    const std::string wide = "\xE6\x97\xA5";  // 日
    add({std::string(WIDTH - 3, 'a') + wide, std::string(WIDTH - 2, 'b') + wide, wide + std::string(WIDTH, 'c')});
    Rect a = items_rect();
    std::vector<std::string> fits(WIDTH - 3, "a"), cut(WIDTH - 2, "b");
    fits.push_back(wide);
    fits.push_back("");
    cut.push_back(" ");
    std::vector<std::string> start{wide, ""};
    while (start.size() < WIDTH - 1) start.push_back("c");
    EXPECT_EQ(row_cells(0), fits);
    EXPECT_EQ(row_cells(1), cut);
    EXPECT_EQ(row_cells(2), start);
    EXPECT_EQ(cell_width(a.top, static_cast<int16_t>(a.right - 1)), 2);
    EXPECT_EQ(cell_width(static_cast<int16_t>(a.top + 1), a.right), 1);
    for (int16_t row = a.top; row <= a.bottom; ++row)
        EXPECT_EQ(cell_width(row, static_cast<int16_t>(a.right + 1)), 1) << "the bar's cell, row " << row;
}

// The highlight colours every cell of its row, both halves of a
// double-width character included, and moving it keeps the characters.
TEST_F(ScriptsTest, TheHighlightCoversTheRowsCells) {
    add({"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C", "end"});
    Rect a = items_rect();
    uint8_t marked = attr_at(a.top, a.left);
    uint8_t plain = attr_at(a.top + 1, a.left);
    ASSERT_NE(marked, plain) << "the first item is current and marked";
    for (int k = 0; k < 2; ++k) {
        std::vector<std::string> before = row_cells(0), next = row_cells(1);
        for (int16_t col = a.left; col <= a.right; ++col) {
            EXPECT_EQ(attr_at(a.top + k, col), marked) << "row " << k << ", col " << col;
            EXPECT_EQ(attr_at(a.top + 1 - k, col), plain) << "row " << 1 - k << ", col " << col;
        }
        if (k == 0) key(KEY_DOWN);
        EXPECT_EQ(row_cells(0), before);
        EXPECT_EQ(row_cells(1), next);
    }
}

// Scrolled by a row, a page and a wheel's notches, both ways, the rows moved
// on the screen show what a full repaint draws, characters and halves
// included.
TEST_F(ScriptsTest, RowsMovedOnAScrollEqualAFullRepaint) {
    std::vector<std::string> items;
    for (int i = 0; i < 40; ++i) {
        const Script& s = scripts[static_cast<size_t>(i) % scripts.size()];
        // Every third a double-width character cut at the row's end.
        items.push_back(i % 3 == 0 ? std::string(WIDTH - 2, 'x') + "\xE6\x97\xA5" : s.text);
    }
    add(items);
    struct Step {
        const char* what;
        uint16_t key;  // 0: the wheel's notches
        int16_t wheel;
    };
    const Step steps[] = {
        {"down past the last row", KEY_DOWN, 0},
        {"down again", KEY_DOWN, 0},
        {"a page down", KEY_PGDN, 0},
        {"a wheel notch down", 0, 1},
        {"up to the first row shown, and past it", KEY_UP, 0},
        {"a page up", KEY_PGUP, 0},
        {"a wheel notch up", 0, -1},
    };
    key(KEY_END);
    key(KEY_HOME);
    for (int n = 0; n < ROWS - 1; ++n) key(KEY_DOWN);  // the current item on the last row
    for (const Step& st : steps) {
        int32_t before = get_list_state(list).top;
        if (st.key == KEY_UP) {
            int32_t rows_up = get_list_state(list).current - before + 1;
            for (int32_t n = 0; n < rows_up; ++n) key(KEY_UP);
        } else if (st.key) {
            key(st.key);
        } else {
            send_message(list, MSG_MOUSEWHEEL, st.wheel, 0, nullptr);
            run_until_quiet(m);
        }
        ListState s = get_list_state(list);
        ASSERT_NE(s.top, before) << st.what << ": the list scrolled";
        ASSERT_LT(s.top > before ? s.top - before : before - s.top, ROWS) << st.what << ": some rows moved";
        std::vector<std::string> moved = picture();
        listbox_paint(list, get_screen_rect(list), s, s, 1);
        EXPECT_EQ(moved, picture()) << st.what;
        for (int k = 0; k < ROWS; ++k)
            EXPECT_EQ(listbox_item_text_utf8(list, s.top + k), items[static_cast<size_t>(s.top + k)]);
    }
}

// A letter of any script, typed in either case, finds the next item whose
// first letter it is; é finds both its forms and a code page 437 text.
TEST_F(ScriptsTest, TheFirstLetterSearchFoldsByUnicode) {
    add({
        "Apple",
        "\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C",  // Жизнь
        "\xC5\x82\xC3\xB3\x64\xC5\xBA",              // łódź
        "\xC3\xA9lan",                               // élan
        "\xC5\x81\x61\x62\xC4\x99\x64\xC5\xBA",      // Łabędź
        "\xCF\x89\xCE\xB4\xCE\xAE",                  // ωδή
        "\xD0\xB6\xD1\x83\xD0\xBA",                  // жук
        "e\xCC\x81\x63ole",                          // école, e and U+0301
        "\x90tude",                                  // Étude in code page 437
        "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1",  // σοφία
        "Lodz",                                      // L alone is another letter
    });
    struct Step {
        const char* typed;
        int32_t current;
    };
    const Step steps[] = {
        {"\xC5\x81", 2},   // Ł finds łódź
        {"\xC5\x81", 4},   // and then Łabędź
        {"\xC5\x82", 2},   // ł comes round to łódź
        {"\xD0\xB6", 6},   // ж: the next after the current item, жук
        {"\xD0\x96", 1},   // Ж comes round to Жизнь
        {"\xCE\xA9", 5},   // Ω finds ωδή
        {"\xCF\x82", 9},   // final sigma finds σοφία
        {"\xC3\xA9", 3},   // é, from the first: élan
        {"\xC3\x89", 7},   // É: école, written decomposed
        {"\xC3\xA9", 8},   // é: Étude in code page 437
        {"l", 10},         // l passes Ł by
        {"\xC3\xB8", 10},  // ø: nothing begins with it
    };
    for (const Step& st : steps) {
        type_text(m, st.typed);
        run_until_quiet(m);
        EXPECT_EQ(get_list_state(list).current, st.current) << "typed " << st.typed;
    }
    // The 1.02 key words of é and É, without a character typed beside them.
    listbox_set_current(list, 0);
    key(0x1282);
    EXPECT_EQ(get_list_state(list).current, 3);
    key(0x1290);
    EXPECT_EQ(get_list_state(list).current, 7);
    key(KEY_NOCHAR);
    EXPECT_EQ(get_list_state(list).current, 7) << "no character: no search";
}

// Two letters of one case pair fold alike, over every character: what the
// index files an item under is what same_letter finds it by.
TEST(LetterFold, CasePairsFoldAlike) {
    for (char32_t c = 0; c < 0x20000; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;
        char32_t f = letter_fold(c);
        ASSERT_TRUE(same_letter(c, f)) << std::hex << static_cast<uint32_t>(c);
        ASSERT_EQ(letter_fold(unicode_lower(c)), f) << std::hex << static_cast<uint32_t>(c);
        ASSERT_EQ(letter_fold(unicode_upper(c)), f) << std::hex << static_cast<uint32_t>(c);
    }
    for (int code = 0; code < 256; ++code) {
        auto c = static_cast<uint8_t>(code);
        EXPECT_EQ(letter_fold(cp437_glyph(cp437_lower(c))), letter_fold(cp437_glyph(c))) << "code " << code;
        EXPECT_EQ(letter_fold(cp437_glyph(cp437_upper(c))), letter_fold(cp437_glyph(c))) << "code " << code;
    }
}

}  // namespace
