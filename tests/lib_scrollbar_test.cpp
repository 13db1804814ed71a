// Scroll bars and progress bars: their cells for given data, the range set
// at creation, set_progress's limit, and bars too small for their parts
// that must still keep to their own cells.
#include <string>

#include "screen/draw.h"
#include "tests/lib_fixture.h"

using namespace velm;

namespace {

using namespace lib;

constexpr uint8_t C = 0x70;   // scroll bar colour
constexpr uint8_t CS = 0x07;  // its thumb
constexpr uint8_t P = 0xF1;   // progress bar colour
constexpr uint8_t PS = 0x1F;  // its filled part

struct BarTest : LibTest {
    static Window* make(uint16_t idclass, int16_t top, int16_t left, int16_t bottom, int16_t right) {
        return create_window(nullptr, top, left, bottom, right, "", -1, idclass, 60, -1, 0, 0, nullptr, nullptr,
                             nullptr);
    }
    static std::string column(int16_t col, int16_t top, int16_t bottom) {
        std::string s;
        for (int16_t r = top; r <= bottom; ++r) s += static_cast<char>(ch(r, col));
        return s;
    }
};

TEST_F(BarTest, VerticalBar) {
    Window* bar = make(CLASS_SCROLLBAR, 3, 40, 14, 40);  // 12 rows
    EXPECT_EQ(bar->data[1], 11);
    EXPECT_EQ(bar->data[0], 0);
    EXPECT_EQ(bar->data[2], 0);
    send_message(bar, MSG_PAINT, 0, 0, nullptr);
    std::string expected = "\x1E\xF0" + std::string(9, '\xB0') + "\x1F";
    EXPECT_EQ(column(40, 3, 14), expected);
    EXPECT_EQ(attr(4, 40), CS);
    EXPECT_EQ(attr(5, 40), C);
    set_window_data(bar, 0, 20, 20, 0);
    expected = "\x1E" + std::string(9, '\xB0') + "\xF0\x1F";
    EXPECT_EQ(column(40, 3, 14), expected) << "thumb at top + 1 + (20 * 10) / 21";
    EXPECT_EQ(attr(13, 40), CS);
}

TEST_F(BarTest, HorizontalBar) {
    Window* bar = make(CLASS_SCROLLBAR, 3, 10, 3, 19);  // 10 cells
    EXPECT_EQ(bar->data[1], 9);
    set_window_data(bar, 0, 9, 5, 0);
    // Thumb at left + 1 + (5 * 8) / 10 = left + 5.
    EXPECT_EQ(text(3, 10, 10), "\x11\xB0\xB0\xB0\xB0\xF0\xB0\xB0\xB0\x10");
    fill_rect(0, 0x4E, 3, 10, 3, 19);
    set_window_data(bar, 0, 9, 5, 1);
    EXPECT_EQ(text(3, 10, 10), std::string(10, ' ')) << "nothing to scroll: blank";
    for (int c = 10; c <= 19; ++c) EXPECT_EQ(attr(3, c), C);
}

TEST_F(BarTest, TwoCellBarHasNoThumb) {
    Window* bar = make(CLASS_SCROLLBAR, 3, 10, 3, 11);
    for (int16_t pos : {0, 1, 5}) {
        set_window_data(bar, 0, 1, pos, 0);
        EXPECT_EQ(text(3, 10, 2), "\x11\x10") << pos;
        EXPECT_EQ(attr(3, 11), C);
    }
}

// A range that does not start at 0, every value in it and beyond both
// ends: the arrows stay, one thumb on the track, at the nearer end when out
// of range, and each step of the range one cell on (five values, five
// track cells).
TEST_F(BarTest, ThumbAtEveryValueOfASmallRange) {
    Window* bar = make(CLASS_SCROLLBAR, 3, 40, 9, 40);  // 7 rows, track 5
    const struct {
        int16_t value;
        int cell;
    } cases[] = {{-32768, 0}, {0, 0}, {4, 0}, {5, 0}, {6, 1}, {7, 2}, {8, 3}, {9, 4}, {10, 4}, {32767, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        set_window_data(bar, 5, 9, c.value, 0);
        std::string expected = "\x1E" + std::string(5, '\xB0') + "\x1F";
        expected[static_cast<size_t>(1 + c.cell)] = '\xF0';
        EXPECT_EQ(column(40, 3, 9), expected);
        EXPECT_EQ(attr(static_cast<int16_t>(4 + c.cell), 40), CS);
    }
    // A range wider than the track: both ends still reach the end cells,
    // and the thumb never goes back as the value grows.
    int last = -1;
    for (int16_t v = 0; v <= 100; ++v) {
        set_window_data(bar, 0, 100, v, 0);
        int cell = static_cast<int>(column(40, 4, 8).find('\xF0'));
        ASSERT_GE(cell, last) << v;
        last = cell;
        if (v == 0) {
            EXPECT_EQ(cell, 0);
        }
    }
    EXPECT_EQ(last, 4);
}

TEST_F(BarTest, LargeBarDrawsNothing) {
    Window* bar = make(CLASS_SCROLLBAR, 3, 10, 5, 20);
    fill_rect(0, 0x4E, 3, 10, 5, 20);
    auto before = snapshot();
    EXPECT_EQ(send_message(bar, MSG_PAINT, 0, 0, nullptr), 1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BarTest, ProgressBar) {
    struct Case {
        int16_t value;
        const char* text;  // the 20 cells
        int16_t filled;
    };
    const Case cases[] = {
        {0, "         0%         ", 0},
        {50, "        50%         ", 10},
        {100, "        100%        ", 20},
        {150, "        100%        ", 20},
        {-1, "         0%         ", 0},
        {-5, "         0%         ", 0},
        {101, "        100%        ", 20},
    };
    Window* bar = make(CLASS_PROGRESSBAR, 10, 30, 10, 49);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        set_progress(bar, c.value);
        EXPECT_EQ(progress_value(bar), c.value < 0 ? 0 : (c.value > 100 ? 100 : c.value));
        EXPECT_EQ(text(10, 30, 20), c.text);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(attr(10, 30 + i), i < c.filled ? PS : P) << "cell " << i;
    }
}

// Bars smaller than their parts: every cell outside the window stays as it
// was, whatever the data say.
TEST_F(BarTest, SmallBarsKeepToTheirCells) {
    struct Case {
        const char* name;
        uint16_t idclass;
        Rect r;
        std::array<int16_t, 4> data;
    };
    const Case cases[] = {
        {"one-cell scroll bar", CLASS_SCROLLBAR, {3, 10, 3, 10}, {0, 0, 0, 0}},
        {"one-cell scroll bar far on", CLASS_SCROLLBAR, {3, 10, 3, 10}, {0, 5, 5, 0}},
        {"scroll bar with no range", CLASS_SCROLLBAR, {3, 10, 3, 19}, {0, -1, 3, 0}},
        {"position past the end", CLASS_SCROLLBAR, {3, 10, 12, 10}, {0, 9, 300, 0}},
        {"three-cell progress bar", CLASS_PROGRESSBAR, {3, 10, 3, 12}, {100, 0, 0, 0}},
        {"one-cell progress bar", CLASS_PROGRESSBAR, {3, 10, 3, 10}, {55, 0, 0, 0}},
        {"progress bar over 100", CLASS_PROGRESSBAR, {3, 10, 3, 19}, {900, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_rect(0, 0x4E, 0, 0, 24, 79);
        Window* w = make(c.idclass, c.r.top, c.r.left, c.r.bottom, c.r.right);
        w->data = c.data;
        auto before = snapshot();
        send_message(w, MSG_PAINT, 0, 0, nullptr);
        EXPECT_EQ(changed_outside(before, snapshot(), c.r), "");
        destroy_windows(w);
    }
    // What the narrow progress bar shows: the start of its text.
    Window* w = make(CLASS_PROGRESSBAR, 3, 10, 3, 12);
    set_progress(w, 100);
    EXPECT_EQ(text(3, 10, 3), "100");
}

// The readers: what a bar holds, and the failure value for no window, a
// window of another class, and each bar read as the other.
TEST_F(BarTest, ReadersOfTheBarsWords) {
    Window* bar = make(CLASS_SCROLLBAR, 3, 40, 14, 40);
    Window* progress = make(CLASS_PROGRESSBAR, 10, 30, 10, 49);
    Window* other = make(CLASS_STATICTEXT, 16, 30, 16, 49);
    auto same = [](ScrollState a, ScrollState b) {
        return a.minimum == b.minimum && a.maximum == b.maximum && a.position == b.position &&
               a.inactive == b.inactive;
    };
    EXPECT_TRUE(same(get_scroll_state(bar), ScrollState{0, 11, 0, 0})) << "as created";
    set_window_data(bar, -5, 32767, -32768, 1);
    EXPECT_TRUE(same(get_scroll_state(bar), ScrollState{-5, 32767, -32768, 1}));
    const ScrollState none{0, 0, 0, 1};
    for (Window* w : {static_cast<Window*>(nullptr), progress, other}) EXPECT_TRUE(same(get_scroll_state(w), none));

    // What the bar shows: a word past 100, or negative, shows full.
    const struct {
        int16_t word, shown;
    } cases[] = {{0, 0}, {1, 1}, {100, 100}, {101, 100}, {-1, 100}};
    for (const auto& c : cases) {
        progress->data[0] = c.word;
        EXPECT_EQ(progress_value(progress), c.shown) << c.word;
    }
    for (Window* w : {static_cast<Window*>(nullptr), bar, other}) EXPECT_EQ(progress_value(w), -1);
}

}  // namespace
