/*
 * Runs the boss's fight from first contact to death. A blue fighter's touch starts the fight, each
 * hit takes a point through Dead(ManGroup*), and the hit that empties the points kills the boss
 * through its controller, which informs the crowd. The parameterless Dead only shows the death.
 * The health bar is refreshed on every hit, and its numbers every frame as well.
 */
#include "game/fighters/BossMan.h"

#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/common/Util.h"
#include "game/devices/Vibrate.h"
#include "game/effects/EffectLayer.h"
#include "game/fighters/Blood.h"
#include "game/fighters/BlueMan.h"
#include "game/fighters/FightScreen.h"
#include "game/fighters/ManController.h"
#include "game/fighters/ManGroup.h"
#include "game/foundation/Layers.h"
#include "game/foundation/LevelTimeline.h"
#include "game/foundation/Loader.h"

FightScreen* BossMan::screen() const {
    const ManGroup* group = ownGroup();
    return group ? group->fightScreen() : nullptr;
}

void BossMan::CreateBossBlood() {
    FightScreen* touch = screen();
    const auto tpl = Loader::Template("prefab/Blood");
    // The anchor is a child of the boss, 3 units above it, so the pinned bar follows the boss as
    // it moves.
    bt::SceneObject* anchor = object().scene().createObject("BloodAnchor", &object());
    anchor->transform().setPosition(transform().position() + bt::Vec3(0, 3, 0));
    if (!touch) throw std::runtime_error("the steering panel has no TouchPanel for the boss's health bar");
    BossBlood = touch->PinLabel(anchor, *tpl);
    showBlood();
}

float BossMan::getRate() const {
    if (!controller) return 0;
    // Cast before dividing: 3 of 4 points gives 0.75, where whole numbers would give 0.
    return static_cast<float>(controller->Data.HP) / static_cast<float>(controller->Data.MaxHP);
}

void BossMan::showBlood() {
    if (!BossBlood) return;
    if (Blood* bar = BossBlood->getComponent<Blood>()) bar->Set(getRate());
    showNumbers();
}

void BossMan::showNumbers() {
    Blood* bar = BossBlood ? BossBlood->getComponent<Blood>() : nullptr;
    if (!bar || !controller) return;
    // The crowd's count shows beside the bar once its own label is gone (the camera's flight to
    // the boss removes it), so it is never shown twice.
    // The bar lives on the steering panel, so that panel is open.
    const FightScreen* touch = screen();
    bar->ShowNumbers(controller->Data.HP, touch ? touch->SteeredCountWithoutLabel() : -1);
}

void BossMan::lateUpdate() { showNumbers(); }

void BossMan::Dead(ManGroup* gv) {
    if (!controller) return;
    ManModel& data = controller->Data;
    --data.HP;
    if (Util::GetRandomInt(0, 10) >= 8) EffectLayer::Play("Effect/star", transform().position() + bt::Vec3(0, 1, 0));
    showBlood();
    recordLevelEvent("bossHit", bt::Data(static_cast<int>(data.HP)));
    Vibrate::Rumble(Vibrate::Moment::BossHit);
    // With 1 point left, a hit brings HP to 0 and goes on to kill the boss. A further hit makes it
    // -1 and stops here, because IsDead is already set.
    if (data.HP > 0 || data.IsDead) return;
    controller->Dead();
    // The controller's death event can already have led to Dead() or to this object's destruction;
    // deathShown_ makes a second call do nothing.
    if (!isBeingDestroyed()) Dead();
}

void BossMan::Dead() {
    if (deathShown_) return;
    deathShown_ = true;
    DeadEvent.raise(this);
    if (controller) unsubscribe();
    if (bt::Animator* own = object().getComponent<bt::Animator>()) own->setBool("IsDead", true);
}

void BossMan::onTriggerEnter(bt::Collider& other) {
    if (other.object().layer() == Layers::IgnoredByBoss) return;
    BlueMan* enemy = other.object().getComponent<BlueMan>();
    if (!enemy || enemy->IsGone() || IsGone()) return;
    ManGroup* gv = crowdOf(other);
    if (!gv) return;
    // Only the first contact picks the crowd to fight; later touches leave FightGroupView alone.
    // No point is lost here.
    if (!flag(flags_.IsFight)) {
        FightGroupView = gv;
        Fight(gv);
    }
}

void BossMan::OpenAgent() {
    // The obstacle goes off before the agent comes on, and OpenObstacle reverses that order, so
    // neither call has both enabled at once.
    if (obstacle) {
        obstacle->setEnabled(false);
        obstacle->setCarving(false);
    }
    if (agent) agent->setEnabled(true);
}

void BossMan::OpenObstacle() {
    if (agent) {
        if (agent->enabled()) agent->stop();
        agent->setEnabled(false);
    }
    if (obstacle) {
        obstacle->setEnabled(true);
        obstacle->setCarving(true);
    }
}

void BossMan::onDestroy() {
    // The bar hangs on the steering panel, not under the boss, so it would outlive the boss
    // without this.
    if (BossBlood) object().scene().destroy(BossBlood.get());
}
