// The test device: see memory_device.h.
#include "screen/memory_device.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/cells.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/paste.h"

namespace velm {

// The clock starts at 0 whatever tod is, and tod stays fixed while the clock moves.
MemoryDevice::MemoryDevice(int64_t tod, bool haspointer) : timeofday(tod), pointer(haspointer) {}

// Stable: later calls at the same time come after earlier ones.
void MemoryDevice::schedule(ScriptItem item) {
    // Finding the first item strictly later than the new one keeps equal times in call order: with
    // 0, 5, 5, 9 queued, a new 5 goes in just before the 9.
    auto pos = std::upper_bound(script.begin(), script.end(), item.at,
                                [](int64_t t, const ScriptItem& s) { return t < s.at; });
    script.insert(pos, std::move(item));
}

void MemoryDevice::key_at(int64_t at, uint16_t word) { key_at(at, word, key_word_char(word)); }

void MemoryDevice::key_at(int64_t at, uint16_t word, char32_t ch) {
    schedule({at, InputItem{INPUT_KEY, word, 0, 0, 0, 0, ch}, {}});
}

void MemoryDevice::keys(const std::vector<uint16_t>& words) {
    for (uint16_t w : words) key(w);
}

void MemoryDevice::mouse_at(int64_t at, uint16_t cond, uint16_t buttons, int16_t row, int16_t col) {
    InputItem in{INPUT_MOUSE, 0, cond, buttons, static_cast<uint16_t>(col * MOUSE_CELL_PIXELS),
                 static_cast<uint16_t>(row * MOUSE_CELL_PIXELS)};
    schedule({at, in, {}});
}

void MemoryDevice::resize_at(int64_t at, int16_t newrows, int16_t newcols) {
    // Columns travel in x and rows in y, the order take_input unpacks them in.
    schedule({at, InputItem{INPUT_RESIZE, 0, 0, 0, static_cast<uint16_t>(newcols), static_cast<uint16_t>(newrows)}, {}});
}

void MemoryDevice::paste_at(int64_t at, const std::string& utf8) {
    PasteText p;
    paste_add(p, utf8);
    // cond carries only the loss from the code page text; the UTF-8 loss stays inside p.
    InputItem in{INPUT_PASTE, 0, static_cast<uint16_t>(p.lacked ? 1 : 0), 0, 0, 0, 0};
    schedule(ScriptItem{at, in, std::move(p)});
}

size_t MemoryDevice::take_input(InputItem* out, size_t max, uint8_t) {
    size_t n = 0;
    while (n < max && !script.empty() && script.front().at <= clock) {
        out[n] = script.front().input;
        // The size changes only as the report is handed out, so display_size never runs ahead of
        // the input.
        if (out[n].kind == INPUT_RESIZE) {
            disprows = static_cast<int16_t>(out[n].y);
            dispcols = static_cast<int16_t>(out[n].x);
        }
        bool paste = out[n++].kind == INPUT_PASTE;
        if (paste) lastpaste = std::move(script.front().paste);
        script.pop_front();
        // lastpaste holds a single paste, so a second one in the same call would overwrite it
        // before take_paste.
        if (paste) break;
    }
    return n;
}

void MemoryDevice::wait(int64_t until_ms) {
    ++waits;
    // Runs before the target is worked out, so input or an alarm set here still shortens this
    // wait.
    if (script.empty() && on_idle) on_idle(*this);
    int64_t target = std::min(until_ms, alarm);
    alarm = NO_ALARM;
    if (!script.empty()) target = std::min(target, script.front().at);
    // Time never runs back: at clock 100, an item due at 40 leaves it at 100.
    clock = std::max(clock, target);
    // A program left waiting for a key sleeps an hour at a time, so from 0 with the default 48
    // hours the 49th such wait aborts.
    if (clock > idle_limit_ms) {
        std::fprintf(stderr, "MemoryDevice: virtual clock passed %lld ms with nothing scripted; aborting\n",
                     static_cast<long long>(idle_limit_ms));
        std::abort();
    }
}

void MemoryDevice::show(const ScreenImage& image) {
    ++shows;
    rows = image.rows;
    cols = image.cols;
    // Copied, two bytes a cell, because image.cells points into video memory that the program goes
    // on changing.
    cells.assign(image.cells, image.cells + static_cast<size_t>(rows) * cols * 2);
    if (image.texts) texts.assign(image.texts, image.texts + static_cast<size_t>(rows) * cols);
    else texts.clear();
    currow = image.currow;
    curcol = image.curcol;
    curstart = image.curstart;
    curend = image.curend;
    charheight = image.charheight;
    blink = image.blink;
    need = image.need;
    written = image.written;
    // Called last, so the callback reads the new page.
    if (on_show) on_show(*this);
}

uint8_t MemoryDevice::char_at(int row, int col) const {
    // Bounds are those of the page last shown, not of the display; before the first show every
    // cell reads as 0.
    if (row < 0 || col < 0 || row >= rows || col >= cols) return 0;
    return cells[2 * (row * cols + col)];
}

uint8_t MemoryDevice::attr_at(int row, int col) const {
    if (row < 0 || col < 0 || row >= rows || col >= cols) return 0;
    return cells[2 * (row * cols + col) + 1];
}

std::string MemoryDevice::cell_text(int row, int col) const {
    if (row < 0 || col < 0 || row >= rows || col >= cols) return {};
    size_t i = static_cast<size_t>(row) * cols + col;
    // An empty texts means the page came without any, and 0 is passed instead.
    return cell_utf8(cells[2 * i], texts.empty() ? 0 : texts[i]);
}

std::string MemoryDevice::row_text(int row, int col, int count) const {
    std::string s;
    // A negative count means up to the row's end: from column 70 of 80, ten cells.
    if (count < 0) count = cols - col;
    for (int c = col; c < col + count && c < cols; ++c) s += static_cast<char>(char_at(row, c));
    return s;
}

std::string MemoryDevice::screen_text() const {
    std::string s;
    for (int r = 0; r < rows; ++r) {
        // Put between rows only, so 25 rows give 24 line breaks and none at the end.
        if (r) s += '\n';
        s += row_text(r);
    }
    return s;
}

}  // namespace velm
