// The list box's cost: instructions per key at a number of items, bytes
// per key sent to a terminal, and the time and memory to build a long list.
//
// The list dialog: a framed dialog in the middle of an 80 x 25 screen with a
// list of "Item N" rows (its own scroll bar in its last column, 16 rows) and
// OK and Cancel buttons, run by run_modal on the memory device's virtual
// clock; each key is given when the program waits and counted until it
// waits again.
//
//   qz_bench_lists keys COUNT...   under callgrind (--collect-atstart=no):
//       one dump per key, and a line per dump on standard output: "COUNT KEY"
//   qz_bench_lists bytes COUNT     the frames encoded as the terminal device
//       does (256 colours), bytes per key: "KEY BYTES KEYS" lines
//   qz_bench_lists build COUNT     "seconds S kb K": the wall time of
//       listbox_init and COUNT listbox_insert_item calls at the end (texts
//       made beside them), and the process's peak resident memory after
#include <sys/resource.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/encoding_device.h"
#include "screen/keys.h"
#include "screen/memory_device.h"
#include "screen/mouse.h"
#include "screen/pc.h"
#include "screen/term_output.h"
#include "ui/controls/controls.h"
#include "ui/window.h"

using namespace velm;

namespace {

constexpr int16_t ID_LIST = 10;
constexpr int16_t LIST_ROWS = 16;
// On the screen: the dialog at (2, 20); the list at rows 3-18, columns 22-57.
constexpr int16_t LIST_TOP = 3, LIST_LEFT = 22;

const WindowTemplate form[] = {
    {2, 20, 21, 40, "Items", -1, CLASS_WINDOW, 100, -1, FRAME_SINGLE, 0, 0, 0, nullptr},
    {1, 2, LIST_ROWS, 36, "", -1, CLASS_LISTBOX, ID_LIST, -1, LS_SCROLLBAR, FLAG_CHILD, 0, 0, nullptr},
    {17, 8, 3, 10, "OK", -1, CLASS_BUTTON, ID_OK, -1, 0, FLAG_CHILD | FLAG_DEFAULT, 0, 0, nullptr},
    {17, 22, 3, 10, "Cancel", -1, CLASS_BUTTON, ID_CANCEL, -1, 0, FLAG_CHILD, 0, 0, nullptr},
    {},
};

struct Key {
    const char* name;
    uint16_t word;  // 0: a wheel notch down, 1: up
};

// The keys measured, in order, each pressed times times from where the one
// before left the list. The list starts at its first item.
struct Press {
    Key key;
    int times;
};
const Press presses[] = {
    {{"Down", KEY_DOWN}, 40},       // within the page, then scrolling
    {{"Up", KEY_UP}, 40},           // back up, scrolling at the end
    {{"PgDn", KEY_PGDN}, 8},
    {{"PgUp", KEY_PGUP}, 8},
    {{"End", KEY_END}, 1},
    {{"Home", KEY_HOME}, 1},
    {{"End", KEY_END}, 1},
    {{"Home", KEY_HOME}, 1},
    {{"letter", 0x1769}, 4},  // i: the next item
    {{"letter", 0x266C}, 2},  // l: the last item ("Last"), then it again
    {{"letter", 0x2D78}, 2},  // x: none
    {{"wheel", 0}, 10},
    {{"wheel", 1}, 10},
};

struct Texts {
    std::vector<std::string> items;
    explicit Texts(int32_t count) {
        items.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i + 1 < count; ++i) items.push_back("Item " + std::to_string(i));
        items.push_back("Last");
    }
};

Window* open_dialog(const Texts& t) {
    Window* top = create_from_template(form);
    Window* list = find_window_by_id(top, ID_LIST);
    listbox_init(list, static_cast<int32_t>(t.items.size()));
    for (const std::string& s : t.items) {
        ListItem it{0, 0, 0, s.c_str()};
        listbox_set_item(list, &it, -1);
    }
    paint_windows(top);
    return top;
}

// Shows as the memory device does, and encodes only where asked (bytes),
// so that the instruction counts are the list's own.
struct BenchDevice : EncodingDevice {
    BenchDevice() : EncodingDevice(12 * 3600 * 1000) {}
    bool encoding = false;
    void show(const ScreenImage& image) override {
        MemoryDevice::show(image);
        if (encoding) encode(image);
    }
};

