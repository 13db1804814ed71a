// The device for tests: a virtual clock, scripted keys and mouse reports,
// and the last page shown kept for reading.
//
// A wait moves the virtual clock to the next scripted input or to the time
// asked for, whichever is first, so a whole game runs in milliseconds and
// gives the same result every time. When the script is used up the device
// calls on_idle (a test can feed more input there); with nothing to feed and
// the clock past idle_limit_ms the run is a test failure and the process aborts.
// on_idle may set alarm: that wait then ends there at the latest, as if input
// came, so a test can look in at a time the program itself would sleep past.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>
#include "device.h"

namespace velm {

struct ScriptItem {
    int64_t at;     // virtual ms at which the input arrives
    InputItem input;
    PasteText paste;   // a paste's texts
};

struct MemoryDevice : Device {
    explicit MemoryDevice(int64_t timeofday = 0, bool pointer = true);

    // Script. Times are absolute virtual milliseconds; the plain forms
    // queue input at the present time.
    // A key carries the character its word stands for (key_word_char), or ch.
    void key_at(int64_t at, uint16_t key);
    void key(uint16_t key) { key_at(clock, key); }
    void key_at(int64_t at, uint16_t key, char32_t ch);
    void keys(const std::vector<uint16_t>& words);
    // Mouse report at a cell (converted to pixels times 8).
    void mouse_at(int64_t at, uint16_t cond, uint16_t buttons, int16_t row, int16_t col);
    void mouse(uint16_t cond, uint16_t buttons, int16_t row, int16_t col) { mouse_at(clock, cond, buttons, row, col); }
    // The display takes a new size at a time (reported as input then).
    void resize_at(int64_t at, int16_t newrows, int16_t newcols);
    // A bracketed paste of UTF-8 text, converted as the terminal does.
    void paste_at(int64_t at, const std::string& utf8);
    void paste(const std::string& utf8) { paste_at(clock, utf8); }
    void advance(int64_t ms) { clock += ms; }
    // The clock jumps ms ahead and the idle limit with it: a test looks at a
    // program days or years on without running the ticks between (a
    // program that sleeps through them sees one late wake-up).
    void skip(int64_t ms) {
        clock += ms;
        idle_limit_ms += ms;
    }
    bool script_empty() const { return script.empty(); }

    // The page as last shown.
    uint8_t char_at(int row, int col) const;
    uint8_t attr_at(int row, int col) const;
    std::string row_text(int row, int col = 0, int count = -1) const;  // CP437 bytes
    std::string screen_text() const;  // all rows joined with '\n'
    // A cell's character as UTF-8, as cell_text (screen/draw.h) reads it:
    // "" for the second half of a double-width one.
    std::string cell_text(int row, int col) const;

    // Device.
    int64_t clock_ms() override { return clock; }
    int64_t time_of_day_ms() override { return timeofday; }
    size_t take_input(InputItem* out, size_t max, uint8_t shift) override;
    PasteText take_paste() override { return std::move(lastpaste); }
    void wait(int64_t until_ms) override;
    void show(const ScreenImage& image) override;
    bool enter() override { entered = true; ++enters; return true; }
    void leave() override { entered = false; ++leaves; }
    bool mouse_available() override { return pointer; }
    void mouse_enable(bool on) override { mousereporting = on; }
    void display_size(int16_t* outrows, int16_t* outcols) override {
        *outrows = disprows;
        *outcols = dispcols;
    }
    bool gone() override { return isgone; }
    void beep() override { ++bells; }

    int64_t clock = 0;
    int64_t timeofday;
    bool pointer;
    bool entered = false;
    bool mousereporting = false;
    bool isgone = false;
    int16_t disprows = 25, dispcols = 80;  // the display's size (any)
    int enters = 0, leaves = 0, shows = 0, waits = 0, bells = 0;
    std::deque<ScriptItem> script;
    PasteText lastpaste;  // texts of the paste given out last
    std::function<void(MemoryDevice&)> on_idle;
    int64_t alarm = NO_ALARM;  // for the wait under way only
    std::function<void(MemoryDevice&)> on_show;  // after each show, the page stored
    static constexpr int64_t NO_ALARM = INT64_MAX;
    // Puts input into the script in time order.
    void schedule(ScriptItem item);
    int64_t idle_limit_ms = 48LL * 3600 * 1000;

    // Last image shown.
    int16_t rows = 0, cols = 0;
    std::vector<uint8_t> cells;
    std::vector<uint32_t> texts;  // their characters (ScreenImage::texts), empty when none
    int16_t currow = 0, curcol = 0;
    uint8_t curstart = 0, curend = 0, charheight = 16;
    bool blink = true;
    Rect need{};
    uint64_t written = 0;  // its rows written since the one before (ScreenImage::written)
};

}  // namespace velm
