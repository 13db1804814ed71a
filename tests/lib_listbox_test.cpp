// The list box: the item array, navigation keys and first-letter search,
// clicks and dragging with timer scrolling, borders, focus colours and the
// coupling to a parent scroll bar.
#include <string>

#include "screen/draw.h"
#include "tests/lib_fixture.h"

using namespace velm;

namespace {

using namespace lib;

constexpr int16_t LIST_ID = 40;
// Dialog row 5 plus list row 2 gives 7, and dialog column 10 plus list column 5 gives 15. Moving
// either window in the templates below means changing these too.
constexpr int16_t TOP = 7;    // screen row of the first item
constexpr int16_t LEFT = 15;  // screen column of the list's first cell
constexpr int16_t ROWS = 10;
constexpr int16_t WIDTH = 12;
constexpr uint8_t ITEM = 0xF0;    // item colour
constexpr uint8_t MARKED = 0x0F;  // selected item while focused

std::vector<std::string> numbered(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("item " + std::to_string(i));
    return v;
}

// open() hands items over as char pointers into texts, so that vector must stay unchanged while
// the list is open. Tests that open several dialogs close each one first.
struct ListTest : DialogTest {
    Window* list = nullptr;
    std::vector<std::string> texts;

    // A dialog at (5, 10) with the list at (2, 5), ROWS x WIDTH, filled with
    // the texts (kept alive by the fixture).
    void open(std::vector<std::string> items, uint16_t style = 0) {
        // Moved into the member before fill() takes its c_str() pointers; pointers into the
        // parameter would dangle once open() returns.
        texts = std::move(items);
        // Child positions count from the dialog's corner, and the empty last entry ends the array,
        // since create_from_template gets no count.
        const WindowTemplate t[] = {
            {5, 10, 16, 50, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
            {2, 5, ROWS, WIDTH, "", -1, CLASS_LISTBOX, LIST_ID, -1, style, FLAG_CHILD, 0, 0, nullptr},
            {13, 5, 1, 10, "Other", -1, CLASS_EDITBOX, 41, -1, 0, FLAG_CHILD, 0, 0, nullptr},
            {},
        };
        top = create_from_template(t);
        ASSERT_NE(top, nullptr);
        list = find_window_by_id(top, LIST_ID);
        ASSERT_NE(list, nullptr);
        fill(list, texts);
        send_message(list, MSG_PAINT, 0, 0, nullptr);
    }
    static void fill(Window* w, const std::vector<std::string>& items) {
        // Two spare slots mean that even an empty list has an array: zero items give capacity 2
        // and count 0. A list with no array at all is set up separately in NoArrayPaintsBlank.
        listbox_init(w, static_cast<int16_t>(items.size() + 2));
        for (const std::string& s : items) {
            ListItem it{0, 0, 0, s.c_str()};
            ASSERT_NE(listbox_set_item(w, &it, -1), nullptr);
        }
    }
    // Returned by value: a saved copy keeps its old count, current and top, while its items
    // pointer still reaches the live array. Call state() again after a change.
    ListState state() const { return get_list_state(list); }
    // Offsets count from the clock at the moment of the call, so two calls before a pump share one
    // base: offsets 10 and 20 are 10 ms apart.
    void at(int64_t offset, uint16_t cond, uint16_t buttons, int16_t row, int16_t col) {
        m.dev.mouse_at(m.dev.clock + offset, cond, buttons, row, col);
    }
};

TEST_F(ListTest, ItemArray) {
    open({});
    listbox_init(list, 2);
    ListState s = state();
    EXPECT_EQ(s.capacity, 2);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.items[0].flags, ITEM_SELECTED) << "slot 0 starts selected";
    ListItem a{0, 7, 8, "a"}, b{0, 0, 0, "b"}, c{0, 0, 0, "c"};
    // Index -1 appends and returns the filled slot's address. With capacity 2, a and b take slots
    // 0 and 1, and c gets null.
    EXPECT_EQ(listbox_set_item(list, &a, -1), &s.items[0]);
    EXPECT_EQ(listbox_set_item(list, &b, -1), &s.items[1]);
    EXPECT_EQ(listbox_set_item(list, &c, -1), nullptr) << "a full array refuses";
    EXPECT_EQ(state().count, 2);
    EXPECT_EQ(listbox_set_item(list, &c, 1), &s.items[1]);
    EXPECT_STREQ(listbox_get_item(list, 1)->text, "c");
    EXPECT_EQ(listbox_get_item(list, 0)->data1, 7);
    EXPECT_EQ(listbox_set_item(list, &c, 2), nullptr);
    EXPECT_EQ(listbox_get_item(list, 2), nullptr);
    EXPECT_EQ(listbox_get_item(list, -1), nullptr);
    // Indexes outside the array are refused, not written.
    listbox_select(list, 1, 1);
    listbox_select(list, 2, 1);
    listbox_select(list, -1, 1);
    EXPECT_TRUE(s.items[1].flags & ITEM_SELECTED);
    listbox_select(list, 1, 0);
    EXPECT_FALSE(s.items[1].flags & ITEM_SELECTED);

