// Whole levels played headless on the small test levels: set-up, march, gates, fights, the
// finish and the boss.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "game/fighters/ManView.h"
#include "tests/game/levels_RunFixture.h"

namespace {

using bt::log::Level;

class LevelRun : public game::test::RunFixture {};

TEST_F(LevelRun, TheFinishLevelIsWonAfterGatesAndAFight) {
    ::Level& lv = build(1);
    // Set-up: the blue crowd after about a second, then the red crowd a second later.
    EXPECT_TRUE(runUntil([&] { return blue().mans.size() == 6; }, 70));
    EXPECT_EQ(blueController().Data.count, 6);
    lv.IsStart = true;
    bool won = runUntil([&] { return lv.IsOver; }, 60 * 60);
    ASSERT_TRUE(won);
    const auto events = timelineEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "gate"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "fightStart"), events.end());
    EXPECT_EQ(events.back(), "win");
    EXPECT_FALSE(logged(Level::Error, ""));
    for (const auto& e : bt::log::captured())
        if (e.level >= Level::Warning) ADD_FAILURE() << e.message;
}

} // namespace
