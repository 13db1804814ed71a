// The message box with any title, text and buttons, on a fresh machine with
// the window system started, driven by any keys and mouse reports.
//
// The input gives the adapter, the title, the text, up to three buttons
// (standard ones or any label and id; at least one), the default index, the
// time-out and a script of keys and mouse reports. Once the script is used
// up the device keeps the box answering: a release of every button, Esc,
// Enter, then Tab and Space over and over; a box that still does not close
// is a finding. Properties:
// - the window system's invariants hold at every input poll (the device
//   checks them each time the PC asks it for input, so between any two
//   dispatches and inside the pressed look's wait);
// - message_box returns the id of one of its buttons;
// - afterwards the screen is exactly as before the box, and the window list
//   holds only what it held before;
// - no leak once the window system has stopped (LeakSanitizer).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/finding.h"
#include "screen/memory_device.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "ui/check.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

struct CheckingDevice : MemoryDevice {
    size_t polls = 0;
    size_t take_input(InputItem* out, size_t max, uint8_t shift) override {
        ++polls;
        if (const char* broken = ui_check_invariants()) finding("window system invariant broken: %s", broken);
        return MemoryDevice::take_input(out, max, shift);
    }
};

constexpr uint16_t KEYS[] = {
    0x011B, 0x1C0D, 0x0F09, 0x0F00, 0x3920, 0x4800, 0x5000, 0x4B00, 0x4D00,  // Esc Enter Tab BackTab Space arrows
    0x1579, 0x316E, 0x186F, 0x2E63, 0x2368, 0x1E61, 0x1372, 0x1769, 0x2166,  // y n o c h a r i f
    0x1559, 0x314E, 0x1500, 0x3100, 0x1800, 0x2300, 0x1E00, 0x1300, 0x2100,  // Y N, Alt+y n o h a r f
};

char* heap_string(const std::string& s) {
    size_t n = std::strlen(s.c_str());
    char* p = static_cast<char*>(std::malloc(n + 1));
    std::memcpy(p, s.c_str(), n);
    p[n] = '\0';
    return p;
}

std::vector<std::string> window_list() {
    std::vector<std::string> names;
    for (Window* w = ui.window_list; w; w = w->next)
        names.push_back(std::to_string(w->idclass) + ":" + std::to_string(w->idwin));
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    bool mono = fdp.ConsumeBool();
    uint16_t options = UI_BACKGROUND | (fdp.ConsumeBool() ? UI_MENUBAR : 0) | (fdp.ConsumeBool() ? UI_STATUSBAR : 0);
    char* title = heap_string(fdp.ConsumeRandomLengthString(120));
    char* text = heap_string(fdp.ConsumeRandomLengthString(1200));

    std::vector<char*> labels;
    ButtonDef custom[3];
    const ButtonDef* buttons[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        uint8_t kind = fdp.ConsumeIntegralInRange<uint8_t>(0, 3);
        if (kind == 1) buttons[i] = button_def(fdp.ConsumeIntegralInRange<int16_t>(ID_OK, ID_FAIL));
        if (kind >= 2) {
            labels.push_back(heap_string(fdp.ConsumeRandomLengthString(40)));
            custom[i] = {labels.back(), fdp.ConsumeIntegral<int16_t>()};
            buttons[i] = &custom[i];
        }
    }
    if (!buttons[0] && !buttons[1] && !buttons[2]) buttons[fdp.ConsumeIntegralInRange<int>(0, 2)] = button_def(ID_OK);
    int16_t defindex = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int16_t>(0, 2) : fdp.ConsumeIntegral<int16_t>();
    int32_t timeout = fdp.ConsumeBool() ? 0 : fdp.ConsumeIntegralInRange<int32_t>(1, 5000);

    std::string& ctx = finding_context();
    ctx = std::string(mono ? "monochrome" : "colour") + ", title " + quoted(title, std::strlen(title)) + ", text " +
          quoted(text, std::strlen(text)) + ", buttons";
    for (const ButtonDef* b : buttons)
        ctx += b ? " {" + quoted(b->label, std::strlen(b->label)) + ", " + std::to_string(b->id) + "}" : " null";
    ctx += ", default " + std::to_string(defindex) + ", time-out " + std::to_string(timeout);
    context_ready();

    CheckingDevice dev;
    pc_attach(&dev);
    velm_reset(mono);
    FUZZ_CHECK(ui_start(options) == 0, "ui_start failed");

    // The script: keys and mouse reports at rising times.
    int64_t at = dev.clock;
    for (int i = 0; i < 40 && fdp.remaining_bytes() > 0; ++i) {
        at += fdp.ConsumeIntegralInRange<int64_t>(0, 300);
        uint8_t kind = fdp.ConsumeIntegralInRange<uint8_t>(0, 9);
        if (kind < 6) {
            dev.key_at(at, KEYS[fdp.ConsumeIntegralInRange<size_t>(0, std::size(KEYS) - 1)]);
        } else if (kind < 7) {
            dev.key_at(at, fdp.ConsumeIntegral<uint16_t>());
        } else {
            uint16_t cond = fdp.ConsumeIntegralInRange<uint16_t>(1, 0x7F);
            uint16_t held = fdp.ConsumeIntegralInRange<uint16_t>(0, 7);
            int16_t row = fdp.ConsumeIntegralInRange<int16_t>(0, 24), col = fdp.ConsumeIntegralInRange<int16_t>(0, 79);
            dev.mouse_at(at, cond, held, row, col);
        }
    }
    int idle = 0;
    dev.on_idle = [&idle](MemoryDevice& d) {
        ++idle;
        if (idle == 1) d.mouse(0x04 | 0x10 | 0x40, 0, 0, 0);
        else if (idle == 2) d.key(0x011B);
        else if (idle == 3) d.key(0x1C0D);
        else if (idle < 400) d.key(idle % 2 ? 0x0F09 : 0x3920);
        else finding("the box did not close after Esc, Enter and %d times Tab and Space", (idle - 3) / 2);
    };

    const uint8_t* page = video_buffer;
    std::vector<uint8_t> screen(page, page + 2 * static_cast<size_t>(video_cells()));
    std::vector<std::string> list = window_list();

    int16_t result = message_box(title, text, buttons[0], buttons[1], buttons[2], defindex, timeout);

    bool known = false;
    for (const ButtonDef* b : buttons) known = known || (b && b->id == result);
    FUZZ_CHECK(known, "message_box returned %d, the id of none of its buttons", result);
    if (const char* broken = ui_check_invariants()) finding("after the box: %s", broken);
    FUZZ_CHECK(window_list() == list, "the window list after the box differs from the one before it");
    FUZZ_CHECK(video_buffer == page, "the screen buffer moved");
    for (size_t i = 0; i < screen.size(); ++i)
        FUZZ_CHECK(page[i] == screen[i], "the screen is not back as before the box: cell %zu (row %zu, col %zu) %s",
                   i / 2, i / 2 / 80, i / 2 % 80, i % 2 ? "attribute" : "character");

    dev.on_idle = nullptr;
    ui_stop();
    pc_attach(nullptr);
    for (char* l : labels) std::free(l);
    std::free(title);
    std::free(text);
    return 0;
}