    // Created without listbox_init, so it has no array yet: setting and getting an item must both
    // return null.
    Window* none = create_window(top, 0, 0, 0, 5, "", -1, CLASS_LISTBOX, 42, -1, LS_NOSELECT, FLAG_CHILD,
                                 nullptr, nullptr, nullptr);
    EXPECT_EQ(listbox_set_item(none, &a, -1), nullptr) << "no array yet";
    EXPECT_EQ(listbox_get_item(none, 0), nullptr);
    listbox_init(none, 1);
    EXPECT_EQ(get_list_state(none).items[0].flags, 0) << "LS_NOSELECT";
}

TEST_F(ListTest, ShowsItemsAndBlanksTheRest) {
    open({"Apple", "banana"});
    EXPECT_EQ(text(TOP, LEFT, WIDTH), "Apple       ");
    EXPECT_EQ(text(TOP + 1, LEFT, WIDTH), "banana      ");
    for (int r = TOP + 2; r < TOP + ROWS; ++r) EXPECT_EQ(text(r, LEFT, WIDTH), std::string(WIDTH, ' '));
    EXPECT_EQ(attr(TOP + 5, LEFT), ITEM);
}

struct NavCase {
    const char* name;
    int count;  // items in the list, against ROWS rows
    std::vector<uint16_t> keys;
    int16_t current, top;
};

// The row text of item i, or a blank row past the last item.
std::string row_of(int i, int count) {
    // The padding count is unsigned, so a label longer than WIDTH would wrap to a huge number.
    // "item 29" has 7 characters and gets 5 spaces.
    std::string s = i < count ? "item " + std::to_string(i) : "";
    return s.append(WIDTH - s.size(), ' ');
}

TEST_F(ListTest, Navigation) {
    // A page is ROWS - 1 = 9 items, and top moves just far enough to show the current item. Page
    // down from 0 gives 9, 18, 27, then stops at 29 with top 30 - 10 = 20. Page up from 29 reaches
    // 20, which is already visible, so top stays. In 0x5032 the high byte is the scan code of the
    // down key and the low byte is the character 2.
    const NavCase cases[] = {
        {"page down", 30, {K_PGDN}, 9, 0},
        {"page down twice", 30, {K_PGDN, K_PGDN}, 18, 9},
        {"page down within a page of the end", 30, {K_PGDN, K_PGDN, K_PGDN, K_PGDN}, 29, 20},
        {"end", 30, {K_END}, 29, 20},
        {"end then home", 30, {K_END, K_HOME}, 0, 0},
        {"up on the first", 30, {K_UP}, 0, 0},
        {"down on the last", 30, {K_END, K_DOWN}, 29, 20},
        {"page down on the last", 30, {K_END, K_PGDN}, 29, 20},
        {"page up from the end", 30, {K_END, K_PGUP}, 20, 20},
        {"page up a whole page back to the first", 30, {K_PGDN, K_PGUP}, 0, 0},
        {"page up within a page of the start", 30, {K_DOWN, K_DOWN, K_DOWN, K_PGUP}, 0, 0},
        {"page up on the first", 30, {K_PGUP}, 0, 0},
        {"down past the last row", 30, {K_PGDN, K_DOWN}, 10, 1},
        {"keypad 2 with a digit acts as down", 30, {0x5032}, 1, 0},
        {"one item more than the rows: end", 11, {K_END}, 10, 1},
        {"as many items as rows: page down", 10, {K_PGDN}, 9, 0},
        {"as many items as rows: page down twice", 10, {K_PGDN, K_PGDN}, 9, 0},
        {"short list: page down", 5, {K_PGDN}, 4, 0},
        {"short list: end", 5, {K_END}, 4, 0},
        {"short list: down on the last", 5, {K_END, K_DOWN}, 4, 0},
        {"short list: page up from the end", 5, {K_END, K_PGUP}, 0, 0},
        {"short list: page down from the middle", 5, {K_DOWN, K_DOWN, K_PGDN}, 4, 0},
        {"one item", 1, {K_PGDN, K_DOWN, K_END}, 0, 0},
        {"no items", 0, {K_DOWN, K_PGDN, K_END, K_PGUP, K_UP, K_HOME}, 0, 0},
    };
    for (const NavCase& c : cases) {
        SCOPED_TRACE(c.name);
        open(numbered(c.count));
        for (uint16_t k : c.keys) EXPECT_EQ(listbox_key(list, get_screen_rect(list), k, 0), 1);
        EXPECT_EQ(state().current, c.current);
        EXPECT_EQ(state().top, c.top);
        // The rows show the items from the top one on, and blanks past the last.
        for (int r = 0; r < ROWS; ++r)
            EXPECT_EQ(text(TOP + r, LEFT, WIDTH), row_of(c.top + r, c.count)) << "row " << r;
        // Closed before the next open() replaces the texts that this list's items point into.
        close();
    }
}

TEST_F(ListTest, SelectionMarkFollowsTheCurrentItem) {
    open(numbered(30));
    send_message(list, MSG_SETFOCUS, 0, 0, nullptr);
    listbox_key(list, get_screen_rect(list), K_DOWN, 0);
    EXPECT_FALSE(listbox_get_item(list, 0)->flags & ITEM_SELECTED);
    EXPECT_TRUE(listbox_get_item(list, 1)->flags & ITEM_SELECTED);
    EXPECT_EQ(attr(TOP, LEFT), ITEM);
    EXPECT_EQ(attr(TOP + 1, LEFT), MARKED);
    // Losing the focus shows the selected item in the item colour.
    send_message(list, MSG_KILLFOCUS, 0, 0, nullptr);
    send_message(list, MSG_PAINT, 0, 0, nullptr);
    EXPECT_EQ(attr(TOP + 1, LEFT), ITEM);
}

TEST_F(ListTest, FirstLetterSearchWraps) {
    open({"Apple", "banana", "Berry", "cherry"});
    Rect r = get_screen_rect(list);
    // Each step starts from the item the one before it reached. The search begins after the
    // current item and ignores case: b goes from 0 to 1, then 2, then wraps past cherry and Apple
    // back to 1.
    const struct {
        char key;
        int16_t current;
    } steps[] = {
        {'b', 1}, {'b', 2}, {'b', 1}, {'C', 3}, {'z', 3},  // no match is still handled
        {'c', 3},                                           // the current item is the only match
        {'a', 0},                                           // from the last item round to the first
    };
    for (const auto& s : steps) {
        EXPECT_EQ(listbox_key(list, r, key_of(s.key), 0), 1) << s.key;
        EXPECT_EQ(state().current, s.current) << s.key;
    }
}

// Items starting with every capital letter, found by the letter in either case.
TEST_F(ListTest, FirstLetterSearchOfEveryLetter) {
    std::vector<std::string> items;
    for (char c = 'A'; c <= 'Z'; ++c) items.push_back(std::string(1, c) + " item");
    open(items);
    Rect r = get_screen_rect(list);
    for (char base : {'a', 'A'}) {
        listbox_key(list, r, K_END, 0);  // so that each letter moves the current item
        // Item i starts with letter i, so the index is also the expected current item. After K_END
        // the first letter goes from 25 round to 0.
        for (int16_t i = 0; i < 26; ++i) {
            char key = static_cast<char>(base + i);
            EXPECT_EQ(listbox_key(list, r, key_of(key), 0), 1) << key;
            EXPECT_EQ(state().current, i) << key;
        }
    }
}

TEST_F(ListTest, ControlKeysGoToTheDialogAlsoWhenEmpty) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "with items");
        open(empty ? std::vector<std::string>{} : numbered(3));
        Rect r = get_screen_rect(list);
        // A result of 0 hands the key back, which lets the dialog act on Tab, Enter and Esc; an
        // empty list must not swallow them.
        for (uint16_t k : {K_TAB, K_ENTER, K_ESC}) EXPECT_EQ(listbox_key(list, r, k, 0), 0) << std::hex << k;
        EXPECT_EQ(listbox_key(list, r, K_DOWN, 0), 1);
        EXPECT_EQ(listbox_key(list, r, key_of('i'), 0), 1);
        close();
    }
}

