// The start-up window in whole runs: its time, keys and the mouse while it
// is up, and a close event.
#include <gtest/gtest.h>

#include "tests/game_script.h"

using namespace velm;

namespace {

Window* splash_window() {
    Window q{};
    q.idwin = 1000;
    q.idclass = CLASS_WINDOW;
    return find_window(nullptr, &q, MATCH_ID | MATCH_CLASS);
}

bool game_shown(const GameScript& s) { return s.text(15, 33, 12) == "ESC     quit"; }

TEST(StartUpWindow, KeysWhileItIsUpDoNotReachTheGame) {
    GameScript s;
    s.keys_at(500, {keys::W, keys::W, keys::ESC, keys::R});
    s.at(600, [&] { EXPECT_EQ(s.text(13, 33, 12), "Version 1.01") << "still up"; });
    s.at(GAME_START_MS, [&] {
        EXPECT_TRUE(game_shown(s));
        EXPECT_EQ(players[0].level, 1);
        EXPECT_EQ(s.m.dev.screen_text().find("Are you sure"), std::string::npos);
    });
    s.quit_at(GAME_START_MS + 100);
    EXPECT_EQ(s.run(), 0);
}

TEST(StartUpWindow, ACloseEventEndsItAtOnce) {
    GameScript s;
    s.at(550, [&] {
        Window* w = splash_window();
        ASSERT_NE(w, nullptr);
        post_event(w, MSG_CLOSE, 0, 0, nullptr);
    });
    s.when([&] { return game_shown(s); }, [&] { EXPECT_LT(s.now(), 700); });
    s.quit_at(0);
    EXPECT_EQ(s.run(), 0);
}

TEST(StartUpWindow, OnlyTheLastEventOfAStepCounts) {
    GameScript s;
    s.at(550, [&] {
        Window* w = splash_window();
        ASSERT_NE(w, nullptr);
        post_event(w, MSG_CLOSE, 0, 0, nullptr);
        post_event(w, MSG_PAINT, 0, 0, nullptr);
    });
    s.at(1200, [&] {
        EXPECT_FALSE(game_shown(s));
        EXPECT_NE(splash_window(), nullptr) << "still up";
    });
    s.when([&] { return game_shown(s); }, [&] { EXPECT_EQ(s.now(), GAME_START_MS); });
    s.quit_at(0);
    EXPECT_EQ(s.run(), 0);
}

// Its focus is its top window, which has no parent, so the hit test sends
// mouse messages nowhere: a drag on the title bar leaves it where it is.
TEST(StartUpWindow, MouseOnItsTitleBarChangesNothing) {
    GameScript s;
    s.at(300, [&] {
        s.m.dev.mouse(MOUSE_LEFT_DOWN, 1, 8, 30);
        s.m.dev.mouse(MOUSE_MOVED, 1, 5, 30);
        s.m.dev.mouse(MOUSE_LEFT_UP, 0, 5, 30);
    });
    s.at(1000, [&] {
        EXPECT_EQ(s.text(13, 33, 12), "Version 1.01");
        EXPECT_EQ(get_capture(), nullptr);
    });
    s.when([&] { return game_shown(s); }, [&] { EXPECT_EQ(s.now(), GAME_START_MS); });
    s.quit_at(0);
    EXPECT_EQ(s.run(), 0);
}

}  // namespace
