#pragma once
// The boss's swing. The weapon's AtkCollider gathers every body it touches while the boss's
// animator is in its "Attack" state; the attack clip's events, received by AttackEvent on the
// boss, turn the boss to the enemy (BeginAtk), kill what was gathered (Atk) and clear the list
// (AtkEnd). Every fighter killed costs the boss one hit point.
#include <vector>

#include "engine/animation/StateHook.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"

namespace bt {
class Animator;
class Collider;
} // namespace bt

class AtkCollider : public bt::Behaviour {
public:
    bt::Ref<bt::Animator> Owner;
    std::vector<bt::Ref<bt::Collider>> colliders; // this swing's bodies, each once, in order

    void onTriggerEnter(bt::Collider& other) override { gather(other); }
    void onTriggerStay(bt::Collider& other) override { gather(other); }

private:
    void gather(bt::Collider& other);
};

class AttackEvent : public bt::Behaviour {
public:
    void BeginAtk();
    void Atk(int param);
    void AtkEnd();
};

// On the attack state; does nothing itself.
class Atk : public bt::StateHook {};