TEST_F(ListTest, ClickBelowTheLastItem) {
    open(numbered(5));
    // Row 7 lies below the five items in rows 0 to 4, so the press picks the last one, index 4,
    // rather than being ignored.
    at(10, M_LDOWN, 1, TOP + 7, LEFT + 3);
    at(20, M_LUP, 0, TOP + 7, LEFT + 3);
    pump();
    EXPECT_EQ(state().current, 4);
    EXPECT_TRUE(list->state & STATE_FOCUS);
    EXPECT_FALSE(list->state & STATE_PRESSED);
    EXPECT_EQ(get_capture(), nullptr);
    EXPECT_EQ(attr(TOP + 4, LEFT), MARKED);
}

TEST_F(ListTest, HoldingBelowTheListScrolls) {
    open(numbered(30));
    at(10, M_LDOWN, 1, TOP + 9, LEFT + 3);
    pump_until(m.dev.clock + 20);
    ASSERT_EQ(state().current, 9);
    ASSERT_EQ(get_capture(), list);
    int64_t start = m.dev.clock + 10;
    at(10, M_MOVED, 1, TOP + ROWS + 2, LEFT + 3);
    pump_until(start + 5);
    // Leaving the list scrolls one item at once, without waiting for a full tick: 9 becomes 10 and
    // top becomes 1.
    EXPECT_EQ(state().current, 10);
    EXPECT_EQ(state().top, 1);
    EXPECT_FALSE(list->state & STATE_PRESSED);
    pump_until(start + 550);
    int16_t later = state().current;
    // 550 ms holds five ticks of 110 ms, so about 5 items go by; the bounds 4 and 6 leave room for
    // timing.
    EXPECT_GE(later - 10, 4) << "about one item per 110 ms tick";
    EXPECT_LE(later - 10, 6);
    EXPECT_EQ(state().top, later - ROWS + 1);
    // From item 10, 19 more steps take about 2090 ms, so 3000 ms is enough to reach item 29 and to
    // show that scrolling stops there.
    pump_until(start + 3000);
    EXPECT_EQ(state().current, 29);
    EXPECT_EQ(state().top, 20);
    // Released outside the list, where the capture must still bring the event to it.
    at(1, M_LUP, 0, TOP + ROWS + 2, LEFT + 3);
    pump_until(m.dev.clock + 20);
    EXPECT_EQ(get_capture(), nullptr);
    EXPECT_EQ(text(TOP + 9, LEFT, 7), "item 29");
}