// Gives the presses one at a time at the program's waits; calls done(key)
// after each key's work, then Esc ends the dialog.
struct Feeder {
    size_t press = 0;
    int time = 0;
    bool pressed = false, ending = false;
    std::function<void(const Key&)> done;
    std::function<void()> start;

    void idle(MemoryDevice& d) {
        if (ending) return;
        if (pressed) done(presses[press].key);
        if (pressed && ++time == presses[press].times) {
            time = 0;
            ++press;
        }
        pressed = false;
        if (press == sizeof presses / sizeof presses[0]) {
            ending = true;
            d.key(KEY_ESC);
            return;
        }
        const Key& k = presses[press].key;
        if (k.word <= 1)
            d.mouse(MOUSE_COND_WHEEL, static_cast<uint16_t>(static_cast<uint8_t>(k.word ? -1 : 1) << 8),
                    LIST_TOP + 5, LIST_LEFT + 5);
        else
            d.key(k.word);
        pressed = true;
        if (start) start();
    }
};

int run_dialog(BenchDevice& dev, int32_t count, Feeder& f) {
    Texts t(count);
    dev.on_idle = [&f](MemoryDevice& d) { f.idle(d); };
    if (ui_start(UI_BACKGROUND) != 0) return 1;
    Window* top = open_dialog(t);
    int16_t id = run_modal(0);
    close_window(top);
    ui_stop();
    dev.on_idle = nullptr;
    return id == ID_CANCEL ? 0 : 1;
}

int keys(int argc, char** argv) {
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        int32_t count = std::atoi(argv[i]);
        BenchDevice dev;
        pc_attach(&dev);
        pc_reset();
        Feeder f;
        f.start = [] { CALLGRIND_TOGGLE_COLLECT; };
        f.done = [count](const Key& k) {
            CALLGRIND_TOGGLE_COLLECT;
            char name[64];
            std::snprintf(name, sizeof name, "%d %s", static_cast<int>(count), k.name);
            CALLGRIND_DUMP_STATS_AT(name);
            std::printf("%s\n", name);
        };
        status |= run_dialog(dev, count, f);
        pc_attach(nullptr);
    }
    return status;
}

int bytes(int32_t count) {
    BenchDevice dev;
    dev.encoding = true;
    pc_attach(&dev);
    pc_reset();
    Feeder f;
    struct Sum {
        const char* name;
        size_t bytes;
        int keys;
    };
    std::vector<Sum> sums;
    f.start = [&dev] { dev.bytes = 0; };
    f.done = [&](const Key& k) {
        for (Sum& s : sums)
            if (std::strcmp(s.name, k.name) == 0) {
                s.bytes += dev.bytes;
                ++s.keys;
                return;
            }
        sums.push_back({k.name, dev.bytes, 1});
    };
    int status = run_dialog(dev, count, f);
    pc_attach(nullptr);
    for (const Sum& s : sums) std::printf("%s %zu %d\n", s.name, s.bytes, s.keys);
    return status;
}

int build(int32_t count) {
    MemoryDevice dev;
    pc_attach(&dev);
    pc_reset();
    if (ui_start(UI_BACKGROUND) != 0) return 1;
    Window* top = create_from_template(form);
    Window* list = find_window_by_id(top, ID_LIST);
    paint_windows(top);
    auto t0 = std::chrono::steady_clock::now();
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(count));
    listbox_init(list, count);
    for (int32_t i = 0; i < count; ++i) {
        texts.push_back("Item " + std::to_string(i));
        ListItem it{0, 0, 0, texts.back().c_str()};
        if (!listbox_insert_item(list, &it, -1)) return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    int32_t shown = get_list_state(list).count;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("seconds %.4f kb %ld count %d\n", secs, u.ru_maxrss, static_cast<int>(shown));
    close_window(top);
    ui_stop();
    pc_attach(nullptr);
    return shown == count ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "keys") == 0) return keys(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "bytes") == 0) return bytes(std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "build") == 0) return build(std::atoi(argv[2]));
    std::fprintf(stderr, "usage: qz_bench_lists keys COUNT... | bytes COUNT | build COUNT\n");
    return 2;
}
