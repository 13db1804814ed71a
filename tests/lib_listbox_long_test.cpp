// Long lists: ten million items reached by End, Home and a letter; counts
// past 16 bits through the calls and a scroll bar that holds the list; a
// capacity that cannot be given refused; the first-letter search kept in
// step by inserts, removals and new texts; rows moved by a scroll drawn as
// a whole paint draws them; a list made taller shows no blank rows; and the
// calls taking 16-bit values as 1.01 programs give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testkit/testkit.h"
#include "ui/alloc.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int16_t LIST_ID = 40, BAR_ID = 41;
constexpr int16_t ROWS = 10, WIDTH = 16;
// On the screen: the dialog at (3, 10); the list at rows 5-14, columns
// 12-27, its own bar in column 27 (track rows 6-13).
constexpr int16_t TOP_ROW = 5, LEFT_COL = 12, BAR_COL = 27;

struct LongList : ::testing::Test {
    TestMachine m;
    Window* top = nullptr;
    Window* list = nullptr;
    std::vector<std::string> texts;

    void open(uint16_t style = LS_SCROLLBAR, int16_t rows = ROWS) {
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        const WindowTemplate t[] = {
            {3, 10, 18, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
            {2, 2, rows, WIDTH, "", -1, CLASS_LISTBOX, LIST_ID, -1, style, FLAG_CHILD, 0, 0, nullptr},
            {},
        };
        top = create_from_template(t);
        ASSERT_NE(top, nullptr);
        list = find_window_by_id(top, LIST_ID);
    }
    // n items "item 0" ... and their painting.
    void fill(int32_t n) {
        texts.clear();
        texts.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) texts.push_back("item " + std::to_string(i));
        ASSERT_EQ(listbox_init(list, n), 1);
        for (const std::string& s : texts) {
            ListItem it{0, 0, 0, s.c_str()};
            ASSERT_NE(listbox_set_item(list, &it, -1), nullptr);
        }
        send_message(list, MSG_PAINT, 0, 0, nullptr);
    }
    void TearDown() override {
        if (top) close_window(top);
    }
    ListState state() const { return get_list_state(list); }
    std::string row(int r) { return shown_text(m, TOP_ROW + r, LEFT_COL, 10); }
    // The track row of the own bar's thumb, from the first track row; -1 for none.
    int thumb() {
        for (int r = 1; r < ROWS - 1; ++r)
            if (shown_char(m, TOP_ROW + r, BAR_COL) == 0xF0) return r - 1;
        return -1;
    }
    void key(uint16_t k) {
        when_quiet(m, [&] { press_key(m, k); });
        run_until_quiet(m);
    }
};

std::string padded(const std::string& s) { return s + std::string(10 - s.size(), ' '); }

// Slow under the sanitizers (a second of building without them): left to
// the plain build.
TEST_F(LongList, TenMillionItemsReachedByEndHomeAndALetter) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "ten million items are left to the build without the sanitizers";
#endif
    constexpr int32_t N = 10000000;
    static const char* const kinds[] = {"alpha", "item", "zulu"};
    open();
    ASSERT_EQ(listbox_init(list, N), 1);
    for (int32_t i = 0; i < N; ++i) {
        ListItem it{0, 0, 0, kinds[i == 0 ? 0 : i == N - 1 ? 2 : 1]};
        ASSERT_NE(listbox_set_item(list, &it, -1), nullptr) << i;
    }
    take_focus(list);
    send_message(list, MSG_PAINT, 0, 0, nullptr);
    key(KEY_END);
    EXPECT_EQ(state().current, N - 1);
    EXPECT_EQ(state().top, N - ROWS);
    EXPECT_EQ(row(ROWS - 1), padded("zulu"));
    EXPECT_EQ(thumb(), ROWS - 3) << "the thumb at the end of the track";
    key(KEY_HOME);
    EXPECT_EQ(state().current, 0);
    EXPECT_EQ(row(0), padded("alpha"));
    EXPECT_EQ(thumb(), 0);
    key(key_char('z'));
    EXPECT_EQ(state().current, N - 1) << "the only item with a z";
    EXPECT_EQ(row(ROWS - 1), padded("zulu"));
    key(key_char('a'));
    EXPECT_EQ(state().current, 0) << "round to the first";
}