TEST_F(ListTest, DragBackIntoTheListFollowsTheRows) {
    open(numbered(30));
    at(10, M_LDOWN, 1, TOP, LEFT + 3);
    at(20, M_MOVED, 1, TOP + 4, LEFT + 3);
    pump_until(m.dev.clock + 30);
    EXPECT_EQ(state().current, 4);
    EXPECT_TRUE(list->state & STATE_PRESSED);
    at(1, M_LUP, 0, TOP + 4, LEFT + 3);
    pump_until(m.dev.clock + 20);
    EXPECT_EQ(state().current, 4);
}

TEST_F(ListTest, Borders) {
    open(numbered(30), LS_BORDER);
    // Border colour: the list's background under the dialog's background.
    const uint8_t border = static_cast<uint8_t>((list->attr[0] & 0xF0) | ((top->attr[0] & 0xF0) >> 4));
    for (int r = TOP; r < TOP + ROWS; ++r) {
        // In code page 437 these are the left and right half blocks, so the foreground, taken from
        // the dialog's background, fills the outer half of a border cell.
        EXPECT_EQ(ch(r, LEFT), 0xDD);
        EXPECT_EQ(ch(r, LEFT + WIDTH - 1), 0xDE);
        EXPECT_EQ(attr(r, LEFT), border);
    }
    EXPECT_EQ(text(TOP + 3, LEFT + 1, 6), "item 3");
    // A click on a border column leaves the current item; dragging onto
    // the border keeps the row mapping.
    at(10, M_LDOWN, 1, TOP + 3, LEFT);
    pump_until(m.dev.clock + 15);
    EXPECT_EQ(state().current, 0);
    at(10, M_MOVED, 1, TOP + 5, LEFT + 2);
    at(20, M_MOVED, 1, TOP + 6, LEFT);
    pump_until(m.dev.clock + 30);
    EXPECT_EQ(state().current, 6);
    at(1, M_LUP, 0, TOP + 6, LEFT);
    pump_until(m.dev.clock + 20);
}

