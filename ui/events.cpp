// The event queue, input polling, the capture timer and the program's
// timers, dispatch and the modal loop, with the millisecond clock they run on.
//
// The queue is a ring of ui.queue_size slots; one stays free, so at most
// queue_size - 1 events wait. pending_move points at the newest queued
// MSG_MOUSEMOVE while it is still queued (post_mouse_event overwrites it).
// The mouse post runs only when the PC pulls input (a key check or a
// wait), never inside post_event or take_event, so each of the three queue
// updates is indivisible without a lock.
//
// poll_input does not spin: when it finds nothing to queue and nothing is
// waiting in the queue, it sleeps until input arrives or the tick at which
// the polling loop said its next pass is due (wake_at; the next tick when
// it said nothing), or the capture timer's next event, whichever is first.
// Every timing moves in whole ticks and no sleep passes a tick at which
// something is due, so no result changes; only the idle wake-ups go.
//
// Events addressed to a window leave the queue when the window is
// destroyed (forget_window_events), so none is ever delivered to a freed
// window.
#include <algorithm>
#include <string>

#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/pc.h"
#include "ui/clip.h"
#include "ui/controls/menu.h"
#include "ui/queue.h"
#include "ui/resize.h"
#include "ui/window.h"

namespace velm {

namespace {

// The ring insert shared by post_event and the mouse post: the slot the next
// event goes in, or null when there is no queue or it is full.
Event* free_slot() {
    if (ui.queue_write < 0 || ui.queue_write >= ui.queue_size) return nullptr;  // never write off the queue
    int16_t next = static_cast<int16_t>((ui.queue_write + 1) % ui.queue_size);
    if (next == ui.queue_read) return nullptr;
    return &ui.event_queue[ui.queue_write];
}

// The event written into slot joins the queue; the new write index.
int16_t queue_slot(Event* slot) {
    if (slot->msg == MSG_MOUSEMOVE) ui.pending_move = slot;
    ui.queue_write = static_cast<int16_t>((ui.queue_write + 1) % ui.queue_size);
    return ui.queue_write;
}

bool have_queue() { return ui.event_queue && ui.queue_size > 0; }

// The key being handled: its word and character, set for the time its
// handler runs (handlers nest: a control passes a key up to its parent).
struct KeyNow {
    bool on;
    uint16_t word;
    char32_t ch;
};
KeyNow keynow{};

// Runs a handler for a key, with typed_char its character: ch when the
// event carries one, else the one the word stands for, or the key's being
// handled when that is the same key passed on.
int16_t key_handler(Window* w, int16_t wparam, int32_t lparam, Window* other, char32_t ch) {
    KeyNow saved = keynow;
    auto word = static_cast<uint16_t>(wparam);
    if (ch) keynow = KeyNow{true, word, ch};
    else if (!keynow.on || keynow.word != word) keynow = KeyNow{true, word, key_word_char(word)};
    int16_t r = w->msghandler(w, MSG_KEY, wparam, lparam, other);
    keynow = saved;
    return r;
}

struct CondMessage {
    uint16_t cond;
    int16_t msg;
};

// First match wins: a move before any button, middle release before middle press.
constexpr CondMessage cond_messages[] = {
    {MOUSE_COND_MOVE, MSG_MOUSEMOVE},      {MOUSE_COND_LEFT_DOWN, MSG_LBUTTONDOWN},
    {MOUSE_COND_LEFT_UP, MSG_LBUTTONUP},   {MOUSE_COND_RIGHT_DOWN, MSG_RBUTTONDOWN},
    {MOUSE_COND_RIGHT_UP, MSG_RBUTTONUP},  {MOUSE_COND_MIDDLE_UP, MSG_MBUTTONUP},
    {MOUSE_COND_MIDDLE_DOWN, MSG_MBUTTONDOWN}, {MOUSE_COND_WHEEL, MSG_MOUSEWHEEL},
};

}  // namespace

int16_t post_event(Window* window, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if ((window && !is_window(window)) || (other && !is_window(other))) return -1;
    Event* slot = have_queue() ? free_slot() : nullptr;
    if (!slot) return -1;
    set_event(slot, window, msg, wparam, lparam, other);
    return queue_slot(slot);
}

// Over a full queue a report is dropped without a word.
void post_mouse_event(uint16_t cond, uint16_t buttons, int16_t row, int16_t col) {
    if (!have_queue()) return;  // the handler outlived the queue
    int16_t msg = 0;
    for (const CondMessage& cm : cond_messages) {
        if (cond & cm.cond) {
            msg = cm.msg;
            break;
        }
    }
    if (msg == 0) return;  // nothing the window system hears of
    // A wheel event carries its notches (the high byte, signed), not buttons.
    auto wparam = msg == MSG_MOUSEWHEEL ? static_cast<int16_t>(static_cast<int8_t>(buttons >> 8))
                                        : static_cast<int16_t>(buttons);
    Event e{nullptr, msg, wparam, make_point(row, col), nullptr};
    if (msg == MSG_MOUSEMOVE && ui.pending_move) {
        *ui.pending_move = e;
        return;
    }
    Event* slot = free_slot();
    if (!slot) return;
    *slot = e;
    queue_slot(slot);
}

int16_t event_pending() { return ui.event_queue && ui.queue_read != ui.queue_write; }

void take_event(Event* out) {
    if (!event_pending()) {
        // Callers check first; an empty queue gives an empty event.
        *out = Event{};
        return;
    }
    *out = ui.event_queue[ui.queue_read];
    if (out->msg == MSG_MOUSEMOVE) ui.pending_move = nullptr;
    if (out->msg == MSG_PASTE) ui.pastequeued = false;
    ui.queue_read = static_cast<int16_t>((ui.queue_read + 1) % ui.queue_size);
}

void forget_window_events(const Window* w) {
    if (!ui.event_queue || ui.queue_size <= 0) return;
    Event* pending = nullptr;
    int16_t out = ui.queue_read;
    for (int16_t i = ui.queue_read; i != ui.queue_write; i = static_cast<int16_t>((i + 1) % ui.queue_size)) {
        Event& e = ui.event_queue[i];
        if (e.window == w) continue;
        if (e.other == w) e.other = nullptr;
        if (&e == ui.pending_move) pending = &ui.event_queue[out];
        if (out != i) ui.event_queue[out] = e;
        out = static_cast<int16_t>((out + 1) % ui.queue_size);
    }
    ui.queue_write = out;
    ui.pending_move = pending;
}

Window* set_event(Event* e, Window* window, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!e || (window && !is_window(window)) || (other && !is_window(other))) return nullptr;
    e->window = window;
    e->msg = msg;
    e->wparam = wparam;
    e->lparam = lparam;
    e->other = other;
    e->keychar = 0;
    return other;
}


