// The level's set-up order, a restart during set-up, and one outcome per level.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "game/fighters/ManView.h"
#include "tests/game/levels_RunFixture.h"

namespace {

class LifeCycle : public game::test::RunFixture {};

TEST_F(LifeCycle, CrowdsAreSetUpOneAfterAnother) {
    ::Level& lv = build(2); // blue, then the boss
    EXPECT_FALSE(blue().isSetUp());
    frames(59);
    EXPECT_FALSE(blue().isSetUp());
    frames(2);
    EXPECT_TRUE(blue().isSetUp());
    EXPECT_FALSE(lv.Boss->isSetUp());
    frames(60);
    EXPECT_TRUE(lv.Boss->isSetUp());
    EXPECT_EQ(blueController().FightEndEvent.size(), 2u); // the boss's handler, then Lose
}

TEST_F(LifeCycle, ARestartDuringSetUpWiresNothingOfTheOldLevel) {
    build(1);
    frames(30);
    const bt::Ref<GroupView> oldBlue = &blue();
    manager->Create(); // the player restarts before the crowds are there
    frames(200);
    EXPECT_FALSE(oldBlue);
    EXPECT_TRUE(blue().isSetUp());
    EXPECT_EQ(blueController().FightEndEvent.size(), 2u); // this level's red crowd and Lose only
    for (const auto& e : bt::log::captured())
        if (e.level == bt::log::Level::Error) ADD_FAILURE() << e.message;
}

TEST_F(LifeCycle, TheFirstOutcomeStands) {
    int successes = 0, fails = 0;
    ::Level& lv = build(1);
    frames(130);
    lv.Success.add([&] { ++successes; });
    lv.Fail.add([&] { ++fails; });
    lv.Lose();
    lv.Win();
    lv.Lose();
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(successes, 0);
    // The enemies take their end pose.
    GroupView& red = *lv.RedCrowds().front();
    EXPECT_TRUE(red.mans[0]->flag("IsWin"));
    EXPECT_FALSE(red.mans[0]->isActiveAndEnabled());
}

TEST_F(LifeCycle, LosingTheBlueCrowdLosesTheLevelOnce) {
    ::Level& lv = build(1);
    frames(130);
    const auto fighters = blue().mans;
    for (const auto& m : fighters) m->Dead();
    frames(7);
    EXPECT_TRUE(lv.IsOver);
    const auto events = timelineEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "lose"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "win"), 0);
}

} // namespace