// Past 32 767 the calls, the notifications' state and a scroll bar that
// holds the list all count in 32 bits; the bar's own words are the range
// scaled into 16 bits.
TEST(LongListInABar, CountsPast16BitsAndTheBarsWords) {
    TestMachine m;
    ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
    const WindowTemplate t[] = {
        {3, 10, 18, 40, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
        {2, 20, ROWS, 1, "", -1, CLASS_SCROLLBAR, BAR_ID, -1, 0, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
        {},
    };
    Window* top = create_from_template(t);
    ASSERT_NE(top, nullptr);
    Window* bar = find_window_by_id(top, BAR_ID);
    Window* list = create_window(bar, 2, 2, 2 + ROWS - 1, 2 + WIDTH - 1, "", -1, CLASS_LISTBOX, LIST_ID, -1, 0,
                                 FLAG_CHILD, nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    constexpr int32_t N = 100000, LAST_TOP = N - ROWS;
    std::vector<std::string> texts;
    for (int32_t i = 0; i < N; ++i) texts.push_back("item " + std::to_string(i));
    ASSERT_EQ(listbox_init(list, N), 1);
    for (const std::string& s : texts) {
        ListItem it{0, 0, 0, s.c_str()};
        ASSERT_NE(listbox_set_item(list, &it, -1), nullptr);
    }
    send_message(list, MSG_PAINT, 0, 0, nullptr);
    EXPECT_EQ(get_list_state(list).count, N);
    struct Case {
        const char* what;
        int32_t current;      // listbox_set_current's
        int32_t top;          // the list's top after it
        int16_t words;        // the bar's position word
    };
    const Case cases[] = {
        {"the first", 0, 0, 0},
        {"past 16 bits", 65537, 65537 - ROWS + 1, static_cast<int16_t>((65528LL * 32767 + LAST_TOP / 2) / LAST_TOP)},
        {"the last", N - 1, LAST_TOP, 32767},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(listbox_set_current(list, c.current), 1) << c.what;
        EXPECT_EQ(get_list_state(list).current, c.current) << c.what;
        EXPECT_EQ(get_list_state(list).top, c.top) << c.what;
        EXPECT_EQ(bar->data[1], 32767) << c.what << ": the words scaled";
        EXPECT_EQ(bar->data[2], c.words) << c.what;
        ScrollState s = get_scroll_state(bar);
        EXPECT_EQ(s.maximum, LAST_TOP) << c.what << ": the bar reads the list's own range";
        EXPECT_EQ(s.position, c.top) << c.what;
    }
    listbox_scroll_to(list, 70000);
    EXPECT_EQ(get_list_state(list).top, 70000);
    EXPECT_EQ(listbox_item_text_utf8(list, 70000), "item 70000");
    EXPECT_EQ(listbox_item_text_utf8(list, N), "");
    close_window(top);
    ui_stop();
}

// A capacity that cannot be given is refused, the list left with no array.
TEST_F(LongList, ACapacityThatCannotBeGivenIsRefused) {
    open();
    fill(3);
    struct Case {
        const char* what;
        int32_t capacity;
        int32_t budget;  // allocations that still succeed; -1 all
        int16_t result;
        int32_t kept;    // capacity after
    };
    const int16_t wrapped = static_cast<int16_t>(40000);  // a 1.01 program's 40 000
    const Case cases[] = {
        {"no memory", 1000, 0, 0, 0},
        {"negative", -1, -1, 0, 0},
        {"a 16-bit 40 000, negative", wrapped, -1, 0, 0},
        {"none asked", 0, -1, 1, 0},
        {"one", 1, -1, 1, 1},
        {"memory for it", 40000, -1, 1, 40000},
    };
    for (const Case& c : cases) {
        ui_alloc_budget = c.budget;
        int16_t result = listbox_init(list, c.capacity);
        ui_alloc_budget = -1;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(state().capacity, c.kept) << c.what;
        EXPECT_EQ(state().items != nullptr, c.kept > 0) << c.what;
        ListItem it{0, 0, 0, "x"};
        EXPECT_EQ(listbox_insert_item(list, &it, -1) != nullptr, c.kept > 0) << c.what;
    }
}

// The first-letter search after each change finds what a search item by
// item finds.
TEST_F(LongList, TheLetterSearchKeepsStepWithTheItems) {
    open();
    static const char* const words[] = {"apple", "Berry", "banana", "cherry", "bean", "apricot", "Banjo"};
    ASSERT_EQ(listbox_init(list, 32), 1);
    for (const char* w : words) {
        ListItem it{0, 0, 0, w};
        listbox_insert_item(list, &it, -1);
    }
    take_focus(list);
    // The item a search from current finds for letter, item by item.
    auto expected = [&](char letter) {
        ListState s = state();
        auto starts = [&](int32_t i) { return (s.items[i].text[0] | 0x20) == letter; };
        for (int32_t i = std::min(s.current + 1, s.count - 1); i < s.count; ++i)
            if (starts(i)) return i;
        for (int32_t i = 0; i < s.current; ++i)
            if (starts(i)) return i;
        return s.current;
    };
    struct Step {
        const char* what;
        void (*change)(Window* list);
    };
    const Step steps[] = {
        {"as filled", [](Window*) {}},
        {"one put first", [](Window* l) { ListItem it{0, 0, 0, "blue"}; listbox_insert_item(l, &it, 0); }},
        {"one put in the middle", [](Window* l) { ListItem it{0, 0, 0, "crab"}; listbox_insert_item(l, &it, 4); }},
        {"the first removed", [](Window* l) { listbox_remove_item(l, 0); }},
        {"the last removed", [](Window* l) { listbox_remove_item(l, get_list_state(l).count - 1); }},
        {"a new text for one", [](Window* l) { ListItem it{0, 0, 0, "cobalt"}; listbox_set_item(l, &it, 1); }},
        {"a text changed in place, given again",
         [](Window* l) {
             listbox_get_item(l, 0)->text = "zinc";
             listbox_set_item(l, listbox_get_item(l, 0), 0);
         }},
        {"a text changed behind the list, searched by its old letter",
         [](Window* l) { listbox_get_item(l, 2)->text = "quartz"; }},
        {"cleared and filled again",
         [](Window* l) {
             listbox_clear(l);
             for (const char* w : {"cat", "bat", "cow"}) {
                 ListItem it{0, 0, 0, w};
                 listbox_insert_item(l, &it, -1);
             }
         }},
    };
    for (const Step& st : steps) {
        st.change(list);
        for (char letter : {'a', 'b', 'c', 'z'})
            for (int turn = 0; turn < 3; ++turn) {
                int32_t want = expected(letter);
                listbox_key(list, get_screen_rect(list), key_char(letter), 0);
                ASSERT_EQ(state().current, want) << st.what << ", letter " << letter << ", turn " << turn;
            }
    }
}

// Rows moved by a scroll show what a whole paint of the same state shows.
TEST_F(LongList, ScrolledRowsShowWhatAWholePaintShows) {
    open(LS_SCROLLBAR | LS_BORDER);
    fill(200);
    take_focus(list);
    struct Move {
        const char* what;
        uint16_t key;
        int wheel;  // notches instead of a key
    };
    const Move moves[] = {
        {"to the last row", KEY_PGDN, 0},  {"down a row", KEY_DOWN, 0},   {"down a page", KEY_PGDN, 0},
        {"a notch down", 0, 1},            {"up a page", KEY_PGUP, 0},    {"a notch up", 0, -1},
        {"up to the top row", KEY_PGUP, 0}, {"up a row", KEY_UP, 0},      {"to the end", KEY_END, 0},
        {"a notch past the end", 0, 1},    {"home", KEY_HOME, 0},
    };
    Rect r = get_screen_rect(list);
    for (const Move& mv : moves) {
        if (mv.wheel)
            when_quiet(m, [&] { wheel_at(m, TOP_ROW + 2, LEFT_COL + 2, mv.wheel); });
        else
            when_quiet(m, [&] { press_key(m, mv.key); });
        run_until_quiet(m);
        std::string moved = shown_text(m, r);
        std::string colours = shown_attr_map(m, r, {{0x0F, 'm'}, {0xF0, '.'}});
        send_message(list, MSG_PAINT, 0, 0, nullptr);
        run_until_quiet(m);
        EXPECT_EQ(moved, shown_text(m, r)) << mv.what << " (top " << state().top << ")";
        EXPECT_EQ(colours, shown_attr_map(m, r, {{0x0F, 'm'}, {0xF0, '.'}})) << mv.what;
    }
}

// A list made taller brings its top up while items lie above: no blank
// rows, and the bar follows.
TEST_F(LongList, AListMadeTallerFillsItsRowsFromAbove) {
    open(LS_SCROLLBAR, 6);
    fill(12);
    take_focus(list);
    key(KEY_END);
    ASSERT_EQ(state().top, 6);
    struct Case {
        int16_t rows;
        int32_t top;
    };
    for (const Case& c : {Case{8, 4}, Case{12, 0}, Case{14, 0}, Case{6, 6}}) {
        Rect lr = list->rectwin;
        lr.bottom = static_cast<int16_t>(lr.top + c.rows - 1);
        set_window_rect(list, lr);
        paint_windows(top);  // as after MSG_RESIZE
        run_until_quiet(m);
        EXPECT_EQ(state().top, c.top) << c.rows << " rows";
        EXPECT_EQ(state().current, 11) << c.rows << " rows";
        int shown = std::min<int>(c.rows, 12);
        EXPECT_EQ(row(shown - 1), padded("item 11")) << c.rows << " rows: the last item on the last row it has";
        if (c.rows > 12) {
            EXPECT_EQ(row(12), padded("")) << "blank only below the last item of a list that fits";
        }
        EXPECT_EQ(row(0), padded("item " + std::to_string(c.top))) << c.rows << " rows";
    }
}

// The calls as a 1.01 program makes them, with 16-bit values.
TEST_F(LongList, SixteenBitCallersStillWork) {
    open();
    int16_t capacity = 20, index = 3, top16 = 5;
    ASSERT_EQ(listbox_init(list, capacity), 1);
    static const std::string names[] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "b0", "b1"};
    for (const std::string& n : names) {
        ListItem it{0, 0, 0, n.c_str()};
        listbox_insert_item(list, &it, static_cast<int16_t>(-1));
    }
    EXPECT_EQ(listbox_set_current(list, index), 1);
    ListState s = get_list_state(list);
    int16_t current = static_cast<int16_t>(s.current), count = static_cast<int16_t>(s.count);
    EXPECT_EQ(current, 3);
    EXPECT_EQ(count, 12);
    listbox_scroll_to(list, top16);
    EXPECT_EQ(get_list_state(list).top, 2) << "kept in range: 12 items in 10 rows";
    EXPECT_EQ(listbox_get_item(list, static_cast<int16_t>(11))->text, names[11].c_str());
    EXPECT_EQ(listbox_remove_item(list, static_cast<int16_t>(0)), 1);
    listbox_select(list, static_cast<int16_t>(0), 1);
    EXPECT_EQ(listbox_get_item(list, 0)->flags & ITEM_SELECTED, ITEM_SELECTED);
}

}  // namespace
