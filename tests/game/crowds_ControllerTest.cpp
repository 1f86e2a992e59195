// The crowd controller on a set-up level: adding fighters, deaths, end events, fight mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/common/Util.h"
#include "game/crowds/GroupPositionController.h"
#include "game/fighters/ManController.h"
#include "game/fighters/ManView.h"
#include "game/track/AddMan.h"
#include "game/track/GateRule.h"
#include "tests/game/levels_RunFixture.h"

namespace {

// Each test starts from a freshly built level whose crowds already stand. The waits follow from 60
// frames a second: 100 ms is 6 frames and 500 ms is 30.
class Crowd : public game::test::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        build(1);
        frames(130); // the blue crowd (6 of 24 slots) and the red crowd are set up
    }
    // Reads the number a player sees, so a test can tell whether the label follows Data.count.
    // std::stoi throws if the text does not start with a number.
    int labelShows() const {
        const bt::Text* t = blue().textCount->getComponentInChildren<bt::Text>(true);
        return std::stoi(t->text);
    }
    // Counts end events, for the tests that hook it up.
    int raised = 0;
};

TEST_F(Crowd, AddManFillsFreeSlotsInIdOrderAndDropsWhatDoesNotFit) {
    ASSERT_EQ(blueController().Data.count, 6);
    // Leaves a gap in the middle of the filled slots, so the test can see that it is filled again.
    blue().mans[2]->Dead(); // frees slot 2
    frames(1);
    EXPECT_TRUE(blueController().Data.positions.at(2)->IsEmpty());
    auto made = blueController().AddMan(100);
    EXPECT_EQ(made.size(), 19u); // 24 slots, 5 living
    EXPECT_FALSE(blueController().Data.positions.at(2)->IsEmpty());
    EXPECT_EQ(blueController().Data.count, 24);
    EXPECT_EQ(blue().mans.size(), 24u);
    EXPECT_EQ(labelShows(), 24);
    // A full crowd takes nobody and returns an empty list.
    EXPECT_TRUE(blueController().AddMan(5).empty());

    for (int n : {0, -4}) EXPECT_TRUE(blueController().AddMan(n).empty());
    EXPECT_EQ(blueController().Data.count, 24);
}

TEST_F(Crowd, AGateAsksForTheRightNumber) {
    // Wanted is the number of fighters to add, not the new total: times 3 on a crowd of 7 asks for
    // 7 * 3 - 7 = 14. Where the sum would be negative, as with times 0, it is 0, and a product too
    // large for an int stops at INT_MAX.
    struct Case {
        AddMan::AddType type;
        int count, multiple, crowd, wanted;
    } cases[] = {
        {AddMan::AddType::Multiple, 0, 3, 7, 14},
        {AddMan::AddType::Multiple, 0, 0, 7, 0},
        {AddMan::AddType::Multiple, 0, 1, 7, 0},
        {AddMan::AddType::Add, -5, 0, 7, 0},
        {AddMan::AddType::Add, 10, 0, 7, 10},
        {AddMan::AddType::Multiple, 0, INT_MAX, 1000, INT_MAX}, // no overflow
    };
    for (const Case& c : cases) {
        AddMan gate;
        gate.addType = c.type;
        gate.Count = c.count;
        gate.Multiple = c.multiple;
        EXPECT_EQ(gate.Wanted(c.crowd), c.wanted);
    }
}

