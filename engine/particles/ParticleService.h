#pragma once
// The service that simulates every particle effect once per frame. It runs in the late-update
// phase, after behaviours' lateUpdate and before render, so an effect played anywhere earlier in
// the frame (a trigger, an update, a tween or animation callback) emits and is drawn that frame.
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Engine.h"

namespace bt {

class ParticleEffect;

class ParticleService : public Service {
public:
    explicit ParticleService(Engine& engine);
    void step(FramePhase phase) override;

    // The service of the running engine.
    static ParticleService& current();

    void add(ParticleEffect& effect);
    // Every effect that has live particles, in the order the effects were first enabled.
    void forEachLiveEffect(const std::function<void(const ParticleEffect&)>& fn) const;
    std::size_t liveParticleCount() const;

private:
    Engine& engine_;
    std::vector<Ref<ParticleEffect>> effects_;
};

} // namespace bt
