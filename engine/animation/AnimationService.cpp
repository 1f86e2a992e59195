#include "engine/animation/AnimationService.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/scene/Scene.h"

namespace bt {

AnimationService::AnimationService(Engine& engine) : engine_(engine) { engine.joinPhase(FramePhase::Animation, *this); }

AnimationService& AnimationService::current() { return Engine::current().service<AnimationService>(); }

void AnimationService::add(Animator& animator) { animators_.emplace_back(animator); }

void AnimationService::add(ClipPlayer& player) { players_.emplace_back(player); }

namespace {
template <class T>
void advanceAll(std::vector<Ref<T>>& list, float dt) {
    const std::size_t n = list.size(); // ones added meanwhile wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        T* c = list[i].get();
        // Poses reach behaviours' setAnimatedProperty, game code that may throw: one broken
        // animation must not hold up the ones after it.
        if (c && c->isActiveAndEnabled()) Scene::guarded("an animation step", c, [c, dt] { c->advance(dt); });
    }
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
}
} // namespace

void AnimationService::step(FramePhase) {
    const float dt = engine_.clock().deltaTime();
    advanceAll(animators_, dt);
    advanceAll(players_, dt);
}

} // namespace bt