TEST_F(Crowd, EveryGateKindGivesTheCountOfItsRule) {
    using T = AddMan::AddType;
    // Here slots is the whole room of the crowd and after is the total once through the gate. With
    // 55 fighters in 61 slots only 6 are free, so Add 10 ends at 61.
    struct Case {
        T type;
        int count, multiple, crowd, slots, after;
    } cases[] = {
        {T::Add, 10, 0, 7, 61, 17},
        {T::Add, 10, 0, 55, 61, 61},      // no more than the free slots
        {T::Add, -5, 0, 7, 61, 7},        // a negative Count adds nobody and takes nobody
        {T::Multiple, 0, 3, 7, 61, 21},
        {T::Multiple, 0, 0, 7, 61, 7},
        {T::Subtract, 4, 0, 10, 61, 6},
        {T::Subtract, 10, 0, 10, 61, 0},  // a crowd of N or fewer is wiped out
        {T::Subtract, 15, 0, 10, 61, 0},
        {T::Subtract, -3, 0, 10, 61, 10}, // a negative Count takes nobody
        {T::Divide, 0, 2, 11, 61, 5},     // rounded down
        {T::Divide, 0, 3, 2, 61, 1},      // a crowd smaller than N keeps one fighter
        {T::Divide, 0, 1, 9, 61, 9},
        {T::Divide, 0, 0, 9, 61, 9},
        {T::Divide, 0, 2, 0, 61, 0},
    };
    for (const Case& c : cases) {
        AddMan gate;
        gate.addType = c.type;
        gate.Count = c.count;
        gate.Multiple = c.multiple;
        // Amount picks the number that belongs to the gate's kind: Count for Add and Subtract,
        // Multiple for the other two.
        EXPECT_EQ(GateRule::countThrough(c.type, gate.Amount(), c.crowd, c.slots), c.after)
            << static_cast<int>(c.type) << " " << c.count << "/" << c.multiple << " on " << c.crowd;
        const bool shrinks = c.type == T::Subtract || c.type == T::Divide;
        // Removed has to agree with countThrough: Divide by 2 on 11 leaves 5 and removes 6.
        // Growing kinds remove nobody and shrinking kinds want nobody, so no gate does both.
        EXPECT_EQ(gate.Removed(c.crowd), shrinks ? c.crowd - c.after : 0);
        if (shrinks) {
            EXPECT_EQ(gate.Wanted(c.crowd), 0);
        }
    }
}

TEST_F(Crowd, AShrinkingGateKillsTheNewestFightersThroughTheDeathPath) {
    AddMan* gate = level().object().find("GateAdd")->getComponent<AddMan>();
    int deaths = 0;
    // Hooked to each fighter, so a removal that skipped the death event would show up as a count
    // that is too low.
    for (const auto& m : blue().mans) m->DeadEvent.add([&deaths](ManView*) { ++deaths; });
    const bt::Ref<ManView> oldest = blue().mans.front();
    struct Case {
        AddMan::AddType type;
        // The cases build on each other: 6 - 4 leaves 2, and then 2 divided by 4 would be 0 but
        // one fighter is kept.
        int count, multiple, left;
    } cases[] = {{AddMan::AddType::Subtract, 4, 0, 2}, {AddMan::AddType::Divide, 0, 4, 1}};
    for (const Case& c : cases) {
        gate->isAdd = false; // the same gate again, of another kind
        gate->addType = c.type;
        gate->Count = c.count;
        gate->Multiple = c.multiple;
        const int before = blueController().Data.count;
        // Calls the trigger by hand with a blue fighter's collider, in place of a physics contact.
        gate->onTriggerEnter(*blue().mans[0]->object().getComponent<bt::Collider>());
        EXPECT_EQ(blueController().Data.count, c.left);
        EXPECT_EQ(blue().mans.size(), static_cast<std::size_t>(c.left));
        // The counter runs on across both cases: 4 deaths after the first, 5 after the second.
        EXPECT_EQ(deaths, 6 - c.left);
        // The front of the list is the oldest fighter, so those removed came from the back.
        EXPECT_EQ(blue().mans.front().get(), oldest.get());
        EXPECT_EQ(labelShows(), c.left);
        const bt::Data timeline = levelTimeline();
        // The gate logs itself as the newest timeline entry, with the fighters added and removed:
        // 4 removed in the first case, 1 in the second.
        const bt::Data& last = timeline[timeline.size() - 1];
        EXPECT_EQ(last.find("event")->asString(), "gate");
        EXPECT_EQ(last.find("details")->find("added")->asInt(), 0);
        EXPECT_EQ(last.find("details")->find("removed")->asInt(), before - c.left);
    }
    // Longer than the 100 ms an emptied crowd waits before its end event, so a wrongly ended level
    // would show by now.
    frames(10);
    EXPECT_FALSE(level().IsOver); // one fighter left: the level goes on
}

