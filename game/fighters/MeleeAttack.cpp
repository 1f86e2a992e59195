#include "game/fighters/MeleeAttack.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/fighters/BossMan.h"
#include "game/fighters/ManGroup.h"
#include "game/foundation/ConstVal.h"

void AtkCollider::gather(bt::Collider& other) {
    if (!Owner || Owner->currentStateName() != "Attack") return;
    const bool known = std::any_of(colliders.begin(), colliders.end(), [&](const auto& c) { return c.get() == &other; });
    if (!known) colliders.emplace_back(&other);
}

void AttackEvent::BeginAtk() {
    ManView* boss = object().getComponent<ManView>();
    if (!boss) return;
    ManGroup* enemy = boss->FightGroupView.get();
    if (!enemy) return;
    for (const auto& o : enemy->fighterObjects()) {
        // The first fighter of the enemy's list that still stands.
        if (!o) continue;
        // At the boss's own height, so that the turn does not tip it over.
        const bt::Vec3 target = o->transform().position();
        transform().lookAt({target.x, transform().position().y, target.z}, bt::kUp);
        return;
    }
}

void AttackEvent::Atk(int param) {
    AtkCollider* weapon = object().getComponentInChildren<AtkCollider>(true);
    if (!weapon) return;
    int budget = ConstVal::Instance ? ConstVal::Instance->MaxKillCount : 10;
    BossMan* boss = object().getComponent<BossMan>();
    // A copy: a death may reach back into the list through the physics world.
    const auto gathered = weapon->colliders;
    for (const auto& c : gathered) {
        bt::Collider* collider = c.get();
        if (budget <= 0 || !collider) continue;
        ManView* victim = collider->object().getComponent<ManView>();
        // A fighter already dead or on its way out counts like one already gone.
        if (victim && victim->IsGone()) continue;
        ManGroup* gv = ManView::crowdOf(*collider);
        if (victim) victim->Dead(gv);
        if (boss) boss->Dead(gv);
        --budget;
    }
}

void AttackEvent::AtkEnd() {
    if (AtkCollider* weapon = object().getComponentInChildren<AtkCollider>(true)) weapon->colliders.clear();
}
