// The emulated PC. See pc.h for the invariants.
#include "screen/pc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "screen/cells.h"
#include "screen/device.h"
#include "screen/keys.h"
#include "screen/mouse.h"

namespace velm {

Pc pc;

namespace {

// A paste taken from the device and not yet taken by the program (outside
// Pc, which is plain memory).
struct Paste {
    bool waiting = false;
    bool lacked = false;
    PasteText text;   // the one waiting
    PasteText taken;  // the one the program took last
};
Paste paste;

GoneHandler gone_handler = nullptr;

constexpr uint16_t CRTC_COLOUR = 0x3D4;
constexpr uint16_t CRTC_MONO = 0x3B4;
constexpr uint8_t MODECTL_TEXT80 = 0x29;  // 80 columns, video on, blink on
constexpr int CHAR_HEIGHT = 16;
constexpr int64_t FOREVER_MS = 3600 * 1000;

bool is_mono() { return bda_word(BDA_CRTC) == CRTC_MONO; }

int screen_cols() { return std::max<int>(bda_word(BDA_COLUMNS), 1); }

uint16_t segment() { return is_mono() ? SEG_MONO : SEG_COLOUR; }

// Cells of video memory from the start of a page to the end of its segment.
int cells_from(const uint8_t* page) {
    const uint8_t* end = pc_segment(segment()) + pc_segment_size(segment());
    return static_cast<int>(end - page) / 2;
}

// Rows as the BIOS data says, but never more than the memory behind the page
// holds: a wrong row count must not make the BIOS write past video memory.
int screen_rows();

// First cell of the active page.
uint8_t* active_page() {
    if (is_mono()) return pc.monomem.data();
    return pc_segment(SEG_COLOUR) + (bda_word(BDA_PAGESTART) % pc_segment_size(SEG_COLOUR));
}

uint8_t* page_memory(uint8_t page) {
    if (is_mono()) return page == 0 ? pc.monomem.data() : nullptr;
    if (page >= pc_pages()) return nullptr;
    return pc_segment(SEG_COLOUR) + page * bda_word(BDA_PAGESIZE);
}

// The mouse's virtual screen: eight pixels a cell each way.
uint16_t mouse_max(int cells) { return static_cast<uint16_t>(std::max(cells, 1) * MOUSE_CELL_PIXELS - 1); }

int screen_rows() {
    int rows = bda_byte(BDA_ROWS) + 1;
    return std::min(rows, cells_from(active_page()) / screen_cols());
}

int keys_waiting() { return (pc.keytail - pc.keyhead + PC_KEYBUF) % PC_KEYBUF; }

void push_key(uint16_t word, char32_t ch) {
    // Ins toggles the Insert state the way the BIOS does when it stores the key.
    if (word == KEY_INSERT) set_bda_byte(BDA_SHIFT, bda_byte(BDA_SHIFT) ^ SHIFT_INSERT);
    int next = (pc.keytail + 1) % PC_KEYBUF;
    if (next == pc.keyhead) return;  // full: pull_input never lets it come to this
    pc.keybuf[pc.keytail] = word;
    pc.keychars[pc.keytail] = ch;
    pc.keytail = next;
}

// Takes what the device has, as far as the program has room for it: a key
// waits while the keyboard buffer is full, a mouse report while keys typed
// before it are still in the buffer, anything after a new display size
// until the screen has taken it, so nothing typed or pasted is lost and
// everything reaches the program in the order it came. What waits stays in
// the device (one item here, taken before it was seen). Returns whether
// anything arrived. Runs on the main flow only, so the mouse handler never
// interrupts a queue update.
bool pull_input() {
    if (!pc.device) return false;
    bool any = false;
    for (;;) {
        if (paste.waiting) break;  // nothing overtakes a paste
        InputItem& in = pc.nextinput;
        if (in.kind == 0) {
            if (pc.device->take_input(&in, 1, bda_byte(BDA_SHIFT)) == 0) break;
            any = true;
        }
        // What comes after a new size waits until the program has taken it.
        if (in.kind != INPUT_RESIZE && pc_fit_waiting()) break;
        if (in.kind == INPUT_KEY) {
            if (keys_waiting() == PC_KEYBUF - 1) break;
            push_key(in.key, in.ch);
        } else if (in.kind == INPUT_RESIZE) {
            pc.disprows = static_cast<int16_t>(in.y);
            pc.dispcols = static_cast<int16_t>(in.x);
        } else if (in.kind == INPUT_PASTE) {
            // After the keys typed before it, one at a time.
            if (keys_waiting() > 0 || paste.waiting) break;
            paste.text = pc.device->take_paste();
            paste.lacked = in.cond != 0;
            paste.waiting = true;
        } else if (in.kind == INPUT_MOUSE && pc.mousedriver) {
            if (keys_waiting() > 0) break;
            pc.mousex = std::min(in.x, mouse_max(screen_cols()));
            pc.mousey = std::min(in.y, mouse_max(bda_byte(BDA_ROWS) + 1));
            // The high byte is a wheel's notches, not a button state.
            pc.mousebuttons = in.buttons & 0x00FF;
            uint16_t cond = in.cond & pc.mousemask;
            if (pc.mousehandler && cond) pc.mousehandler(cond, in.buttons, pc.mousex, pc.mousey);
        }
        in.kind = 0;
    }
    if (gone_handler && pc.device->gone()) gone_handler();
    return any;
}

bool ending = false;  // the process is ending for a lost terminal

// As a hang-up would end it, but through exit, so the program's files are
// flushed and the terminal's modes come back (no byte is written to a
// terminal that is gone, so nothing here can block on it). An exit handler
// that waits again ends at once.
[[noreturn]] void end_gone() {
    if (ending) std::_Exit(PC_GONE_STATUS);
    ending = true;
    if (pc.device && pc.entered) {
        pc.device->leave();
        pc.entered = false;
    }
    std::exit(PC_GONE_STATUS);
}

int64_t tick_time(uint64_t tick) {
    return pc.clockorigin + (static_cast<int64_t>(tick) - pc.tickorigin) * PC_TICK_MS;
}

// The PC's count moves to ticks: the BIOS count in the data area with it,
// and the midnight flag set when that passed a midnight (several midnights
// between two looks set it once, as on a PC whose clock interrupt was held
// off that long).
void set_ticks(uint64_t ticks, bool poweron) {
    if (poweron || ticks - pc.daystart >= PC_DAY_TICKS) {
        pc.daystart = ticks / PC_DAY_TICKS * PC_DAY_TICKS;
        if (!poweron) set_bda_byte(BDA_MIDNIGHT, 1);
    }
    pc.ticks = ticks;
    auto count = static_cast<uint32_t>(ticks - pc.daystart);
    set_bda_word(BDA_TICKS, static_cast<uint16_t>(count));
    set_bda_word(BDA_TICKS + 2, static_cast<uint16_t>(count >> 16));
}

// The origin is put back to the last tick boundary before power-on, so the
// count steps when the time of day crosses a multiple of 55 ms, as on the PC.
void set_clock_origin(Device* device) {
    int64_t tod = std::max<int64_t>(device->time_of_day_ms(), 0);
    pc.clockorigin = device->clock_ms() - tod % PC_TICK_MS;
    pc.tickorigin = static_cast<uint32_t>(tod / PC_TICK_MS);
    set_ticks(pc.tickorigin, true);
}

void blank(uint8_t* mem, int cells, uint8_t attr) {
    for (int i = 0; i < cells; ++i) {
        mem[2 * i] = ' ';
        mem[2 * i + 1] = attr;
    }
    pc_written(mem, 2 * static_cast<size_t>(std::max(cells, 0)));
}

// The page the device was last shown and its rows written since. Kept
// outside the PC's own state: marking a row is no change of the machine.
struct Shown {
    const uint8_t* page = nullptr;  // null: nothing shown yet, every row counts as written
    size_t bytes = 0, rowbytes = 0;
    uint64_t written = ~uint64_t{0};
};
Shown shown;

}  // namespace

void pc_written(const uint8_t* p, size_t bytes) {
    if (cell_tables.any && bytes > 0) {
        // Whole cells: a write that begins at an attribute belongs to its character's cell.
        size_t odd = static_cast<size_t>(reinterpret_cast<uintptr_t>(p) & 1u);
        cells_clear(const_cast<uint8_t*>(p - odd), static_cast<int32_t>((bytes + odd + 1) / 2));
    }
    pc_rows_written(p, bytes);
}

void pc_rows_written(const uint8_t* p, size_t bytes) {
    if (!shown.page || bytes == 0) return;
    auto from = reinterpret_cast<uintptr_t>(p), first = reinterpret_cast<uintptr_t>(shown.page);
    if (from + bytes <= first || from >= first + shown.bytes) return;
    size_t r0 = from > first ? (from - first) / shown.rowbytes : 0;
    size_t r1 = (std::min(from + bytes, first + shown.bytes) - first - 1) / shown.rowbytes;
    if (r0 >= 64) return;  // rows from 64 on always count as written
    uint64_t upto = r1 >= 63 ? ~uint64_t{0} : (uint64_t{1} << (r1 + 1)) - 1;
    shown.written |= upto & ~((uint64_t{1} << r0) - 1);
}

int keys_buffered() { return keys_waiting(); }

void pc_set_gone_handler(GoneHandler handler) { gone_handler = handler; }

bool pc_gone_wait() {
    if (!pc.device || !pc.device->gone()) return false;
    if (++pc.gonewaits > PC_GONE_WAITS) end_gone();
    return true;
}

void pc_reset(bool mono) {
    shown = Shown{};
    cells_drop(SEG_COLOUR);
    cells_drop(SEG_MONO);
    Device* device = pc.device;
    std::memset(&pc, 0, sizeof pc);
    pc.device = device;
    pc.need = ScreenImage{}.need;
    paste = Paste{};
    set_bda_word(BDA_COLUMNS, PC_COLS);
    set_bda_word(BDA_PAGESIZE, PC_PAGESIZE);
    set_bda_word(BDA_PAGESTART, 0);
    set_bda_word(BDA_CURSHAPE, (CHAR_HEIGHT - 2) << 8 | (CHAR_HEIGHT - 1));
    set_bda_byte(BDA_PAGE, 0);
    set_bda_word(BDA_CRTC, mono ? CRTC_MONO : CRTC_COLOUR);
    set_bda_byte(BDA_MODECTL, MODECTL_TEXT80);
    set_bda_byte(BDA_ROWS, PC_ROWS - 1);
    set_bda_word(BDA_CHARHEIGHT, CHAR_HEIGHT);
    blank(pc.colourmem.data(), PC_PAGES * PC_PAGESIZE / 2, 0x07);
    blank(pc.monomem.data(), PC_PAGESIZE / 2, 0x07);
    pc.port3b8 = MODECTL_TEXT80;
    pc.blink = true;
    pc.mousehide = 1;
    pc.mousex = 320;
    pc.mousey = 96;
    if (device) {
        set_clock_origin(device);
        pc.mousedriver = device->mouse_available();
    }
    bios_ticks();
}

void pc_attach(Device* device) {
    if (pc.device && pc.entered) pc.device->leave();
    pc.entered = false;
    pc.device = device;
    pc.gonewaits = 0;
    if (device) {
        set_clock_origin(device);
        pc.mousedriver = device->mouse_available();
    }
}

Device* pc_device() { return pc.device; }

uint8_t bda_byte(uint16_t offset) { return offset < pc.bda.size() ? pc.bda[offset] : 0; }

uint16_t bda_word(uint16_t offset) {
    if (offset + 1u >= pc.bda.size()) return 0;
    return static_cast<uint16_t>(pc.bda[offset] | pc.bda[offset + 1] << 8);
}

void set_bda_byte(uint16_t offset, uint8_t value) {
    if (offset < pc.bda.size()) pc.bda[offset] = value;
}

void set_bda_word(uint16_t offset, uint16_t value) {
    if (offset + 1u >= pc.bda.size()) return;
    pc.bda[offset] = static_cast<uint8_t>(value);
    pc.bda[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void bios_set_mode(uint8_t mode) {
    // The text modes: 40 x 25 (0, 1), 80 x 25 (2, 3 in colour, 7 on the
    // monochrome adapter). Setting one clears the screen and page 0 becomes active.
    bool known = is_mono() ? mode == 7 : mode <= 3;
    if (!known) return;
    bios_set_page(0);
    if (!is_mono()) bios_set_text_size(PC_ROWS, mode <= 1 ? PC_COLS / 2 : PC_COLS);
    blank(active_page(), screen_rows() * screen_cols(), 0x07);
    for (int p = 0; p < PC_PAGES; ++p) bios_set_cursor_pos(static_cast<uint8_t>(p), 0, 0);
}

void bios_set_cursor_shape(uint8_t start, uint8_t end) {
    set_bda_word(BDA_CURSHAPE, static_cast<uint16_t>(start << 8 | end));
}

void bios_set_cursor_pos(uint8_t page, uint8_t row, uint8_t col) {
    if (page >= PC_PAGES) return;
    set_bda_byte(BDA_CURSORS + 2 * page, col);
    set_bda_byte(BDA_CURSORS + 2 * page + 1, row);
}

void bios_get_cursor(uint8_t page, uint8_t* row, uint8_t* col) {
    if (page >= PC_PAGES) page = 0;
    if (col) *col = bda_byte(BDA_CURSORS + 2 * page);
    if (row) *row = bda_byte(BDA_CURSORS + 2 * page + 1);
}

void bios_set_page(uint8_t page) {
    // A monochrome adapter has one page and ignores the request.
    if (is_mono() || page >= pc_pages()) return;
    set_bda_byte(BDA_PAGE, page);
    set_bda_word(BDA_PAGESTART, static_cast<uint16_t>(page * bda_word(BDA_PAGESIZE)));
    if (!pc.device) return;
    if (page != 0 && !pc.entered) {
        pc.entered = pc.device->enter();
    } else if (page == 0 && pc.entered) {
        pc.device->leave();
        pc.entered = false;
    }
}

static void scroll(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                   uint8_t right) {
    int rows = screen_rows(), cols = screen_cols();
    int b = std::min<int>(bottom, rows - 1), r = std::min<int>(right, cols - 1);
    if (top > b || left > r) return;
    int height = b - top + 1, width = r - left + 1;
    uint8_t* mem = active_page();
    int n = (lines == 0 || lines >= height) ? height : lines;
    auto cell = [&](int row, int col) { return mem + 2 * (row * cols + col); };
    // A double-width character across the rectangle's side cannot move with half of it.
    if (cell_tables.any)
        for (int row = top; row <= b; ++row) cells_cut_edges(cell(row, left), cell(row, r));
    if (n < height) {
        if (up) {
            for (int row = top; row + n <= b; ++row) cells_move(cell(row, left), cell(row + n, left), 2 * width);
        } else {
            for (int row = b; row - n >= top; --row) cells_move(cell(row, left), cell(row - n, left), 2 * width);
        }
    }
    int first = up ? b - n + 1 : top;
    for (int row = first; row < first + n; ++row) blank(cell(row, left), width, attr);
    pc_rows_written(cell(top, left), static_cast<size_t>(cell(b, r + 1) - cell(top, left)));
}

void bios_scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
    scroll(true, lines, attr, top, left, bottom, right);
}

void bios_scroll_down(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
    scroll(false, lines, attr, top, left, bottom, right);
}

void bios_write_at_cursor(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count) {
    uint8_t* mem = page_memory(page);
    if (!mem) return;
    uint8_t row, col;
    bios_get_cursor(page, &row, &col);
    int cells = std::min(screen_rows() * screen_cols(), cells_from(mem));
    int first = row * screen_cols() + col, i = first;
    for (; count > 0 && i < cells; ++i, --count) {
        mem[2 * i] = ch;
        mem[2 * i + 1] = attr;
    }
    if (i > first) pc_written(mem + 2 * first, 2 * static_cast<size_t>(i - first));
}

void bios_set_blinking(uint8_t bright) {
    // The colour-only service: a monochrome adapter needs its port written instead.
    if (is_mono()) return;
    pc.blink = bright == 0;
    uint8_t m = bda_byte(BDA_MODECTL);
    set_bda_byte(BDA_MODECTL, pc.blink ? (m | MODECTL_BLINK) : (m & ~MODECTL_BLINK));
}

bool bios_key_waiting() {
    pc_show();
    pull_input();
    return keys_waiting() > 0;
}

uint16_t bios_read_key() { return pc_read_key(nullptr); }

uint16_t pc_read_key(char32_t* ch) {
    if (ch) *ch = 0;
    for (;;) {
        if (bios_key_waiting()) {
            uint16_t word = pc.keybuf[pc.keyhead];
            if (ch) *ch = pc.keychars[pc.keyhead];
            pc.keyhead = (pc.keyhead + 1) % PC_KEYBUF;
            return word;
        }
        // No key will ever come from a device that is gone (its owner heard of it).
        if (!pc.device || pc_gone_wait()) return 0;
        pc.device->wait(pc.device->clock_ms() + FOREVER_MS);
    }
}

bool pc_paste_waiting() {
    pull_input();
    return paste.waiting && keys_waiting() == 0;
}

bool pc_take_paste() {
    if (!paste.waiting) return false;
    paste.waiting = false;
    paste.taken = std::move(paste.text);
    paste.text = PasteText{};
    return paste.lacked;
}

const char* pc_pasted_text() { return paste.taken.text.c_str(); }

const char* pc_pasted_text_utf8(bool* lacked) {
    if (lacked) *lacked = paste.taken.utf8lacked;
    return paste.taken.utf8.c_str();
}

uint64_t pc_ticks() {
    if (!pc.device) return pc.ticks;
    int64_t elapsed = pc.device->clock_ms() - pc.clockorigin;
    uint64_t ticks = pc.tickorigin + (elapsed > 0 ? static_cast<uint64_t>(elapsed) / PC_TICK_MS : 0);
    if (ticks != pc.ticks) set_ticks(ticks, false);
    return ticks;
}

uint32_t bios_ticks() {
    pc_ticks();
    return static_cast<uint32_t>(bda_word(BDA_TICKS)) | static_cast<uint32_t>(bda_word(BDA_TICKS + 2)) << 16;
}

uint32_t bios_read_clock(bool* midnight) {
    uint32_t count = bios_ticks();
    if (midnight) *midnight = bda_byte(BDA_MIDNIGHT) != 0;
    set_bda_byte(BDA_MIDNIGHT, 0);
    return count;
}

void pc_wait_until_tick(uint64_t tick) {
    if (!pc.device) return;
    pc_show();
    if (pull_input() || keys_waiting() > 0 || paste.waiting) return;
    if (pc_gone_wait()) return;
    int64_t deadline = tick_time(tick);
    if (pc.device->clock_ms() >= deadline) return;
    pc.device->wait(deadline);
    pull_input();
    pc_ticks();
}

uint16_t int33_reset() {
    if (!pc.mousedriver) return 0;
    pc.mousehandler = nullptr;
    pc.mousemask = 0;
    pc.mousehide = 1;
    pc.mousebuttons = 0;
    pc.mousex = 320;
    pc.mousey = 96;
    if (pc.device) pc.device->mouse_enable(false);
    return 0xFFFF;
}

void int33_show() {
    if (pc.mousedriver && pc.mousehide > 0) --pc.mousehide;
}

void int33_hide() {
    if (pc.mousedriver) ++pc.mousehide;
}

void int33_state(uint16_t* buttons, uint16_t* x, uint16_t* y) {
    if (buttons) *buttons = pc.mousedriver ? pc.mousebuttons : 0;
    if (x) *x = pc.mousedriver ? pc.mousex : 0;
    if (y) *y = pc.mousedriver ? pc.mousey : 0;
}

void int33_move(uint16_t x, uint16_t y) {
    if (!pc.mousedriver) return;
    pc.mousex = std::min(x, mouse_max(screen_cols()));
    pc.mousey = std::min(y, mouse_max(bda_byte(BDA_ROWS) + 1));
}

void int33_set_handler(uint16_t mask, MouseDriverHandler handler) {
    if (!pc.mousedriver) return;
    pc.mousemask = mask;
    pc.mousehandler = handler;
    if (pc.device) pc.device->mouse_enable(handler != nullptr && mask != 0);
}

void pc_outb(uint16_t port, uint8_t value) {
    if (port != PORT_MONO_MODECTL) return;
    pc.port3b8 = value;
    if (is_mono()) pc.blink = (value & MODECTL_BLINK) != 0;
}

void pc_beep() {
    if (pc.device) pc.device->beep();
}

void pc_show() {
    if (!pc.device) return;
    // The colour adapter shows the program's screen once it left the user's
    // page; a monochrome one has only the user's page and shows it at once.
    if (!pc.entered) {
        if (!is_mono()) return;
        pc.entered = pc.device->enter();
        if (!pc.entered) return;
    }
    uint8_t page = is_mono() ? 0 : bda_byte(BDA_PAGE);
    ScreenImage image{};
    image.cells = active_page();
    image.texts = cell_entry(image.cells);
    image.rows = static_cast<int16_t>(screen_rows());
    image.cols = static_cast<int16_t>(screen_cols());
    uint8_t row, col;
    bios_get_cursor(page, &row, &col);
    image.currow = row;
    image.curcol = col;
    uint16_t shape = bda_word(BDA_CURSHAPE);
    image.curstart = static_cast<uint8_t>(shape >> 8);
    image.curend = static_cast<uint8_t>(shape);
    image.charheight = static_cast<uint8_t>(bda_word(BDA_CHARHEIGHT));
    image.blink = pc.blink;
    image.need = pc.need;
    image.follows = pc.fit && !is_mono();
    image.resizing = pc_fit_waiting();
    image.pending = keys_waiting() > 0 || paste.waiting || pc.nextinput.kind != 0;
    size_t bytes = static_cast<size_t>(image.rows) * static_cast<size_t>(image.cols) * 2;
    if (shown.page != image.cells || shown.bytes != bytes || shown.rowbytes != 2 * static_cast<size_t>(image.cols))
        shown.written = ~uint64_t{0};
    shown.page = image.cells;
    shown.bytes = bytes;
    shown.rowbytes = 2 * static_cast<size_t>(image.cols);
    image.written = shown.written;
    shown.written = 0;
    pc.device->show(image);
}

}  // namespace velm
