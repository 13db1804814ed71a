// One reset for all the library holds for the whole process: a test's
// fresh machine, or a fuzz target's fresh input, starts from it.
#include "screen/cp437.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "ui/window.h"

namespace velm {

void velm_reset(bool mono) {
    pc_reset(mono);
    video_reset();
    pc_set_gone_handler(nullptr);
    utf8_texts = true;
    ui_reset();
}

}  // namespace velm
