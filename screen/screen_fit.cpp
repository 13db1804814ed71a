// The screen that follows the display's size: the video layer's side of it.
#include "screen/pc.h"
#include "screen/video.h"

namespace velm {

void fit_screen(int16_t on) {
    if (on) {
        pc_set_fit(true);
        pc_take_fit();
        return;
    }
    if (!pc.fit) return;
    pc_set_fit(false);
    if (bda_word(BDA_COLUMNS) != PC_COLS || bda_byte(BDA_ROWS) + 1 != PC_ROWS) bios_set_text_size(PC_ROWS, PC_COLS);
}

int16_t resize_waiting() { return pc_fit_waiting() ? 1 : 0; }

int16_t take_resize(int16_t mouse) {
    if (!pc_take_fit()) return 0;
    VideoState vs{};
    get_video_state(&vs);
    set_screen(&vs, mouse);
    return 1;
}

}  // namespace velm
