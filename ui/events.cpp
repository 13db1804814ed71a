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

#include "screen/mouse.h"
#include "screen/pc.h"
#include "ui/clip.h"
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
    return other;
}


namespace {

constexpr uint32_t NEVER_TICKS = 3600 * 1000 / PC_TICK_MS;  // "only input" still wakes hourly

}  // namespace

void wake_at(int32_t ms) {
    ui.lasting.wakeat = ui.lasting.wakesaid ? std::min(ui.lasting.wakeat, ms) : ms;
    ui.lasting.wakesaid = true;
}

void sleep_until(int32_t ms) {
    uint32_t now = bios_ticks();
    uint32_t tick = now + 1;
    if (!ui.lasting.wakeeachtick) {
        if (ms == WAKE_NEVER) {
            tick = now + NEVER_TICKS;
        } else if (ms > 0) {
            // now_ms counts whole ticks, so a time falls due at the tick that starts at or after it.
            auto due = static_cast<uint32_t>((static_cast<int64_t>(ms) + PC_TICK_MS - 1) / PC_TICK_MS);
            tick = std::max(tick, due);
        }
    }
    pc_wait_until_tick(tick);
}

int16_t send_message(Window* window, int16_t msg, int16_t wparam, int32_t lparam, Window* other) {
    if (!is_window(window) || !window->msghandler || (other && !is_window(other))) return 0;
    if (msg == MSG_PAINT && !is_visible(window)) return 0;
    DrawingFor drawing(window);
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
    *slot = WindowTimer{w, id, period, now_ms() + period};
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
        if (t.window && (!first || t.next - first->next < 0)) first = &t;
    return first;
}

// Posts the first due program timer's message and sets its next time past
// now: a loop that was busy for several periods gets one message.
bool post_due_timer() {
    WindowTimer* t = next_timer();
    int32_t now = now_ms();
    if (!t || now - t->next < 0) return false;
    while (now - t->next >= 0) t->next += t->period;
    post_event(t->window, MSG_TIMER, t->id, now, nullptr);
    return true;
}

}  // namespace

void poll_input() {
    int32_t due = ui.lasting.wakesaid ? ui.lasting.wakeat : 0;
    ui.lasting.wakesaid = false;
    if (bios_key_waiting()) {
        uint16_t key = bios_read_key();
        uint8_t shift = bda_byte(BDA_SHIFT);
        post_event(nullptr, MSG_KEY, static_cast<int16_t>(key), shift, nullptr);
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
    if (held && elapsed_ms(ui.lasting.timerlast) > timer_period) {
        ui.lasting.timerlast = now_ms();
        post_event(held, MSG_TIMER, 0, ui.lasting.timerlast, nullptr);
        return;
    }
    if (post_due_timer()) return;
    if (event_pending()) return;
    // Nothing new and nothing to do: sleep until input or what is due next.
    if (held) due = std::min(due, due_time(ui.lasting.timerlast, timer_period + 1));
    if (WindowTimer* t = next_timer()) due = std::min(due, t->next);
    sleep_until(due);
}

void dispatch_event(const Event* e) {
    if (!e || (e->window && !is_window(e->window))) return;
    Window* target = e->window;
    if (!target) {
        if ((e->msg >= MSG_LBUTTONDOWN && e->msg <= MSG_MOUSEMOVE) || e->msg == MSG_MOUSEWHEEL)
            target = window_at_point(e->lparam);
        else
            target = get_focus();
    }
    if (!target || !target->msghandler) return;
    if (e->msg == MSG_PAINT && !is_visible(target)) return;  // a deferred repaint of a window hidden since
    DrawingFor drawing(target);
    target->msghandler(target, e->msg, e->wparam, e->lparam, nullptr);
}

const char* pasted_text() { return pc_pasted_text(); }

static_assert(UI_GONE_STATUS == PC_GONE_STATUS);

void ui_terminal_gone() { ui.lasting.gone = true; }

const char* ui_gone() { return ui.lasting.gone ? "the terminal went away" : nullptr; }

int16_t run_modal(int32_t timeout) {
    if (ui.lasting.gone) {
        pc_gone_wait();  // begun after the end, it counts as a wait: a loop of boxes would spin
        return ID_GONE;
    }
    int32_t start = now_ms();
    Event e{};
    do {
        if (ui.lasting.gone) return ID_GONE;
        wake_at(timeout != 0 ? due_time(start, timeout) : WAKE_NEVER);
        poll_input();
        if (ui.lasting.gone) return ID_GONE;  // heard in this poll's key check
        if (event_pending()) {
            timeout = 0;  // any event cancels the time-out for good
            take_event(&e);
            dispatch_event(&e);
        }
        if (timeout != 0 && elapsed_ms(start) >= timeout) {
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

int32_t now_ms() { return static_cast<int32_t>(bios_ticks() * static_cast<uint32_t>(PC_TICK_MS)); }

// Our tick count never restarts while the program runs (it starts at the
// time of day and only grows), so no midnight wrap allowance is needed.
int32_t elapsed_ms(int32_t start) {
    int32_t startticks = start / PC_TICK_MS;
    int32_t ticks = static_cast<int32_t>(bios_ticks());
    return static_cast<int32_t>(static_cast<uint32_t>(ticks - startticks) * static_cast<uint32_t>(PC_TICK_MS));
}

int32_t due_time(int32_t start, int32_t ms) {
    int32_t ticks = std::max(ms, 0) / PC_TICK_MS + (std::max(ms, 0) % PC_TICK_MS != 0);
    return (start / PC_TICK_MS + ticks) * PC_TICK_MS;
}

}  // namespace velm
