// The run when memory runs out: the window system cannot start, the
// start-up window cannot be made, the game screen cannot be made.
#include <gtest/gtest.h>

#include "screen/pc.h"
#include "tests/game_script.h"
#include "ui/alloc.h"

using namespace velm;

namespace {

struct Budget {
    explicit Budget(int32_t n) { ui_alloc_budget = n; }
    ~Budget() { ui_alloc_budget = -1; }
};

TEST(RunOutOfMemory, NoWindowSystemGivesStatusOneAndAReason) {
    GameScript s;
    Budget b(0);
    EXPECT_EQ(s.run(), 1);
    ASSERT_NE(run_failure, nullptr);
    EXPECT_EQ(std::string(run_failure).find('\n'), std::string::npos);
    EXPECT_FALSE(s.m.dev.entered) << "the user's screen is back";
}

TEST(RunOutOfMemory, NoStartUpWindowAndNoGameScreen) {
    GameScript s;
    Budget b(3);  // the queue and the background window only
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(run_failure, nullptr);
    EXPECT_LT(s.now(), 55) << "nothing waited for";
    EXPECT_EQ(bda_byte(BDA_SHIFT) & SHIFT_NUMLOCK, 0) << "Num Lock given back";
    EXPECT_FALSE(s.m.dev.entered);
}

TEST(RunOutOfMemory, StartUpWindowButNoGameScreen) {
    GameScript s;
    bool seen = false;
    s.every = [&] { seen = seen || s.text(13, 33, 12) == "Version 1.01"; };
    Budget b(3 + 11);  // the start-up window's five windows and its saved screen
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(seen);
    EXPECT_EQ(s.now(), GAME_START_MS);
    EXPECT_FALSE(s.m.dev.entered);
}

}  // namespace
