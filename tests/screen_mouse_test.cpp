// The mouse driver interface and the handler that turns driver calls into
// queued events.
#include <gtest/gtest.h>

#include <vector>

#include "screen/mouse.h"
#include "screen/pc.h"
#include "tests/support/machine.h"
#include "ui/window.h"

using namespace velm;

namespace {

// ---- driver interface ------------------------------------------------------

TEST(MouseDriver, StateInCells) {
    TestMachine m;
    mouse_reset();
    // Integer division by 8 gives the cell: 316 / 8 is 39 and 100 / 8 is 12, with the remainders
    // dropped.
    pc.mousex = 316;
    pc.mousey = 100;
    pc.mousebuttons = 5;
    int16_t buttons = -1, row = -1, col = -1;
    mouse_state(&buttons, &row, &col);
    EXPECT_EQ(buttons, 5);
    EXPECT_EQ(row, 12);
    EXPECT_EQ(col, 39);

    // Absent destinations are skipped.
    buttons = -1;
    pc.mousebuttons = 2;
    mouse_state(&buttons, nullptr, nullptr);
    EXPECT_EQ(buttons, 2);
    row = -1;
    mouse_state(nullptr, &row, nullptr);
    EXPECT_EQ(row, 12);
}

TEST(MouseDriver, MoveToCell) {
    TestMachine m;
    mouse_reset();
    // Row comes first here, while x is the column: 39 * 8 = 312 and 12 * 8 = 96, the top left
    // pixel of the cell.
    mouse_move_to(12, 39);
    EXPECT_EQ(pc.mousex, 312);
    EXPECT_EQ(pc.mousey, 96);
}

TEST(MouseDriver, HideAndShowNest) {
    TestMachine m;
    EXPECT_NE(mouse_reset(), 0);
    EXPECT_EQ(pc.mousehide, 1);  // the reset hides the pointer
    mouse_show();
    EXPECT_EQ(pc.mousehide, 0);
    // The count goes from 0 to 2 with the two hides and back to 1 with the show; the pointer shows
    // again at 0.
    mouse_hide();
    mouse_hide();
    mouse_show();
    EXPECT_EQ(pc.mousehide, 1);  // still hidden: one hide unmatched
    mouse_show();
    EXPECT_EQ(pc.mousehide, 0);
}

void no_handler(uint16_t, uint16_t, uint16_t, uint16_t) {}

TEST(MouseDriver, WithoutADriverNothingChanges) {
    TestMachine m;
    pc.mousedriver = false;
    int hide = pc.mousehide;
    EXPECT_EQ(mouse_reset(), 0);
    mouse_hide();
    mouse_show();
    mouse_show();
    mouse_set_handler(0x7F, no_handler);
    EXPECT_EQ(pc.mousehide, hide);
    EXPECT_EQ(pc.mousehandler, nullptr);
    EXPECT_FALSE(m.dev.mousereporting);
}

TEST(MouseDriver, ResetDropsTheHandler) {
    TestMachine m;
    mouse_reset();
    mouse_set_handler(0x7F, no_handler);
    EXPECT_EQ(pc.mousehandler, &no_handler);
    EXPECT_EQ(pc.mousemask, 0x7F);
    EXPECT_TRUE(m.dev.mousereporting);
    mouse_reset();
    EXPECT_EQ(pc.mousehandler, nullptr);
    EXPECT_FALSE(m.dev.mousereporting);
}

// ---- the event handler -----------------------------------------------------

struct HandlerTest : ::testing::Test {
    TestMachine m;
    // The ring that ui.event_queue points into. It must keep its 100 elements in place, because ui
    // holds raw pointers to them.
    std::vector<Event> queue;
    HandlerTest() : queue(100) {
        ui = UiState{};
        ui.event_queue = queue.data();
        ui.queue_size = 100;
    }
    // The global ui would otherwise keep pointers into a queue that is destroyed with the fixture.
    ~HandlerTest() override { ui = UiState{}; }

