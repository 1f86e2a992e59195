#pragma once

namespace bt {
// Registers ParticleEffect.
void registerParticleTypes();
} // namespace bt
