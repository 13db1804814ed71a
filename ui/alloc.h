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

struct Window;
// A window record, zero-filled, counted and budgeted as ui_alloc's are. A
// freed one is marked WINDOW_FREED and kept aside (under AddressSanitizer
// all of it but the mark is poisoned), and given out again only after
// WINDOW_SLOTS_KEPT others freed since: a call handed a closed window reads
// its mark, never freed memory. The records are never given back.
constexpr int32_t WINDOW_SLOTS_KEPT = 32;
Window* ui_alloc_window();
void ui_free_window(Window* w);

}  // namespace velm