namespace {

constexpr uint64_t NEVER_TICKS = 3600 * 1000 / PC_TICK_MS;  // "only input" still wakes hourly
constexpr int64_t NEVER_MS = INT64_MAX;
constexpr int64_t CYCLE_TICKS = NOW_MS_CYCLE / PC_TICK_MS;

constexpr int64_t HALF_CYCLE = NOW_MS_CYCLE / 2;

// The now_ms64 time that a now_ms time stands for: of all those now_ms
// gives that value, the nearest to now.
int64_t ms64_of(int32_t ms) {
    if (ms == WAKE_NEVER) return NEVER_MS;
    uint64_t ticks = pc_ticks();
    // From now to ms, brought within half a cycle either way (a value
    // now_ms never gives may need two turns).
    int64_t d = ms - static_cast<int64_t>(ticks < CYCLE_TICKS ? ticks : ticks % CYCLE_TICKS) * PC_TICK_MS;
    if (d > HALF_CYCLE) d -= NOW_MS_CYCLE;
    while (d < -HALF_CYCLE) d += NOW_MS_CYCLE;
    return static_cast<int64_t>(ticks) * PC_TICK_MS + d;
}

// The first tick time at which ms have passed since start, both now_ms64.
int64_t due_time64(int64_t start, int64_t ms) {
    return (start / PC_TICK_MS + (std::max<int64_t>(ms, 0) + PC_TICK_MS - 1) / PC_TICK_MS) * PC_TICK_MS;
}

void wake_at64(int64_t ms) {
    ui.lasting.wakeat = ui.lasting.wakesaid ? std::min(ui.lasting.wakeat, ms) : ms;
    ui.lasting.wakesaid = true;
}

void sleep_until64(int64_t ms) {
    uint64_t now = pc_ticks();
    uint64_t tick = now + 1;
    if (!ui.lasting.wakeeachtick) {
        if (ms == NEVER_MS) {
            tick = now + NEVER_TICKS;
        } else if (ms > 0) {
            // now_ms counts whole ticks, so a time falls due at the tick that starts at or after it.
            tick = std::max(tick, static_cast<uint64_t>((ms + PC_TICK_MS - 1) / PC_TICK_MS));
        }
    }
    pc_wait_until_tick(tick);
}

}  // namespace

