// Micro-benchmarks: the output encoder showing a full-screen change and a
// one-cell change, and the input decoder over typical terminal input.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "screen/term_input.h"
#include "screen/term_output.h"

using namespace velm;

namespace {

// Each benchmark builds its data before the timed loop and reuses one output buffer inside it, so
// that preparation is not measured. The two encoder benchmarks keep one TermOutput for the whole
// run and encode a first page before timing, so the loop measures changes to a screen already
// shown. The decoder benchmark instead starts each pass with a new TermInput over the same bytes.
constexpr int ROWS = 25, COLS = 80;

std::vector<uint8_t> random_page(uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> p(ROWS * COLS * 2);
    for (size_t i = 0; i < p.size(); i += 2) {
        p[i] = static_cast<uint8_t>(rng());
        // The largest value is 7 * 16 + 15 = 127, so the top bit of the attribute byte stays
        // clear.
        p[i + 1] = static_cast<uint8_t>(rng() % 8 * 16 + rng() % 16);  // a game-like mix of colours
    }
    return p;
}

// The image borrows the vector's storage, so the vector must outlive it and must not be resized
// while the image is in use.
ScreenImage image_of(const std::vector<uint8_t>& cells) {
    ScreenImage im{};
    im.cells = cells.data();
    im.rows = ROWS;
    im.cols = COLS;
    im.currow = ROWS;  // hidden
    im.curstart = 14;
    im.curend = 15;
    im.charheight = 16;
    im.blink = false;
    return im;
}

void full_screen_change(benchmark::State& state) {
    std::array<std::vector<uint8_t>, 2> pages = {random_page(1), random_page(2)};
    TermOutput t;
    std::string out;
    term_output_encode(t, image_of(pages[0]), out);
    size_t i = 0, bytes = 0;
    for (auto _ : state) {
        out.clear();
        // The increment comes first because pages[0] was encoded before the loop: the passes show
        // page 1, 0, 1 and so on, each differing from the one before.
        term_output_encode(t, image_of(pages[++i % 2]), out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(full_screen_change);

void one_cell_change(benchmark::State& state) {
    std::vector<uint8_t> page = random_page(3);
    TermOutput t;
    std::string out;
    term_output_encode(t, image_of(page), out);
    size_t i = 0, bytes = 0;
    for (auto _ : state) {
        // 37 shares no factor with 2000, so all cells are visited before one repeats: 0, 37, 74,
        // up to 1998, then 35.
        size_t cell = (i++ * 37) % (ROWS * COLS);
        // Flipping the low bit of the character byte always makes a real change and leaves the
        // colour byte alone.
        page[2 * cell] ^= 1;
        out.clear();
        term_output_encode(t, image_of(page), out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(one_cell_change);

void decode_input(benchmark::State& state) {
    std::string in;
    for (int i = 0; i < 50; ++i) {
        in += "adsx jkl,";
        in += "\x1b[A\x1b[D\x1bOB\x1b[1;5C\x1b[3~\x1bOP";
        in += "\x1b[<0;" + std::to_string(10 + i % 60) + ";" + std::to_string(1 + i % 25) + "M";
        in += "\x1b[<32;" + std::to_string(11 + i % 60) + ";6M\x1b[<0;11;6m";
        in += "\xc3\xa9\xe2\x94\x80";
    }
    std::vector<InputItem> out;
    out.reserve(in.size());
    for (auto _ : state) {
        TermInput dec{};
        out.clear();
        term_input_feed(dec, reinterpret_cast<const uint8_t*>(in.data()), in.size(), 0x20, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    // Every pass decodes the same input, so the count left by the last one stands for all.
    state.counters["items"] = static_cast<double>(out.size());
}
BENCHMARK(decode_input);

}  // namespace
