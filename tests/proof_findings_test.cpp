// Faults the random game and the fuzz targets found in the window system,
// each kept as the shortest input that shows it: a box must leave the screen
// under it exactly as it was, whatever the mouse did while it was open.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/video.h"
#include "tests/support/machine.h"
#include "ui/check.h"
#include "ui/controls/controls.h"

using namespace velm;

namespace {

constexpr uint16_t K_TAB = 0x0F09, K_SPACE = 0x3920, K_ENTER = 0x1C0D;

struct Input {
    int64_t at;
    bool mouse;
    uint16_t word;     // key word, or mouse condition bits
    uint16_t buttons;  // mouse only
    int16_t row, col;
    std::string what() const {
        char b[80];
        std::snprintf(b, sizeof b, "%s %04X/%u at %d,%d at %lld ms", mouse ? "mouse" : "key", word, buttons, row, col,
                      static_cast<long long>(at));
        return b;
    }
};

struct BoxCase {
    const char* name;
    const char* title;
    const char* text;
    int16_t first, second, third;  // button ids, 0 for none
    int16_t defindex;
    std::vector<Input> script;
};

// Message boxes on the start-up screen: after the box closes (once the script
// is used up, Tab and Space answer it), the screen is byte for byte as before.
TEST(BoxFindings, TheScreenUnderABoxComesBackWhateverTheMouseDid) {
    const BoxCase cases[] = {
        // A second left press on the title bar while its drag is under way
        // (no release in between; found by the message box fuzz target):
        // the drag restarts and the outline drawn by the move stays on the
        // screen above the box.
        {"press on the title bar, held move, second press", "&T\xA0itl", "e", 0, ID_YES, ID_RETRY, 1,
         {{80, true, 0x02, 1, 9, 29}, {166, true, 0x01, 1, 4, 49}, {226, true, 0x02, 1, 9, 42}}},
        {"press on the title bar, held move, Enter", "Pause", "Game paused.\nChoose OK to resume play", ID_OK, 0, 0,
         0, {{80, true, 0x02, 1, 8, 30}, {140, true, 0x01, 1, 12, 40}, {300, false, K_ENTER, 0, 0, 0}}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine m;
        ASSERT_EQ(ui_start(UI_BACKGROUND), 0);
        std::string script;
        for (const Input& in : c.script) {
            script += "\n  " + in.what();
            if (in.mouse) m.dev.mouse_at(in.at, in.word, in.buttons, in.row, in.col);
            else m.dev.key_at(in.at, in.word);
        }
        std::vector<uint8_t> before(video_buffer, video_buffer + 2 * video_cells());
        int idle = 0;
        m.dev.on_idle = [&idle](MemoryDevice& d) {
            ++idle;
            if (idle == 1) d.mouse(0x04 | 0x10 | 0x40, 0, 0, 0);  // every button up
            else if (idle < 200) d.key(idle % 2 ? K_TAB : K_SPACE);
        };
        message_box(c.title, c.text, button_def(c.first), button_def(c.second), button_def(c.third), c.defindex, 0);
        m.dev.on_idle = nullptr;
        int differ = 0, first = -1;
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != video_buffer[i]) {
                if (first < 0) first = static_cast<int>(i);
                ++differ;
            }
        EXPECT_EQ(differ, 0) << "bytes of the screen changed by the closed box, the first at row " << first / 160
                             << " col " << first / 2 % 80 << "; script:" << script;
        EXPECT_EQ(ui_check_invariants(), nullptr);
        ui_stop();
    }
}

}  // namespace
