/*
 * Makes ParticleEffect known to the registry by name, with its designer fields and the play and
 * stop operations bound through member pointers.
 */
#include "engine/particles/ParticleTypes.h"

#include "engine/core/Registry.h"
#include "engine/particles/ParticleEffect.h"

namespace bt {

// The strings are separate from the C++ names, so renaming a member leaves its registered name as
// it was; a new field needs its own line here.
void registerParticleTypes() {
    registry()
        .add<ParticleEffect, Behaviour>("ParticleEffect")
        .field("burstCount", &ParticleEffect::burstCount)
        .field("lifetime", &ParticleEffect::lifetime)
        .field("speed", &ParticleEffect::speed)
        .field("spread", &ParticleEffect::spread)
        .field("direction", &ParticleEffect::direction)
        .field("startSize", &ParticleEffect::startSize)
        .field("endSize", &ParticleEffect::endSize)
        .field("startColor", &ParticleEffect::startColor)
        .field("endColor", &ParticleEffect::endColor)
        .field("gravity", &ParticleEffect::gravity)
        .field("playOnAwake", &ParticleEffect::playOnAwake)
        .op("play", &ParticleEffect::play)
        .op("stop", &ParticleEffect::stop);
}

} // namespace bt
