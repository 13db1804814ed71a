// A test picture for the terminal device: on display page 1 a double frame,
// all 256 attributes, all 256 code page 437 glyphs and a single-line box;
// then it waits for a key and goes back to page 0, printing the key word.
// With -l it shows each key word until Esc instead. The mouse handler
// shows the last driver call. The tmux tests drive it.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "screen/pc.h"
#include "screen/terminal_device.h"

using namespace velm;

namespace {

constexpr int COLS = 80;
constexpr uint8_t FRAME_ATTR = 0x1F;

uint8_t* page1() { return pc_segment(SEG_COLOUR) + PC_PAGESIZE; }

void put(int row, int col, uint8_t ch, uint8_t attr) {
    uint8_t* cell = page1() + 2 * (row * COLS + col);
    cell[0] = ch;
    cell[1] = attr;
    pc_written(cell, 2);  // written directly: the row goes out at the next show
}

void text(int row, int col, const char* s, uint8_t attr) {
    for (; *s; ++s, ++col) put(row, col, static_cast<uint8_t>(*s), attr);
}

void box(int top, int left, int bottom, int right, const uint8_t* glyphs, uint8_t attr) {
    // glyphs: top-left, top-right, bottom-left, bottom-right, horizontal, vertical
    for (int c = left + 1; c < right; ++c) {
        put(top, c, glyphs[4], attr);
        put(bottom, c, glyphs[4], attr);
    }
    for (int r = top + 1; r < bottom; ++r) {
        put(r, left, glyphs[5], attr);
        put(r, right, glyphs[5], attr);
    }
    put(top, left, glyphs[0], attr);
    put(top, right, glyphs[1], attr);
    put(bottom, left, glyphs[2], attr);
    put(bottom, right, glyphs[3], attr);
}

const char HEX[] = "0123456789ABCDEF";

void on_mouse(uint16_t cond, uint16_t buttons, uint16_t x, uint16_t y) {
    char line[48];
    std::snprintf(line, sizeof line, "mouse %04X %04X %04X %04X", cond, buttons, x, y);
    text(19, 2, line, FRAME_ATTR);
}

void draw() {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < COLS; ++c) put(r, c, ' ', FRAME_ATTR);
    static const uint8_t DOUBLE[] = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    static const uint8_t SINGLE[] = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    box(0, 0, 24, 79, DOUBLE, FRAME_ATTR);
    text(0, 3, " screencheck ", 0x1E);
    // Attributes: row = background, column pair = foreground.
    for (int bg = 0; bg < 16; ++bg)
        for (int fg = 0; fg < 16; ++fg) {
            auto attr = static_cast<uint8_t>(bg << 4 | fg);
            put(2 + bg, 2 + 2 * fg, static_cast<uint8_t>(HEX[fg]), attr);
            put(2 + bg, 3 + 2 * fg, static_cast<uint8_t>(HEX[bg]), attr);
        }
    // Glyphs: row = high nibble, column = low nibble.
    for (int code = 0; code < 256; ++code) put(2 + (code >> 4), 38 + 2 * (code & 15), static_cast<uint8_t>(code), FRAME_ATTR);
    box(19, 38, 23, 78, SINGLE, FRAME_ATTR);
    text(21, 40, "Press a key", FRAME_ATTR);
}

void show_key(uint16_t word) {
    char line[16];
    std::snprintf(line, sizeof line, "key %04X", word);
    text(21, 60, line, FRAME_ATTR);
}

}  // namespace

int main(int argc, char** argv) {
    bool loop = argc > 1 && std::strcmp(argv[1], "-l") == 0;
    std::string why;
    std::unique_ptr<Device> dev(open_terminal_device(&why));
    if (!dev) {
        std::fprintf(stderr, "screencheck: %s\n", why.c_str());
        return 1;
    }
    pc_attach(dev.get());
    pc_reset();
    bios_set_page(1);
    bios_set_blinking(1);
    if (int33_reset() == 0xFFFF) int33_set_handler(0x7F, on_mouse);
    draw();
    bios_set_cursor_pos(1, 21, 52);
    pc_show();
    uint16_t word;
    do {
        // Tick by tick, so what the mouse handler writes shows too.
        while (!bios_key_waiting()) pc_wait_until_tick(pc_ticks() + 1);
        word = bios_read_key();
        show_key(word);
    } while (loop && word != 0x011B);
    int33_reset();
    bios_set_page(0);
    pc_attach(nullptr);
    std::printf("key %04X\n", word);
    return 0;
}
