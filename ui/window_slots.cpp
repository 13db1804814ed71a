// The memory of window records: slots that stay mapped once freed, so that
// the freed mark of a closed window can be read at any time (is_window).
//
// Freed slots wait in order of freeing and are taken again oldest first,
// and only while more than WINDOW_SLOTS_KEPT wait: a pointer to a window
// just closed keeps reading as closed through the next many creations.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "ui/alloc.h"
#include "ui/window.h"

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace velm {

namespace {

struct Slot {
    Slot* link;     // the slot freed next after this one
    Window window;
};

// The mark stays readable in a poisoned record: it and the padding after it
// fill one 8-byte granule of the sanitizer's shadow, the last of the record.
constexpr size_t MARK_AT = offsetof(Window, freed);
constexpr size_t MARK_GRANULE = 8;
static_assert(MARK_AT % MARK_GRANULE == 0 && sizeof(Window) == MARK_AT + MARK_GRANULE,
              "the freed mark is the record's last granule");
static_assert(offsetof(Slot, window) % MARK_GRANULE == 0, "records start on a granule");

Slot* oldest = nullptr;  // freed slots, oldest first
Slot* newest = nullptr;
int32_t waiting = 0;

Slot* slot_of(Window* w) { return reinterpret_cast<Slot*>(reinterpret_cast<char*>(w) - offsetof(Slot, window)); }

}  // namespace

Window* ui_alloc_window() {
    UiLasting& l = ui.lasting;
    if (l.allocbudget == 0) return nullptr;
    Slot* s = nullptr;
    if (waiting > WINDOW_SLOTS_KEPT) {
        s = oldest;
        oldest = s->link;
        if (!oldest) newest = nullptr;
        --waiting;
        ASAN_UNPOISON_MEMORY_REGION(&s->window, sizeof(Window));
        std::memset(static_cast<void*>(&s->window), 0, sizeof(Window));
        s->link = nullptr;
    } else {
        s = static_cast<Slot*>(std::calloc(1, sizeof(Slot)));
        if (!s) return nullptr;
    }
    if (l.allocbudget > 0) --l.allocbudget;
    ++l.alloclive;
    return &s->window;
}

void ui_free_window(Window* w) {
    if (!is_window(w)) return;
    --ui.lasting.alloclive;
    w->freed = WINDOW_FREED;
    ASAN_POISON_MEMORY_REGION(w, MARK_AT);
    Slot* s = slot_of(w);
    s->link = nullptr;
    if (newest)
        newest->link = s;
    else
        oldest = s;
    newest = s;
    ++waiting;
}

}  // namespace velm
