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
// A crowd's animators lie apart on the heap: each step asks for the memory of the ones a few
// places ahead, one link of the chain at a time: the handle's block, the component, its list of
// parts, then the parts.
constexpr std::size_t kAhead = 4;

template <class T>
void prefetchAhead(const std::vector<Ref<T>>& list, std::size_t i, std::size_t n) {
    if (i + 4 * kAhead < n) list[i + 4 * kAhead].prefetch();
    if (i + 3 * kAhead < n)
        if (const T* c = list[i + 3 * kAhead].get()) {
            const char* bytes = reinterpret_cast<const char*>(c);
            for (std::size_t offset = 0; offset < sizeof(T); offset += 64) __builtin_prefetch(bytes + offset);
        }
    if (i + 2 * kAhead < n)
        if (const T* c = list[i + 2 * kAhead].get()) {
            c->playback().prefetch(0);
            __builtin_prefetch(&c->object());
        }
    if (i + kAhead < n)
        if (const T* c = list[i + kAhead].get()) c->playback().prefetch(1);
}

template <class T>
void advanceAll(std::vector<Ref<T>>& list, float dt) {
    const std::size_t n = list.size(); // ones added meanwhile wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        prefetchAhead(list, i, n);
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
