#pragma once
// A one-shot particle effect ("ParticleEffect"): play() emits one burst at the object's world
// position, in a cone around the object's `direction`; the particles then fly on in world space
// (they do not follow the object), fall under gravity, and change size and colour over their
// life. The effect is playing from play() until its last particle has died, so a pool can hand
// out an instance again once isPlaying() is false.
#include <vector>

#include "engine/core/Math.h"
#include "engine/particles/Particle.h"
#include "engine/scene/Behaviour.h"

namespace bt {

class ParticleEffect : public Behaviour {
public:
    // Designer fields.
    int burstCount = 20;       // "burstCount": particles in the burst
    float lifetime = 0.6f;     // "lifetime": seconds each particle lives
    float speed = 3;           // "speed": metres per second at emission
    float spread = 30;         // "spread": half-angle of the emission cone, degrees (180: every way)
    Vec3 direction{0, 1, 0};   // "direction": axis of the cone, in the object's own axes
    float startSize = 0.2f;    // "startSize", "endSize": size over life
    float endSize = 0;
    Color startColor = Color::white();             // "startColor", "endColor": colour over life
    Color endColor = Color(1, 1, 1, 0);
    float gravity = 9.81f;     // "gravity": downward acceleration, metres per second squared
    bool playOnAwake = true;   // "playOnAwake": plays when created (and whenever re-enabled)

    // Starts over: clears the live particles; the burst is emitted at the next particle step
    // (late in this frame), from wherever the object is then.
    void play();
    // Clears the live particles at once.
    void stop();
    bool isPlaying() const { return playing_; }

    // The live particles, for the renderer.
    const std::vector<Particle>& particles() const { return particles_; }

    // One simulation step of `seconds`. ParticleService calls it every frame.
    void simulate(float seconds);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void emit();
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitPending_ = false;
    bool joined_ = false;
};

} // namespace bt
