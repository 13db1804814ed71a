// The drawing primitives and the text layout with any coordinates, counts,
// styles and texts, on any adapter geometry.
//
// The input first picks the adapter (colour or monochrome), the display page
// and the rows and columns in the BIOS data area, as the window system's
// start-up would find them; then it is a script of drawing calls. Every
// byte of video memory and of the rest of the emulated PC is filled with a
// pattern first; after each call everything outside the screen buffer
// (video_buffer, video_cells() cells) must be byte for byte as it was: the
// other pages, the rest of the page past the screen, the other adapter's
// memory and every other field of the PC, the mouse hide count included
// (hides and shows must pair up). Reads and writes outside the PC and the
// caller's save buffers are AddressSanitizer's to catch.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/finding.h"
#include "screen/draw.h"
#include "screen/memory_device.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "ui/window.h"

using namespace velm;

namespace {

std::vector<uint8_t>& before() {
    static std::vector<uint8_t> b(sizeof(Pc));
    return b;
}

void snapshot() { std::memcpy(before().data(), &pc, sizeof(Pc)); }

void check_outside_screen(const char* call) {
    const uint8_t* now = reinterpret_cast<const uint8_t*>(&pc);
    size_t first = video_buffer ? static_cast<size_t>(video_buffer - now) : sizeof(Pc);
    size_t last = video_buffer ? first + 2 * static_cast<size_t>(video_cells()) : sizeof(Pc);
    if (std::memcmp(now, before().data(), first) == 0 &&
        std::memcmp(now + last, before().data() + last, sizeof(Pc) - last) == 0)
        return;
    for (size_t i = 0; i < sizeof(Pc); ++i) {
        if ((i >= first && i < last) || now[i] == before()[i]) continue;
        const uint8_t* p = now + i;
        const uint8_t* colour = pc.colourmem.data();
        const uint8_t* mono = pc.monomem.data();
        if (p >= colour && p < colour + pc.colourmem.size())
            finding("%s wrote colour memory at offset %td (page %td), outside the screen buffer (%td + %d cells)",
                    call, p - colour, (p - colour) / PC_PAGESIZE, video_buffer ? video_buffer - colour : -1,
                    video_cells());
        if (p >= mono && p < mono + pc.monomem.size())
            finding("%s wrote monochrome memory at offset %td, outside the screen buffer", call, p - mono);
        finding("%s changed byte %zu of the emulated PC outside video memory (mouse hide count %d)", call, i,
                pc.mousehide);
    }
}

// A rectangle whose corners may lie anywhere, mostly near the screen.
Rect any_rect(FuzzedDataProvider& fdp) {
    auto coord = [&fdp]() -> int16_t {
        if (fdp.ConsumeBool()) return fdp.ConsumeIntegral<int16_t>();
        return fdp.ConsumeIntegralInRange<int16_t>(-3, 83);
    };
    Rect r;
    r.top = coord();
    r.left = coord();
    r.bottom = coord();
    r.right = coord();
    return r;
}

int16_t any_count(FuzzedDataProvider& fdp) {
    if (fdp.ConsumeBool()) return fdp.ConsumeIntegral<int16_t>();
    return fdp.ConsumeIntegralInRange<int16_t>(-2, 200);
}

std::string describe(const Rect& r) {
    return "{" + std::to_string(r.top) + ", " + std::to_string(r.left) + ", " + std::to_string(r.bottom) + ", " +
           std::to_string(r.right) + "}";
}

// Cells a caller must provide for a saved rectangle: none when an edge is
// before its opposite one.
size_t rect_cells(const Rect& r) {
    int64_t h = static_cast<int64_t>(r.bottom) - r.top + 1, w = static_cast<int64_t>(r.right) - r.left + 1;
    return h > 0 && w > 0 ? static_cast<size_t>(h * w) : 0;
}

MemoryDevice& device() {
    static MemoryDevice dev;
    return dev;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    bool mono = fdp.ConsumeBool();
    pc_attach(&device());
    velm_reset(mono);
    uint8_t page = fdp.ConsumeIntegralInRange<uint8_t>(0, PC_PAGES - 1);
    uint8_t rowsbyte = fdp.ConsumeBool() ? fdp.ConsumeIntegral<uint8_t>() : 24;
    uint16_t cols = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<uint16_t>(0, 0x7FFF) : 80;
    int16_t mouse = fdp.ConsumeBool() ? 1 : 0;
    set_bda_byte(BDA_ROWS, rowsbyte);
    set_bda_word(BDA_COLUMNS, cols);
    set_video_page(page);  // the BIOS ignores it on a monochrome adapter
    VideoState vs;
    get_video_state(&vs);
    set_screen(&vs, mouse);
    if (mono) video_page = 0;
    for (size_t i = 0; i < pc.colourmem.size(); ++i) pc.colourmem[i] = static_cast<uint8_t>(i * 7 + 13);
    for (size_t i = 0; i < pc.monomem.size(); ++i) pc.monomem[i] = static_cast<uint8_t>(i * 11 + 5);

    std::string& ctx = finding_context();
    ctx = std::string(mono ? "monochrome" : "colour") + ", page " + std::to_string(page) + ", " +
          std::to_string(rowsbyte + 1) + " rows of " + std::to_string(cols) + " columns, mouse " +
          std::to_string(mouse) + "; last call: ";
    size_t prefix = ctx.size();

    for (int calls = 0; calls < 24 && fdp.remaining_bytes() > 0; ++calls) {
        uint8_t op = fdp.ConsumeIntegralInRange<uint8_t>(0, 15);
        int16_t attr = fdp.ConsumeIntegral<int16_t>();
        ctx.resize(prefix);
        snapshot();
        const char* call = "?";
        switch (op) {
        case 0: {
            Rect r = any_rect(fdp);
            int16_t lines = fdp.ConsumeIntegral<int16_t>();
            call = "fill_rect";
            ctx += "fill_rect(" + std::to_string(lines) + ", " + describe(r) + ")";
            context_ready();
            fill_rect(lines, attr, r);
            break;
        }
        case 1: {
            Rect r = any_rect(fdp);
            int16_t lines = fdp.ConsumeIntegral<int16_t>();
            call = "scroll_rect_down";
            ctx += "scroll_rect_down(" + std::to_string(lines) + ", " + describe(r) + ")";
            context_ready();
            scroll_rect_down(lines, attr, r.top, r.left, r.bottom, r.right);
            break;
        }
        case 2: {
            uint8_t row = fdp.ConsumeIntegral<uint8_t>(), col = fdp.ConsumeIntegral<uint8_t>();
            int16_t count = any_count(fdp);
            bios_set_cursor_pos(static_cast<uint8_t>(video_page), row, col);
            snapshot();
            call = "write_at_cursor";
            ctx += "write_at_cursor at " + std::to_string(row) + "," + std::to_string(col) + " count " +
                   std::to_string(count);
            context_ready();
            write_at_cursor(static_cast<int16_t>(fdp.ConsumeIntegral<uint8_t>()), attr, count);
            break;
        }
        case 3:
        case 4:
        case 5:
        case 6: {
            Rect r = any_rect(fdp);
            int16_t count = any_count(fdp);
            int16_t ch = fdp.ConsumeIntegral<int16_t>();
            ctx += "op " + std::to_string(op) + " at " + std::to_string(r.top) + "," + std::to_string(r.left) +
                   " count " + std::to_string(count);
            context_ready();
            if (op == 3) call = "put_chars", put_chars(r.top, r.left, ch, count);
            if (op == 4) call = "put_attrs", put_attrs(r.top, r.left, attr, count);
            if (op == 5) call = "put_cells", put_cells(r.top, r.left, ch, attr, count);
            if (op == 6) call = "invert_cells", invert_cells(r.top, r.left, count);
            break;
        }
        case 7: {
            Rect r = any_rect(fdp);
            int16_t count = fdp.ConsumeBool() ? -1 : any_count(fdp);
            int16_t hot = fdp.ConsumeIntegral<int16_t>();
            std::string text = fdp.ConsumeRandomLengthString(300);
            call = "put_text";
            ctx += "put_text at " + std::to_string(r.top) + "," + std::to_string(r.left) + " count " +
                   std::to_string(count) + " text " + quoted(text.data(), text.size());
            context_ready();
            put_text(r.top, r.left, text.c_str(), count, attr, hot);
            break;
        }
        case 8: {
            Rect r = any_rect(fdp);
            size_t cells = rect_cells(r);
            if (cells > (1u << 16)) break;  // a caller's buffer of that size is not a screen area
            call = "save_rect/restore_rect";
            ctx += "save_rect/restore_rect " + describe(r);
            context_ready();
            uint8_t* exact = new uint8_t[2 * cells];  // exactly the cells, so any overrun is caught
            save_rect(r, exact);
            FUZZ_CHECK(std::memcmp(reinterpret_cast<const uint8_t*>(&pc), before().data(), sizeof(Pc)) == 0,
                       "save_rect changed the emulated PC");
            for (size_t i = 0; i < 2 * cells; ++i) exact[i] = static_cast<uint8_t>(exact[i] ^ 0x5A);
            restore_rect(r, exact);
            delete[] exact;
            break;
        }
        case 9: {
            Rect r = any_rect(fdp);
            call = "invert_frame";
            ctx += "invert_frame " + describe(r);
            context_ready();
            invert_frame(r);
            break;
        }
        case 10:
        case 11: {
            Rect r = any_rect(fdp);
            int16_t style = fdp.ConsumeBool() ? fdp.ConsumeIntegral<int16_t>() : fdp.ConsumeIntegralInRange<int16_t>(0, 5);
            int16_t flags = fdp.ConsumeIntegral<int16_t>();
            call = "draw_frame";
            ctx += "draw_frame " + describe(r) + " style " + std::to_string(style) + " flags " + std::to_string(flags);
            context_ready();
            draw_frame(r, attr, style, flags);
            break;
        }
        case 12:
        case 13: {
            Rect r = any_rect(fdp);
            int16_t hot = fdp.ConsumeBool() ? 0 : fdp.ConsumeIntegral<int16_t>();
            std::string text = fdp.ConsumeRandomLengthString(400);
            call = "draw_centered_text";
            ctx += "draw_centered_text " + describe(r) + " hot " + std::to_string(hot) + " text " +
                   quoted(text.data(), text.size());
            context_ready();
            draw_centered_text(text.c_str(), r, attr, hot);
            break;
        }
        default: {
            Rect r = any_rect(fdp);
            int16_t hot = fdp.ConsumeBool() ? 0 : fdp.ConsumeIntegral<int16_t>();
            int16_t left = fdp.ConsumeIntegral<int16_t>();
            std::string text = fdp.ConsumeRandomLengthString(400);
            call = "draw_wrapped_text";
            ctx += "draw_wrapped_text " + describe(r) + " left " + std::to_string(left) + " hot " +
                   std::to_string(hot) + " text " + quoted(text.data(), text.size());
            context_ready();
            draw_wrapped_text(text.c_str(), r, attr, left, hot);
            int16_t w = text_width(text.c_str());
            FUZZ_CHECK(w >= 0 && static_cast<size_t>(w) <= text.size(), "text_width %d of %zu bytes", w,
                       text.size());
            break;
        }
        }
        check_outside_screen(call);
    }
    pc_attach(nullptr);
    return 0;
}
