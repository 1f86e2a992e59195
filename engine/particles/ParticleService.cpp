/*
 * Keeps references to the effects that joined and, once per late update, steps the active and
 * enabled ones by the frame's delta time. The queries walk the same list and pass over references
 * whose effect is gone.
 */
#include "engine/particles/ParticleService.h"

#include "engine/particles/ParticleEffect.h"

namespace bt {

ParticleService::ParticleService(Engine& engine) : engine_(engine) { engine.joinPhase(FramePhase::LateUpdate, *this); }

ParticleService& ParticleService::current() { return Engine::current().service<ParticleService>(); }

void ParticleService::add(ParticleEffect& effect) { effects_.emplace_back(effect); }

void ParticleService::step(FramePhase) {
    const float dt = engine_.clock().deltaTime();
    for (const Ref<ParticleEffect>& r : effects_)
        if (ParticleEffect* e = r.get(); e && e->isActiveAndEnabled()) e->simulate(dt);
    // Erasing waits until the loop is done with the list. Disabled effects stay, because they join
    // only once.
    std::erase_if(effects_, [](const Ref<ParticleEffect>& r) { return !r; });
}

void ParticleService::forEachLiveEffect(const std::function<void(const ParticleEffect&)>& fn) const {
    for (const Ref<ParticleEffect>& r : effects_)
        if (const ParticleEffect* e = r.get(); e && !e->particles().empty()) fn(*e);
}

std::size_t ParticleService::liveParticleCount() const {
    std::size_t n = 0;
    for (const Ref<ParticleEffect>& r : effects_)
        if (const ParticleEffect* e = r.get()) n += e->particles().size();
    return n;
}

} // namespace bt