void wake_at(int32_t ms) { wake_at64(ms64_of(ms)); }

void sleep_until(int32_t ms) { sleep_until64(ms64_of(ms)); }

int16_t send_message(Window* window, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(window) || !window->msghandler || (other && !is_window(other))) return 0;
    if (msg == MSG_PAINT && !is_visible(window)) return 0;
    DrawingFor drawing(window);
    if (msg == MSG_KEY) return key_handler(window, wparam, lparam, other, 0);
    return window->msghandler(window, msg, wparam, lparam, other);
}

int16_t set_timer(Window* w, int16_t id, int32_t period) {
    if (!is_window(w) || id <= 0 || period <= 0) return 0;
    WindowTimer* slot = nullptr;
    for (WindowTimer& t : ui.timers) {
        if (t.window == w && t.id == id) {
            slot = &t;
            break;
        }
        if (!t.window && !slot) slot = &t;
    }
    if (!slot) return 0;
    *slot = WindowTimer{w, id, period, now_ms64() + period};
    return 1;
}

int16_t kill_timer(Window* w, int16_t id) {
    if (!is_window(w)) return 0;
    for (WindowTimer& t : ui.timers) {
        if (t.window && t.window == w && t.id == id) {
            t = WindowTimer{};
            return 1;
        }
    }
    return 0;
}

void forget_window_timers(const Window* w) {
    for (WindowTimer& t : ui.timers)
        if (t.window == w) t = WindowTimer{};
}

namespace {

// The program timer that is due first, or null.
WindowTimer* next_timer() {
    WindowTimer* first = nullptr;
    for (WindowTimer& t : ui.timers)
        if (t.window && (!first || t.next < first->next)) first = &t;
    return first;
}

// Posts the first due program timer's message and sets its next time past
// now: a loop that was busy for several periods gets one message.
bool post_due_timer() {
    WindowTimer* t = next_timer();
    int64_t now = now_ms64();
    if (!t || now < t->next) return false;
    t->next += ((now - t->next) / t->period + 1) * t->period;
    post_event(t->window, MSG_TIMER, t->id, now_ms(), nullptr);
    return true;
}

}  // namespace

void poll_input() {
    int64_t due = ui.lasting.wakesaid ? ui.lasting.wakeat : 0;
    ui.lasting.wakesaid = false;
    if (bios_key_waiting()) {
        char32_t ch = 0;
        uint16_t key = pc_read_key(&ch);
        uint8_t shift = bda_byte(BDA_SHIFT);
        if (Event* slot = have_queue() ? free_slot() : nullptr) {
            set_event(slot, nullptr, MSG_KEY, static_cast<int16_t>(key), shift, nullptr);
            slot->keychar = ch;
            queue_slot(slot);
        }
        return;
    }
    if (follow_resize()) return;
    // One paste at a time: the next is taken once this one's event has left
    // the queue, so its text stands while it is handled.
    if (!ui.pastequeued && pc_paste_waiting()) {
        bool lacked = pc_take_paste();
        if (post_event(nullptr, MSG_PASTE, lacked ? 1 : 0, 0, nullptr) >= 0) ui.pastequeued = true;
        return;
    }
    Window* held = get_capture();
    if (held && now_ms64() - ui.lasting.timerlast > timer_period) {
        ui.lasting.timerlast = now_ms64();
        post_event(held, MSG_TIMER, 0, now_ms(), nullptr);
        return;
    }
    if (post_due_timer()) return;
    if (event_pending()) return;
    // Nothing new and nothing to do: sleep until input or what is due next.
    if (held) due = std::min(due, due_time64(ui.lasting.timerlast, timer_period + 1));
    if (WindowTimer* t = next_timer()) due = std::min(due, t->next);
    sleep_until64(due);
}

