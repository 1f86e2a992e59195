#pragma once
// One live particle, in world space, as the renderer draws it.
#include "engine/core/Math.h"

namespace bt {

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float size = 0;
    Color color;
    float age = 0;      // seconds since it was emitted
    float lifetime = 0; // seconds it lives
};

} // namespace bt
