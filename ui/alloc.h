// Heap memory of the window system: windows, text buffers, save-unders and
// the event queue all come from here, so a test can make the n-th
// allocation fail and watch the failure paths.
#pragma once
#include <cstddef>
#include <cstdint>

namespace velm {

// Allocations that still succeed before every further one fails; -1 (the
// default) never fails. Tests only.
extern int32_t& ui_alloc_budget;
// Allocations not yet freed, for leak checks in tests.
extern int32_t& ui_alloc_live;

// Zero-filled memory, or null when out of memory (or out of budget).
void* ui_alloc(size_t size);
void ui_free(void* p);

}  // namespace velm