void dispatch_event(const Event* e) {
    if (!e || (e->window && !is_window(e->window))) return;
    Window* target = e->window;
    if (!target && menu_input(e)) return;  // the menus' keys and bars come before any window
    if (!target) {
        if ((e->msg >= MSG_LBUTTONDOWN && e->msg <= MSG_MOUSEMOVE) || e->msg == MSG_MOUSEWHEEL)
            target = window_at_point(e->lparam);
        else
            target = get_focus();
    }
    if (!target || !target->msghandler) return;
    if (e->msg == MSG_PAINT && !is_visible(target)) return;  // a deferred repaint of a window hidden since
    DrawingFor drawing(target);
    if (e->msg == MSG_KEY) {
        key_handler(target, e->wparam, e->lparam, nullptr, e->keychar);
        return;
    }
    target->msghandler(target, e->msg, e->wparam, e->lparam, nullptr);
}

const char* pasted_text() { return pc_pasted_text(); }

const char* pasted_text_utf8(bool* lacked) { return pc_pasted_text_utf8(lacked); }

char32_t typed_char() { return keynow.on ? keynow.ch : 0; }

static_assert(UI_GONE_STATUS == PC_GONE_STATUS);

void ui_terminal_gone() { ui.lasting.gone = true; }

const char* ui_gone() { return ui.lasting.gone ? "the terminal went away" : nullptr; }

int16_t run_modal(int32_t timeout) {
    if (ui.lasting.gone) {
        pc_gone_wait();  // begun after the end, it counts as a wait: a loop of boxes would spin
        return ID_GONE;
    }
    int64_t start = now_ms64();
    Event e{};
    do {
        if (ui.lasting.gone) return ID_GONE;
        wake_at64(timeout != 0 ? due_time64(start, timeout) : NEVER_MS);
        poll_input();
        if (ui.lasting.gone) return ID_GONE;  // heard in this poll's key check
        if (event_pending()) {
            timeout = 0;  // any event cancels the time-out for good
            take_event(&e);
            dispatch_event(&e);
        }
        if (timeout != 0 && now_ms64() - start >= timeout) {
            Window* focus = get_focus();
            if (focus && focus->parent) {
                Window q{};
                q.idclass = CLASS_BUTTON;
                q.state = STATE_DEFAULT;
                Window* button = find_window(focus->parent, &q, MATCH_CLASS | MATCH_STATE);
                if (button) send_message(button, MSG_CLICK, 0, 0, nullptr);
            }
        }
    } while (e.msg != MSG_CLOSE);
    return e.wparam;
}

namespace {

// The tick of a now_ms time within the cycle (a negative value, which
// now_ms never gives, as the one it gives a cycle away; the top few above
// the cycle stay at its end, which the callers' turn takes in).
int64_t cycle_tick(int32_t ms) {
    if (ms >= 0) return static_cast<uint32_t>(ms) / static_cast<uint32_t>(PC_TICK_MS);
    return ms / PC_TICK_MS + CYCLE_TICKS;
}

// Now's place in the cycle, in ticks (the first cycle needs no division:
// the game asks several times a pass).
int64_t now_cycle_tick() {
    uint64_t t = pc_ticks();
    return static_cast<int64_t>(t < CYCLE_TICKS ? t : t % CYCLE_TICKS);
}

}  // namespace

int64_t now_ms64() { return static_cast<int64_t>(pc_ticks()) * PC_TICK_MS; }

int32_t now_ms() { return static_cast<int32_t>(now_cycle_tick() * PC_TICK_MS); }

// A count that is smaller than the start's has restarted since: the
// cycle is the wrap allowance, as a day is for the PC's count.
int32_t elapsed_ms(int32_t start) {
    int64_t d = now_cycle_tick() - cycle_tick(start);
    if (d < 0) d += CYCLE_TICKS;
    return static_cast<int32_t>(d * PC_TICK_MS);
}

int32_t due_time(int32_t start, int32_t ms) {
    int64_t t = cycle_tick(start) + (std::max<int64_t>(ms, 0) + PC_TICK_MS - 1) / PC_TICK_MS;
    while (t >= CYCLE_TICKS) t -= CYCLE_TICKS;
    return static_cast<int32_t>(t * PC_TICK_MS);
}

}  // namespace velm
