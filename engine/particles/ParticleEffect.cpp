/*
 * Runs a one-shot burst of particles. play() only clears the list and raises flags; the next
 * simulate() moves and ages what is alive, drops the dead, and then lets emit() append the new
 * burst along directions drawn from a Cone. Playback ends once the list is empty. onEnable() joins
 * the effect to ParticleService, which drives these steps.
 */
#include "engine/particles/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleService.h"
#include "engine/scene/SceneObject.h"

namespace bt {

namespace {
constexpr float kPi = 3.14159265358979f;
// Particle ages are sums of float frame times; a 0.5 s particle must die at its 30th frame.
constexpr float kAgeEpsilon = 1e-5f;

// Unit vectors in the cone of half-angle `spreadDegrees` around the unit `axis`, evenly over
// the cap of the sphere. The cone's frame is worked out once per burst.
class Cone {
public:
    Cone(const Vec3& axis, float spreadDegrees)
        : axis_(axis), cosSpread_(std::cos(std::clamp(spreadDegrees, 0.0f, 180.0f) * kPi / 180.0f)) {
        // A helper nearly parallel to the axis would give a cross product close to zero and no
        // usable frame, so a near-vertical axis takes kRight instead.
        const Vec3 helper = std::abs(axis.y) < 0.99f ? kUp : kRight;
        u_ = glm::normalize(glm::cross(helper, axis));
        v_ = glm::cross(axis, u_);
    }
    Vec3 direction(Random& rng) const {
        // Equal steps in cosine cover equal areas of the sphere, so a uniform cosine spreads
        // evenly; a spread of 60 draws from 0.5 to 1.
        const float cosTheta = lerp(cosSpread_, 1.0f, rng.value01());
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const float phi = rng.range(0.0f, 2 * kPi);
        return glm::normalize(axis_ * cosTheta + (u_ * std::cos(phi) + v_ * std::sin(phi)) * sinTheta);
    }

private:
    Vec3 axis_, u_, v_;
    float cosSpread_;
};

Color mixColor(const Color& a, const Color& b, float t) {
    return Color(lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t));
}
} // namespace

void ParticleEffect::play() {
    particles_.clear();
    playing_ = true;
    emitPending_ = true;
}

void ParticleEffect::stop() {
    particles_.clear();
    playing_ = false;
    emitPending_ = false;
}

void ParticleEffect::awake() {
    if (burstCount < 0) {
        log::error("ParticleEffect on " + object().path() + ": burstCount " + std::to_string(burstCount) +
                   " is below 0; it emits nothing");
        burstCount = 0;
    }
}

void ParticleEffect::onEnable() {
    // The service keeps its reference while the effect is disabled, so joining again would
    // simulate it twice a frame.
    if (!joined_) {
        joined_ = true;
        ParticleService::current().add(*this);
    }
    if (playOnAwake) play();
}

void ParticleEffect::onDisable() { stop(); }

void ParticleEffect::emit() {
    // Besides skipping empty bursts, this keeps a zero lifetime out of the division in simulate().
    if (lifetime <= 0 || burstCount <= 0) return;
    const Transform& tr = object().transform();
    const Vec3 origin = tr.position();
    const float len = glm::length(direction);
    const Vec3 axis = len > 1e-6f ? tr.transformDirection(direction / len) : tr.up();
    Random& rng = random();
    const Cone cone(glm::normalize(axis), spread);
    particles_.reserve(particles_.size() + static_cast<std::size_t>(burstCount));
    for (int i = 0; i < burstCount; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = cone.direction(rng) * speed;
        p.size = startSize;
        p.color = startColor;
        p.lifetime = lifetime;
        particles_.push_back(p);
    }
}

void ParticleEffect::simulate(float seconds) {
    if (!playing_) return;
    const Vec3 fall(0, -gravity, 0);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity += fall * seconds;
        p.position += p.velocity * seconds;
        // With the default fields, an age of 0.3 gives t = 0.5 and a size of 0.1.
        const float t = clamp01(p.age / p.lifetime);
        p.size = lerp(startSize, endSize, t);
        p.color = mixColor(startColor, endColor, t);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime - kAgeEpsilon; });
    if (emitPending_) {
        emitPending_ = false;
        emit(); // age 0: drawn where they start this frame
    }
    // A burst that emitted nothing ends here too, in the same step.
    if (particles_.empty() && !emitPending_) playing_ = false;
}

} // namespace bt