    // Equal indexes mean an empty ring, so 100 slots hold at most 99 events. Adding the size keeps
    // the difference positive after a wrap: write 1 and read 99 give (1 - 99 + 100) % 100 = 2.
    int waiting() const { return (ui.queue_write - ui.queue_read + ui.queue_size) % ui.queue_size; }
    const Event& at(int k) const { return queue[(ui.queue_read + k) % ui.queue_size]; }
    // The main loop's side of taking an event.
    Event take() {
        Event e = queue[ui.queue_read];
        // Once the slot has been read, a later move must not merge into it, since it would not be
        // read again.
        if (ui.pending_move == &queue[ui.queue_read]) ui.pending_move = nullptr;
        ui.queue_read = static_cast<int16_t>((ui.queue_read + 1) % ui.queue_size);
        return e;
    }
};

// Pixels of a cell position, as the driver reports it (any pixel of the cell).
void report(uint16_t cond, uint16_t buttons, int row, int col) {
    // The offsets 3 and 5 stay below 8, so division leads back to the same cell: column 39 becomes
    // 315, and 315 / 8 is 39.
    mouse_event_handler(cond, buttons, static_cast<uint16_t>(col * 8 + 3), static_cast<uint16_t>(row * 8 + 5));
}

// Combined conditions show which bit wins. 0x0C holds a left release and a right press and gives
// the release; 0x18 holds both right bits and gives the press; 0x60 holds both middle bits and
// gives the release.
TEST_F(HandlerTest, OneMessagePerCallInTheDriversOrder) {
    struct Case {
        uint16_t cond;
        int16_t msg;  // 0: nothing queued
    } cases[] = {
        {0x01, MSG_MOUSEMOVE},   {0x02, MSG_LBUTTONDOWN}, {0x04, MSG_LBUTTONUP}, {0x08, MSG_RBUTTONDOWN},
        {0x10, MSG_RBUTTONUP},   {0x20, MSG_MBUTTONDOWN}, {0x40, MSG_MBUTTONUP},
        {0x03, MSG_MOUSEMOVE},   // a move with a press is a move only
        {0x7F, MSG_MOUSEMOVE},   {0x0C, MSG_LBUTTONUP},   {0x18, MSG_RBUTTONDOWN},
        {0x30, MSG_RBUTTONUP},   {0x60, MSG_MBUTTONUP},   // middle release before middle press
        {0x00, 0},               {0xFF00, 0},
    };
    for (const Case& c : cases) {
        ui.queue_read = ui.queue_write = 0;
        // A pending move left from the round before would take in the next move, and nothing new
        // would be queued.
        ui.pending_move = nullptr;
        queue.assign(100, Event{});
        mouse_event_handler(c.cond, 0x0005, 316, 100);
        if (c.msg == 0) {
            EXPECT_EQ(waiting(), 0) << "cond " << c.cond;
            continue;
        }
        ASSERT_EQ(waiting(), 1) << "cond " << c.cond;
        const Event& e = at(0);
        EXPECT_EQ(e.msg, c.msg) << "cond " << c.cond;
        EXPECT_EQ(e.window, nullptr);
        EXPECT_EQ(e.other, nullptr);
        EXPECT_EQ(e.wparam, 5);
        EXPECT_EQ(point_row(e.lparam), 12) << "cond " << c.cond;
        EXPECT_EQ(point_col(e.lparam), 39) << "cond " << c.cond;
        // With the indexes back at 0 the event lands in slot 0, and a move alone is remembered for
        // merging.
        EXPECT_EQ(ui.pending_move, c.msg == MSG_MOUSEMOVE ? &queue[0] : nullptr) << "cond " << c.cond;
    }
}

// A wheel notch carries its signed count from the high byte, not buttons.
TEST_F(HandlerTest, WheelNotches) {
    const struct {
        uint16_t buttons;
        int16_t notches;
    } cases[] = {{0xFF00, -1}, {0x0101, 1}, {0xFD04, -3}, {0x7F00, 127}, {0x8000, -128}};
    for (const auto& c : cases) {
        ui.queue_read = ui.queue_write = 0;
        // Condition 0x80 is the wheel. For 0xFD04 the high byte 0xFD is -3 as a signed byte, and
        // the low byte 0x04 does not show in wparam.
        mouse_event_handler(0x80, c.buttons, 316, 100);
        ASSERT_EQ(waiting(), 1);
        EXPECT_EQ(at(0).msg, MSG_MOUSEWHEEL);
        EXPECT_EQ(at(0).wparam, c.notches) << c.buttons;
        EXPECT_EQ(point_row(at(0).lparam), 12);
        EXPECT_EQ(point_col(at(0).lparam), 39);
    }
}

TEST_F(HandlerTest, EdgeOfTheScreen) {
    // 639 and 199 are the last pixels of an 80 by 25 screen: 639 / 8 is 79 and 199 / 8 is 24.
    mouse_event_handler(0x02, 0x8001, 639, 199);
    ASSERT_EQ(waiting(), 1);
    EXPECT_EQ(point_row(at(0).lparam), 24);
    EXPECT_EQ(point_col(at(0).lparam), 79);
    // The cast compares the bits as they are: 0x8001 has its top bit set and would be negative as
    // a signed 16-bit number.
    EXPECT_EQ(static_cast<uint16_t>(at(0).wparam), 0x8001);
}

TEST_F(HandlerTest, MovesMergeIntoTheWaitingMove) {
    for (int k = 0; k < 10; ++k) report(0x01, 0, k, 2 * k);
    ASSERT_EQ(waiting(), 1);
    EXPECT_EQ(at(0).msg, MSG_MOUSEMOVE);
    EXPECT_EQ(point_row(at(0).lparam), 9);
    EXPECT_EQ(point_col(at(0).lparam), 18);
}

TEST_F(HandlerTest, MoveAfterAPressStillUpdatesTheEarlierMove) {
    report(0x01, 0, 1, 1);
    report(0x02, 1, 2, 2);
    // This move rewrites the first slot in place, so it is read before the press although it came
    // after it, with the newer position and buttons.
    report(0x01, 1, 3, 3);
    ASSERT_EQ(waiting(), 2);
    Event first = take();
    Event second = take();
    EXPECT_EQ(first.msg, MSG_MOUSEMOVE);
    EXPECT_EQ(point_row(first.lparam), 3);
    EXPECT_EQ(first.wparam, 1);
    EXPECT_EQ(second.msg, MSG_LBUTTONDOWN);
    EXPECT_EQ(point_row(second.lparam), 2);
    EXPECT_EQ(point_col(second.lparam), 2);
}

TEST_F(HandlerTest, TakenMoveIsNotOverwritten) {
    report(0x01, 0, 1, 1);
    Event taken = take();
    EXPECT_EQ(ui.pending_move, nullptr);
    report(0x01, 0, 4, 4);
    ASSERT_EQ(waiting(), 1);
    EXPECT_EQ(point_row(taken.lparam), 1);
    EXPECT_EQ(point_row(at(0).lparam), 4);
    EXPECT_EQ(ui.pending_move, &queue[1]);
}

TEST_F(HandlerTest, MiddleButtonPressThenRelease) {
    report(0x20, 4, 5, 6);
    report(0x40, 0, 5, 6);
    ASSERT_EQ(waiting(), 2);
    EXPECT_EQ(take().msg, MSG_MBUTTONDOWN);
    EXPECT_EQ(take().msg, MSG_MBUTTONUP);
}

TEST_F(HandlerTest, FullQueue) {
    report(0x01, 0, 0, 0);                             // one move waits ...
    for (int k = 1; k < 99; ++k) report(0x02, 1, 0, k);  // ... among 98 presses
    ASSERT_EQ(waiting(), 99);
    int16_t write = ui.queue_write;

    report(0x04, 0, 7, 7);  // lost
    EXPECT_EQ(ui.queue_write, write);
    EXPECT_EQ(waiting(), 99);
    report(0x01, 0, 8, 9);  // updates the waiting move
    EXPECT_EQ(ui.queue_write, write);
    EXPECT_EQ(point_row(at(0).lparam), 8);
    EXPECT_EQ(point_col(at(0).lparam), 9);

    // Once the move is taken, a move finds the queue full and is lost too.
    take();
    report(0x02, 1, 1, 1);  // fills the freed slot
    ASSERT_EQ(waiting(), 99);
    report(0x01, 0, 9, 9);
    EXPECT_EQ(waiting(), 99);
    // The lost move must leave no pointer behind, or a later move would be merged into a slot that
    // holds another event.
    EXPECT_EQ(ui.pending_move, nullptr);
}

TEST_F(HandlerTest, WriteIndexWrapsAround) {
    ui.queue_read = ui.queue_write = 99;
    // The press takes slot 99 and the index wraps to 0; the move then takes slot 0 and leaves the
    // index at 1.
    report(0x02, 1, 1, 1);
    report(0x01, 0, 2, 2);
    EXPECT_EQ(ui.queue_write, 1);
    EXPECT_EQ(queue[99].msg, MSG_LBUTTONDOWN);
    EXPECT_EQ(queue[0].msg, MSG_MOUSEMOVE);
    EXPECT_EQ(ui.pending_move, &queue[0]);
}

TEST_F(HandlerTest, NoQueueYet) {
    ui.event_queue = nullptr;
    report(0x02, 1, 1, 1);
    report(0x01, 0, 1, 1);
    EXPECT_EQ(ui.queue_write, 0);
    EXPECT_EQ(ui.pending_move, nullptr);
}

// The driver calls the installed handler from the key check, with the
// device's report converted to pixels.
TEST_F(HandlerTest, ReportsArriveThroughTheDriver) {
    // The reset comes first because it would drop a handler installed before it.
    mouse_reset();
    mouse_set_handler(0x7F, mouse_event_handler);
    m.dev.mouse(0x01, 0, 12, 39);
    m.dev.mouse(0x02, 1, 12, 39);
    m.dev.mouse(0x04, 0, 12, 40);
    // No key was typed, so the answer is false, but the call still hands over the three reports.
    EXPECT_FALSE(bios_key_waiting());
    ASSERT_EQ(waiting(), 3);
    // The declarators are initialised from left to right, so the events come off in queue order.
    Event move = take(), down = take(), up = take();
    EXPECT_EQ(move.msg, MSG_MOUSEMOVE);
    EXPECT_EQ(point_row(move.lparam), 12);
    EXPECT_EQ(point_col(move.lparam), 39);
    EXPECT_EQ(down.msg, MSG_LBUTTONDOWN);
    EXPECT_EQ(down.wparam, 1);
    EXPECT_EQ(up.msg, MSG_LBUTTONUP);
    EXPECT_EQ(point_col(up.lparam), 40);
    int16_t buttons = -1, row = -1, col = -1;
    mouse_state(&buttons, &row, &col);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(row, 12);
    EXPECT_EQ(col, 40);
}

}  // namespace
