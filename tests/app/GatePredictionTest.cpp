// The bot's plan and the game agree on what a gate does: for a table of crowds and gates, the
// count the planner expects through a gate is the count the crowd has once the gate fired.
#include <gtest/gtest.h>

#include "app/SteeringPlanner.h"
#include "engine/physics/Collider.h"
#include "game/fighters/ManView.h"
#include "game/track/AddMan.h"
#include "game/track/GateRule.h"
#include "tests/game/levels_RunFixture.h"

namespace {

class GatePrediction : public game::test::RunFixture {
protected:
    // Level 1 of the test levels: a blue crowd of 6 in 24 slots, a gate pair ahead (GateAdd, GateMul).
    AddMan& gate(const char* name) { return *level().object().find(name)->getComponent<AddMan>(); }
    void setCrowd(int n) {
        while (blueController().Data.count > n) blue().mans.back()->Dead();
        if (blueController().Data.count < n) blueController().AddMan(n - blueController().Data.count);
        frames(1);
        ASSERT_EQ(blueController().Data.count, n);
        ASSERT_EQ(static_cast<int>(blue().mans.size()), n);
    }
};

TEST_F(GatePrediction, ThePlannersCountThroughEachGateIsTheGamesOnATableOfCrowdsAndGates) {
    struct Case {
        AddMan::AddType type;
        int amount, crowd;
    } cases[] = {
        {AddMan::AddType::Add, 5, 6},       {AddMan::AddType::Add, 0, 6},       {AddMan::AddType::Add, -5, 6},
        {AddMan::AddType::Add, 100, 6},     // more than the 24 slots hold
        {AddMan::AddType::Multiple, 2, 6},  {AddMan::AddType::Multiple, 3, 7},  {AddMan::AddType::Multiple, 1, 7},
        {AddMan::AddType::Multiple, 0, 7},  {AddMan::AddType::Multiple, -3, 7}, {AddMan::AddType::Multiple, 10, 3},
        {AddMan::AddType::Add, 7, 1},       {AddMan::AddType::Multiple, 5, 24}, // a full crowd
        {AddMan::AddType::Subtract, 4, 6},  {AddMan::AddType::Subtract, -2, 6}, {AddMan::AddType::Subtract, 0, 6},
        {AddMan::AddType::Subtract, 6, 6},  // wiped out
        {AddMan::AddType::Divide, 2, 7},    {AddMan::AddType::Divide, 3, 20},   {AddMan::AddType::Divide, 4, 3}, // keeps one
        {AddMan::AddType::Divide, 1, 6},    {AddMan::AddType::Divide, 0, 6},
    };
    build(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GateRule::kind(c.type).name) + " " + std::to_string(c.amount) + " on " +
                     std::to_string(c.crowd));
        manager->Create();
        ASSERT_TRUE(runUntil([&] { return blue().controller && blueController().Data.count > 0; }, 200));
        setCrowd(c.crowd);
        AddMan& g = gate("GateAdd");
        g.addType = c.type;
        g.Count = 0;
        g.Multiple = 0;
        g.*GateRule::kind(c.type).amount = c.amount;

        app::SteeringPlanner planner;
        ASSERT_TRUE(planner.target(level()));
        const std::optional<int> expected = planner.expectedThrough(g);
        ASSERT_TRUE(expected);
        g.onTriggerEnter(*level().object().find("GateMul")->getComponent<bt::Collider>());
        EXPECT_EQ(blueController().Data.count, *expected);
    }
}

} // namespace
