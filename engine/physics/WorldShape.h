#pragma once
// A collider's shape placed in the world: what the broadphase bounds and the narrowphase tests.
#include <cstdint>

#include "engine/core/Math.h"

namespace bt {

struct Aabb {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};

    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
};

enum class ShapeKind : std::uint8_t { Sphere, Capsule, Box };

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 center{0, 0, 0};      // sphere and box centre; the capsule's midpoint
    float radius = 0;          // sphere and capsule
    Vec3 segment[2];           // capsule: the end points of its core segment
    Vec3 axis[3];              // box: unit axes in the world
    Vec3 halfExtents{0, 0, 0}; // box: half size along each axis

    static WorldShape sphere(const Vec3& center, float radius) {
        WorldShape s;
        s.center = center;
        s.radius = radius;
        return s;
    }
    static WorldShape capsule(const Vec3& a, const Vec3& b, float radius);
    static WorldShape box(const Vec3& center, const Vec3 axes[3], const Vec3& halfExtents);

    // Whether the two are the same shape bit for bit (a placement written again unchanged).
    bool identical(const WorldShape& o) const;

    Aabb bounds() const {
        if (kind == ShapeKind::Sphere) return {center - Vec3(radius), center + Vec3(radius)};
        return boundsOfOther();
    }

private:
    Aabb boundsOfOther() const;
};

} // namespace bt
