#pragma once
// The hook on the boss's death state: when the animation leaves it, the boss object goes 5
// seconds later (and its health bar with it).
#include "engine/animation/StateHook.h"

class DeadState : public bt::StateHook {
public:
    void onStateExit(bt::Animator& animator) override;
};
