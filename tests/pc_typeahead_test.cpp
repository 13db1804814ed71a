// Input beyond the PC's 15-key buffer: it waits, in order, with the mouse
// reports in their places, until the program has taken what is ahead of it.
#include <string>
#include <vector>

#include "screen/draw.h"
#include "tests/lib_fixture.h"

using namespace velm;

namespace {

using namespace lib;

std::vector<std::string> calls;  // what the program saw, in order

void record_mouse(uint16_t cond, uint16_t, uint16_t x, uint16_t) {
    calls.push_back("mouse " + std::to_string(cond) + " at " + std::to_string(x / 8));
}

TEST(PcTypeahead, KeysAndMouseReachTheProgramInTheOrderTheyCame) {
    TestMachine m;
    calls.clear();
    int33_reset();
    int33_set_handler(0x7F, record_mouse);
    std::vector<std::string> want;
    for (int i = 0; i < 40; ++i) {
        if (i == 20) {
            m.dev.mouse(M_LDOWN, 1, 0, 7);
            want.push_back("mouse 2 at 7");
        }
        m.dev.key(key_of(static_cast<char>('A' + i)));
        want.push_back(std::string("key ") + static_cast<char>('A' + i));
    }
    m.dev.mouse(M_LUP, 0, 0, 9);  // also a move: the driver hears the condition bits as sent
    want.push_back("mouse 4 at 9");
    while (bios_key_waiting() || !m.dev.script_empty())
        calls.push_back(std::string("key ") + static_cast<char>(bios_read_key() & 0xFF));
    bios_key_waiting();
    EXPECT_EQ(calls, want);
}

// An edit box given far more than 15 keys at one instant, a click among them.
struct TypeaheadTest : DialogTest {
    Window* field = nullptr;
    void open() {
        static const WindowTemplate t[] = {
            {2, 2, 6, 70, "", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
            {2, 2, 1, 60, "", 60, CLASS_EDITBOX, 20, -1, 0, FLAG_CHILD, 0, 0, nullptr},
            {},
        };
        top = create_from_template(t);
        ASSERT_NE(top, nullptr);
        field = find_window_by_id(top, 20);
        ASSERT_NE(field, nullptr);
    }
};

TEST_F(TypeaheadTest, AllKeysArriveAndTheClickLandsBetweenThem) {
    open();
    const Rect r = get_screen_rect(field);
    const std::string first = "ABCDEFGHIJKLMNOPQRSTUVWXY", second = "abcdefghijklmnopqrstuvwxy";
    m.dev.key(K_INSERT);  // insert rather than overwrite
    for (char c : first) m.dev.key(key_of(c));
    // The caret to index 5 once the first 25 letters are in.
    m.dev.mouse(M_LDOWN, 1, r.top, static_cast<int16_t>(r.left + 5));
    m.dev.mouse(M_LUP, 0, r.top, static_cast<int16_t>(r.left + 5));
    for (char c : second) m.dev.key(key_of(c));
    pump();
    EXPECT_EQ(std::string(field->text), first.substr(0, 5) + second + first.substr(5));
}

}  // namespace
