// A fresh emulated PC with a memory device attached, for one test.
#pragma once
#include "screen/memory_device.h"
#include "screen/pc.h"
#include "screen/video.h"
#include "ui/window.h"

using namespace velm;

struct TestMachine {
    MemoryDevice dev;
    explicit TestMachine(bool mono = false, int64_t timeofday = 0) : dev(timeofday) {
        pc_attach(&dev);
        pc_reset(mono);
        video_reset();
        focus_cache = nullptr;
        capture = nullptr;
        timer_last = 0;
    }
    ~TestMachine() { pc_attach(nullptr); }
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;
};
