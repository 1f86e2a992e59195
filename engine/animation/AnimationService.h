#pragma once
// The service that advances every animator and clip player once per frame, in the animation
// phase (after navigation, before late update), by the frame's scaled time: animators first,
// then clip players, each in the order they were first enabled. Components enabled during the
// phase start in the next frame. Each one's step is a boundary: an exception thrown in it (by a
// behaviour taking an animated property) is logged and the others still advance.
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Engine.h"

namespace bt {

class Animator;
class ClipPlayer;

class AnimationService : public Service {
public:
    explicit AnimationService(Engine& engine);
    void step(FramePhase phase) override;

    // The service of the running engine.
    static AnimationService& current();

    void add(Animator& animator);
    void add(ClipPlayer& player);

private:
    Engine& engine_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<ClipPlayer>> players_;
};

} // namespace bt
