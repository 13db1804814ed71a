// The memory device with frames encoded for the terminal as the terminal
// device encodes them for xterm-256color; the bytes are counted and dropped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "screen/memory_device.h"
#include "screen/term_output.h"

struct EncodingDevice : velm::MemoryDevice {
    explicit EncodingDevice(int64_t tod) : MemoryDevice(tod) {
        enc.colours256 = true;
        enc.erase = true;
        enc.swaps = true;
    }
    velm::TermOutput enc;
    std::string frame;
    size_t bytes = 0;
    void encode(const velm::ScreenImage& image) {
        velm::TermView view;
        int nr, nc;
        if (!velm::term_view_of(image, 25, 80, &view, &nr, &nc)) return;
        frame.clear();
        velm::term_output_encode(enc, image, view, frame);
        bytes += frame.size();
    }
    void show(const velm::ScreenImage& image) override { encode(image); }
};
