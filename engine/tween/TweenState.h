#pragma once
// The inside of one running tween; the runner owns it, handles (Tween) watch it weakly.
// Tween makers (Tweens.cpp) fill it in, the runner advances it.
#include <functional>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Ease.h"

namespace bt {

enum class LoopType {
    Restart, // every cycle runs from the start value to the end value
    Yoyo,    // odd cycles run back from the end value to the start value
};

namespace detail {

struct TweenState {
    // Reads the start values; runs once, at the tween's first step.
    std::function<void()> begin;
    // Sets the driven value for eased progress `t` (0 = start, 1 = end; may overshoot).
    std::function<void(float t, bool snap)> apply;

    // The object a mover or scaler drives (none for value tweens).
    Ref<SceneObject> target;
    bool hasTarget = false;
    // What linkTo() tied the tween to, besides its target.
    Ref<SceneObject> object;
    Ref<Component> component;
    bool linkedToObject = false;
    bool linkedToComponent = false;

    float duration = 0;
    Ease ease = kDefaultEase;
    bool snapping = false;
    int loops = 1; // < 0: forever
    LoopType loopType = LoopType::Restart;

    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    // Progress.
    double elapsed = 0; // seconds into the current cycle
    int cyclesDone = 0;
    bool started = false;
    bool paused = false;
    bool finished = false; // completed or killed: the runner drops it

    // True while its target and whatever it is linked to still exist and are not being
    // destroyed; once false the tween stops without calling back.
    bool linksAlive() const;
    // Driven by or linked to `o`.
    bool belongsTo(const SceneObject& o) const;
};

} // namespace detail
} // namespace bt
