/*
 * Red fighters trade themselves one for one with blue fighters on contact, and march straight at
 * FightPosition while it is far.
 */
#include "game/fighters/RedMan.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/effects/EffectLayer.h"
#include "game/fighters/BlueMan.h"
#include "game/foundation/ConstVal.h"

void RedMan::onTriggerEnter(bt::Collider& other) {
    BlueMan* enemy = other.object().getComponent<BlueMan>();
    // A body destroyed this frame can still touch others, so both sides are checked: one death
    // pays for one kill.
    if (!enemy || enemy->IsGone() || IsGone()) return;
    if (ManGroup* gv = crowdOf(other)) trade(*enemy, gv);
}

void RedMan::moveFoward() {
    ManView::moveFoward();
    // One march step towards where the nearest blue fighter was last seen, through the agent.
    const bt::Vec3 here = transform().position();
    bt::Vec3 to(FightPosition.x - here.x, 0, FightPosition.z - here.z);
    const float length = glm::length(to);
    const float step = glm::length(ConstVal::Instance->Speed());
    // The qualified call keeps the agent's step in ManView; the length check avoids dividing by
    // zero when already there.
    if (length > 1e-5f) ManView::Move(to / length * step);
}

void RedMan::Dead() {
    // Checked before the base does, or a second call would splash blood again.
    if (IsGone()) return;
    EffectLayer::Play("Effect/RedBlood", transform().position());
    createFloorBlood("Effect/RedBlood01");
    ManView::Dead();
}