// A list box inside a one-column CLASS_SCROLLBAR control of the dialog.
struct CoupledTest : DialogTest {
    Window* bar = nullptr;
    Window* list = nullptr;
    std::vector<std::string> texts;

    void open(int n) {
        texts = numbered(n);
        const WindowTemplate t[] = {
            {5, 10, 16, 50, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
            {2, 5 + WIDTH, ROWS, 1, "", -1, CLASS_SCROLLBAR, 50, -1, 0, FLAG_CHILD | FLAG_NOTAB, 0, 0, nullptr},
            {},
        };
        top = create_from_template(t);
        ASSERT_NE(top, nullptr);
        bar = find_window_by_id(top, 50);
        // Dialog coordinates, like every other control of the dialog.
        list = create_window(bar, 2, 5, 2 + ROWS - 1, 5 + WIDTH - 1, "", -1, CLASS_LISTBOX, LIST_ID, -1, 0,
                             FLAG_CHILD, nullptr, nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        ListTest::fill(list, texts);
        send_message(list, MSG_PAINT, 0, 0, nullptr);
    }
};

TEST_F(CoupledTest, FewItemsLeaveNothingToScroll) {
    open(5);
    // data holds the lowest value, the highest value, the position and a flag that blanks the bar.
    // Five items fit in ten rows, so the highest top item is 0 and the flag is 1.
    EXPECT_EQ(bar->data[1], 0);
    EXPECT_EQ(bar->data[2], 0);
    EXPECT_EQ(bar->data[3], 1);
    const int16_t col = LEFT + WIDTH;
    for (int r = TOP; r < TOP + ROWS; ++r) EXPECT_EQ(ch(r, col), ' ') << "row " << r;
    EXPECT_EQ(text(TOP, LEFT, 6), "item 0") << "the list lines up with the dialog's controls";
}

TEST_F(CoupledTest, ManyItemsFollowTheTopItem) {
    open(30);
    EXPECT_EQ(bar->data[0], 0);
    // The highest top item is 30 - 10 = 20, where item 29 sits on the last row.
    EXPECT_EQ(bar->data[1], 20);
    EXPECT_EQ(bar->data[2], 0);
    EXPECT_EQ(bar->data[3], 0);
    const int16_t col = LEFT + WIDTH;
    EXPECT_EQ(ch(TOP, col), 0x1E);
    EXPECT_EQ(ch(TOP + 1, col), 0xF0) << "thumb on the first track row";
    EXPECT_EQ(ch(TOP + ROWS - 1, col), 0x1F);
    listbox_key(list, get_screen_rect(list), K_END, 0);
    EXPECT_EQ(bar->data[2], 20);
    EXPECT_EQ(ch(TOP + 1, col), 0xB0);
    EXPECT_EQ(ch(TOP + ROWS - 2, col), 0xF0) << "thumb on the last track row";
    listbox_key(list, get_screen_rect(list), K_PGUP, 0);
    // Page up moves the current item from 29 to 20, which is already the top row, so the bar keeps
    // its position.
    EXPECT_EQ(bar->data[2], 20);
    listbox_key(list, get_screen_rect(list), K_HOME, 0);
    EXPECT_EQ(bar->data[2], 0);
}

TEST_F(ListTest, NoArrayPaintsBlank) {
    open({});
    listbox_free(list);
    // Another colour underneath proves that painting covers the rows even without an array.
    fill_rect(0, 0x4E, TOP, LEFT, TOP + ROWS - 1, LEFT + WIDTH - 1);
    send_message(list, MSG_PAINT, 0, 0, nullptr);
    for (int r = TOP; r < TOP + ROWS; ++r) EXPECT_EQ(attr(r, LEFT + 2), ITEM);
    EXPECT_EQ(listbox_key(list, get_screen_rect(list), K_DOWN, 0), 1);
    EXPECT_EQ(state().current, 0);
}

}  // namespace