TEST_F(Crowd, ASubtractingGateLargerThanTheCrowdLosesTheLevel) {
    AddMan* gate = level().object().find("GateAdd")->getComponent<AddMan>();
    gate->addType = AddMan::AddType::Subtract;
    // More than the 6 fighters there are, so the whole crowd dies and the count stops at 0.
    gate->Count = 20;
    level().IsStart = true;
    gate->onTriggerEnter(*blue().mans[0]->object().getComponent<bt::Collider>());
    EXPECT_EQ(blueController().Data.count, 0);
    // The loss does not come in the same call as the last death, so the test steps frames until
    // the level reports it.
    EXPECT_TRUE(runUntil([&] { return level().IsOver; }, 30));
    EXPECT_EQ(levelOutcome(), "lose");
}

TEST_F(Crowd, TheCrowdEndsOnceAHundredMillisecondsAfterItsLastDeath) {
    GroupView& red = *level().RedCrowds().front();
    red.controller->FightEndEvent.add([this] { ++raised; });
    // A copy, because each death takes the fighter out of red.mans and would invalidate a loop
    // over the list itself.
    const auto fighters = red.mans;
    for (const auto& m : fighters) m->Dead();
    // The crowd's own data says it is over at once; only the event waits.
    EXPECT_TRUE(red.controller->Data.IsOver);
    EXPECT_EQ(red.controller->Data.count, 0);
    EXPECT_TRUE(red.textCount->isBeingDestroyed()); // the label goes with the last fighter
    // Five frames are about 83 ms, still short of the 100 ms; two more make about 117 ms.
    frames(5);
    EXPECT_EQ(raised, 0);
    frames(2);
    EXPECT_EQ(raised, 1);
    // One more decrease on a finished crowd must neither raise the event again nor take the count
    // below 0.
    red.controller->Decrease();
    frames(10);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(red.controller->Data.count, 0);
}

TEST_F(Crowd, TheFinishPathPausesTheMusicAndLogsTheWin) {
    blueController().WinEndEvent.add([this] { ++raised; });
    const auto fighters = blue().mans;
    // DeadEnd empties the crowd just as Dead does, but here the end is announced as a win through
    // WinEndEvent.
    for (const auto& m : fighters) m->DeadEnd();
    EXPECT_EQ(blueController().Data.count, 0);
    // The win is logged together with the delayed event, not when the last fighter goes.
    EXPECT_FALSE(logged(bt::log::Level::Info, "========胜利事件发送========="));
    frames(7);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(logged(bt::log::Level::Info, "========胜利事件发送========="));
    EXPECT_TRUE(level().IsOver);
}

// The centre is the mean of the fighters still there, bit for bit the sum CenterPosition makes
// of them; fighters destroyed without a death (gone only from the scene) leave both lists, the
// rest keep their order; with nobody left it is NaN.
TEST_F(Crowd, TheCentreIsTheMeanOfTheFightersStillThere) {
    // Uneven positions that floats cannot hold exactly, so a sum taken in another order could
    // differ in its last bits.
    for (std::size_t i = 0; i < blue().manObjects.size(); ++i)
        blue().manObjects[i]->transform().setPosition({0.37f * static_cast<float>(i), 0.1f, 3.3f + 1.7f * static_cast<float>(i)});
    // The indices count within what the round before has left: 6 fighters, then 4, then 3, then
    // none.
    const std::vector<std::vector<std::size_t>> gone = {{}, {0, 3}, {3}, {0, 1, 2}};
    for (const auto& picks : gone) {
        SCOPED_TRACE(::testing::PrintToString(picks));
        std::vector<bt::SceneObject*> left;
        for (std::size_t i = 0; i < blue().manObjects.size(); ++i) {
            // Destroys the object directly, without Dead, so the crowd gets no death to react to
            // and has to notice the loss itself.
            if (std::find(picks.begin(), picks.end(), i) != picks.end()) scene().destroy(blue().manObjects[i].get());
            else left.push_back(blue().manObjects[i].get());
        }
        frames(1);
        const bt::Vec3 c = blue().GetCenter();
        if (left.empty()) {
            EXPECT_TRUE(std::isnan(c.x) && std::isnan(c.y) && std::isnan(c.z));
            continue;
        }
        const bt::Vec3 want = Util::CenterPosition(left);
        // Compared without a tolerance, because GetCenter must add up the same fighters in the
        // same order as CenterPosition.
        EXPECT_EQ(c.x, want.x);
        EXPECT_EQ(c.y, want.y);
        EXPECT_EQ(c.z, want.z);
        ASSERT_EQ(blue().manObjects.size(), left.size());
        ASSERT_EQ(blue().mans.size(), left.size());
        for (std::size_t i = 0; i < left.size(); ++i) {
            EXPECT_EQ(blue().manObjects[i].get(), left[i]);
            // Both lists stay parallel: entry i of mans belongs to entry i of manObjects.
            EXPECT_EQ(&blue().mans[i]->object(), left[i]);
        }
    }
}

