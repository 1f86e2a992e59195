// Fighters: the contact exchange, dying once, the boss's hit points and bar, its swing, the jump.
#include <gtest/gtest.h>

#include "engine/navigation/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/fighters/Blood.h"
#include "game/fighters/BlueMan.h"
#include "engine/ui/Text.h"
#include "game/fighters/BossMan.h"
#include "game/fighters/ManController.h"
#include "game/fighters/MeleeAttack.h"
#include "game/fighters/RedMan.h"
#include "tests/game/levels_RunFixture.h"

namespace {

bt::Collider& colliderOf(ManView& m) { return *m.object().getComponent<bt::Collider>(); }

class Fighters : public game::test::RunFixture {
protected:
    GroupView& red() const { return *level().RedCrowds().front(); }
};

TEST_F(Fighters, BlueAndRedTradeOneForOneAndBothCrowdsFight) {
    build(1);
    frames(130);
    auto* b = dynamic_cast<BlueMan*>(blue().mans[0].get());
    auto* r = dynamic_cast<RedMan*>(red().mans[0].get());
    ASSERT_TRUE(b && r);
    b->onTriggerEnter(colliderOf(*r));
    EXPECT_TRUE(b->IsGone());
    EXPECT_TRUE(r->IsGone());
    EXPECT_EQ(blueController().Data.count, 5);
    EXPECT_EQ(red().controller->Data.count, 2);
    EXPECT_TRUE(blueController().Data.IsFight);
    EXPECT_TRUE(red().controller->Data.IsFight);
    EXPECT_EQ(blue().mans[0]->FightGroupView.get(), &red());

    // The red rule then finds both dead; a second contact in the same frame costs nothing more.
    r->onTriggerEnter(colliderOf(*b));
    auto* b2 = dynamic_cast<BlueMan*>(blue().mans[0].get());
    b2->onTriggerEnter(colliderOf(*r));
    EXPECT_EQ(blueController().Data.count, 5);
    EXPECT_EQ(red().controller->Data.count, 2);
}

TEST_F(Fighters, ContactsWithBodiesThatAreNoEnemyAreIgnored) {
    build(1);
    frames(130);
    auto* b = dynamic_cast<BlueMan*>(blue().mans[0].get());
    // A gate (no fighter on it), and another blue fighter (no red fighter on it).
    bt::SceneObject* gate = level().object().find("GateAdd");
    b->onTriggerEnter(*gate->getComponent<bt::Collider>());
    b->onTriggerEnter(colliderOf(*blue().mans[1]));
    auto* r = dynamic_cast<RedMan*>(red().mans[0].get());
    r->onTriggerEnter(*gate->getComponent<bt::Collider>());
    EXPECT_EQ(blueController().Data.count, 6);
    EXPECT_EQ(red().controller->Data.count, 3);
    EXPECT_FALSE(blueController().Data.IsFight);
}

TEST_F(Fighters, TheBossLosesAPointPerTradeAndItsBarFollows) {
    build(2);
    frames(130);
    ASSERT_EQ(level().Boss->mans.size(), 1u);
    auto* boss = dynamic_cast<BossMan*>(level().Boss->mans[0].get());
    ASSERT_TRUE(boss && boss->BossBlood);
    const bt::Image* fill = boss->BossBlood->getComponent<Blood>()->blood.get();
    EXPECT_FLOAT_EQ(fill->fillAmount, 1);
    blueController().AddMan(10);
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    for (float rate : expected) {
        auto* b = dynamic_cast<BlueMan*>(blue().mans[0].get());
        b->onTriggerEnter(colliderOf(*boss));
        EXPECT_NEAR(fill->fillAmount, rate, 1e-5f);
    }
    EXPECT_TRUE(level().Boss->controller->Data.IsOver);
    EXPECT_TRUE(boss->flag("IsDead"));
    const int before = blueController().Data.count;
    dynamic_cast<BlueMan*>(blue().mans[0].get())->onTriggerEnter(colliderOf(*boss));
    EXPECT_EQ(blueController().Data.count, before); // a dead boss hurts nobody and takes no hit
    EXPECT_EQ(boss->controller->Data.HP, 0);
    frames(10);
    EXPECT_TRUE(level().IsOver);
    // The death state is left a second later and the boss goes 5 s after that, bar and all.
    const bt::Ref<bt::SceneObject> bar = boss->BossBlood;
    frames(60 * 7);
    EXPECT_FALSE(bar);
    EXPECT_TRUE(level().Boss->mans.empty());
}

// The bar reads the boss's points and, once the crowd's own label has gone with the camera's
// flight to the boss, the crowd's living count beside it; both follow every hit.
TEST_F(Fighters, TheBossBarShowsBothSidesNumbersAfterEveryHit) {
    build(2);
    frames(130);
    auto* boss = dynamic_cast<BossMan*>(level().Boss->mans[0].get());
    ASSERT_TRUE(boss && boss->BossBlood);
    Blood* bar = boss->BossBlood->getComponent<Blood>();
    ASSERT_TRUE(bar->hpText && bar->crowd && bar->crowdText);
    blueController().AddMan(10);
    frames(1);
    const int hp = boss->controller->Data.HP;
    EXPECT_EQ(bar->hpText->text, std::to_string(hp));
    EXPECT_FALSE(bar->crowd->activeSelf()) << "the crowd's own label still shows its count";

    blue().DestoryCenter(); // as the camera's flight to the boss does
    frames(2);              // the label goes at the end of its frame
    ASSERT_TRUE(bar->crowd->activeSelf());
    EXPECT_EQ(bar->crowdText->text, std::to_string(blueController().Data.count));
    for (int hit = 1; hit < hp; ++hit) {
        dynamic_cast<BlueMan*>(blue().mans[0].get())->onTriggerEnter(colliderOf(*boss));
        frames(1);
        EXPECT_EQ(bar->hpText->text, std::to_string(hp - hit)) << "hit " << hit;
        EXPECT_EQ(bar->crowdText->text, std::to_string(blueController().Data.count)) << "hit " << hit;
    }
    EXPECT_NE(bar->crowdText->text, "0");
}

TEST_F(Fighters, TheSwingKillsAtMostTheBudgetInGatheringOrder) {
    build(2);
    frames(130);
    auto* boss = dynamic_cast<BossMan*>(level().Boss->mans[0].get());
    boss->controller->Data.HP = boss->controller->Data.MaxHP = 30;
    blueController().AddMan(10);
    ASSERT_EQ(blue().mans.size(), 16u);
    auto* weapon = boss->object().getComponentInChildren<AtkCollider>(true);
    weapon->colliders.clear();
    for (int i = 0; i < 12; ++i) weapon->colliders.emplace_back(&colliderOf(*blue().mans[i]));
    std::vector<bt::Ref<ManView>> gathered(blue().mans.begin(), blue().mans.begin() + 12);
    boss->object().getComponent<AttackEvent>()->Atk(0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(gathered[i]->IsGone(), i < 10) << i;
    EXPECT_EQ(boss->controller->Data.HP, 20);
    // The next Atk of the swing skips the dead and takes the two left.
    boss->object().getComponent<AttackEvent>()->Atk(0);
    EXPECT_EQ(boss->controller->Data.HP, 18);
    boss->object().getComponent<AttackEvent>()->AtkEnd();
    EXPECT_TRUE(weapon->colliders.empty());
}

TEST_F(Fighters, AJumpCarriesTheFighterFiveMetresAndLandsAtItsFixedHeight) {
    build(1);
    frames(130);
    auto* b = dynamic_cast<BlueMan*>(blue().mans[0].get());
    const bt::Vec3 start = b->transform().position();
    bt::SceneObject* pad = scene().createObject("Pad");
    pad->setLayer(14);
    auto* padCollider = pad->addComponent<bt::BoxCollider>();
    b->onTriggerEnter(*padCollider);
    EXPECT_TRUE(b->IsJump);
    b->Move({1, 0, 0}); // crowd moves are ignored while jumping
    frames(60);
    b->onTriggerEnter(*padCollider); // no second jump
    EXPECT_GT(b->transform().position().y, 0.5f);
    frames(61);
    EXPECT_FALSE(b->IsJump);
    EXPECT_NEAR(b->transform().position().z, start.z + 5, 1e-3f);
    EXPECT_NEAR(b->transform().position().x, start.x, 1e-3f);
    EXPECT_NEAR(b->transform().position().y, 0.138f, 2e-3f); // the mesh is a millimetre off the floor
}

// A fighter that regrouped stands with its agent stopped at that spot. When the crowd later meets
// an enemy farther than FightLimit, the fighter walks at it; its agent must not set off back
// to the old spot at the same speed (the two cancelled out and the fight never ended).
TEST_F(Fighters, AFarFighterWalksAtItsEnemyInsteadOfBackToWhereItLastStood) {
    build(2);
    frames(130);
    auto* b = dynamic_cast<BlueMan*>(blue().mans[0].get());
    ASSERT_TRUE(b && b->agent);
    b->StopMove();
    const bt::Vec3 stood = b->transform().position();
    b->transform().setPosition(stood + bt::Vec3(0, 0, 12)); // the march carried it on
    frames(1);
    b->MoveToFight(level().Boss.get());
    ASSERT_GT(b->FightDistance, b->FightLimit);
    const float before = b->transform().position().z;
    frames(60);
    EXPECT_GT(b->transform().position().z, before + 2) << "a second of walking at the boss";
}

// A fight that begins while the fighter is still regrouping from the last one (300 ms): the end
// of the regroup must not stop the fighter where it stands, or it never reaches the boss.
TEST_F(Fighters, ARegroupEndingDuringTheNextFightLeavesTheFighterHomingIn) {
    build(2);
    frames(130);
    auto* b = dynamic_cast<BlueMan*>(blue().mans[0].get());
    ASSERT_TRUE(b && b->agent);
    const bt::Ref<ManView> fighter(b);
    auto* bossMan = dynamic_cast<BossMan*>(level().Boss->mans[0].get());
    ASSERT_TRUE(bossMan);
    const ManModel& boss = bossMan->controller->Data;
    const int hp = boss.HP;
    b->transform().setPosition(level().Boss->object().transform().position() - bt::Vec3(0, 0, 6));
    frames(1);
    b->setState(false); // the last fight is over: regroup
    frames(5);
    b->MoveToFight(level().Boss.get());
    ASSERT_LT(b->FightDistance, b->FightLimit);
    frames(240);
    EXPECT_LT(boss.HP, hp) << "the fighter reached the boss";
    EXPECT_TRUE(!fighter || fighter->IsGone());
}

} // namespace