TEST_F(Crowd, AFighterDiesOnce) {
    ManView& man = *blue().mans[0];
    man.Dead();
    man.Dead();
    // Comes in through the controller instead of the view; by either way a second death must not
    // lower the count again.
    man.controller->Dead();
    EXPECT_EQ(blueController().Data.count, 5);
    EXPECT_EQ(blue().mans.size(), 5u);
}

TEST_F(Crowd, FightModeEndsFiveHundredMillisecondsAfterTheEnemyEnds) {
    GroupView& red = *level().RedCrowds().front();
    blueController().FightCommond(&red);
    EXPECT_TRUE(blueController().Data.IsFight);
    // The order to fight reaches the fighters within the same call.
    EXPECT_TRUE(blue().mans[0]->controller->Data.IsFight);
    blueController().FightCommond(nullptr); // already fighting: no new target
    EXPECT_EQ(blue().mans[0]->FightGroupView.get(), &red);
    // Called directly, in place of the enemy's end event. The fighters stop at once, while the
    // crowd's own flag stays up for another 500 ms.
    blueController().FightEndHandler();
    EXPECT_FALSE(blue().mans[0]->controller->Data.IsFight);
    // 29 frames are about 483 ms and 31 about 517 ms, so the two checks close in on the 500 ms
    // from both sides.
    frames(29);
    EXPECT_TRUE(blueController().Data.IsFight);
    frames(2);
    EXPECT_FALSE(blueController().Data.IsFight);
}

TEST_F(Crowd, AGateOnAnEmptyCrowdAddsNobody) {
    const auto fighters = blue().mans;
    for (const auto& m : fighters) m->Dead();
    // All slots are free here, so it is the empty crowd, not a lack of room, that turns the new
    // fighters away.
    EXPECT_TRUE(blueController().AddMan(10).empty());
    EXPECT_EQ(blueController().Data.count, 0);
}

TEST_F(Crowd, ReQueueLinesTheCrowdUpInRowsOfEight) {
    // Nine fighters make one full row and one left over, the smallest crowd that shows where the
    // second row goes.
    blueController().AddMan(3);
    ASSERT_EQ(blue().manObjects.size(), 9u);
    // One shared z gives the front row a known line to stand on.
    for (auto& o : blue().manObjects) o->transform().setPosition({o->transform().position().x, 0, 20});
    blue().ReQueue();
    for (int i = 0; i < 8; ++i) {
        const bt::Vec3 p = blue().manObjects[i]->transform().position();
        // The row is centred on x = 0, with 0.7 between neighbours, so it runs from -2.45 to 2.45.
        EXPECT_NEAR(p.x, 0.7f * (i - 3.5f), 1e-4f);
        EXPECT_NEAR(p.z, 20, 1e-4f);
    }
    // The ninth starts the next row at the same left end, 0.7 further back: 20 - 0.7 = 19.3.
    EXPECT_TRUE(bt::approxEqual(blue().manObjects[8]->transform().position(), {-2.45f, 0, 19.3f}));
}

} // namespace
