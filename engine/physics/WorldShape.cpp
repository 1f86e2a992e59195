/*
 * Builds capsule and box shapes, and compares or bounds a shape by its kind. Fields of other kinds
 * are ignored, so kind must match the fields that were filled in. bounds() answers for spheres
 * inline and comes here for the rest.
 */
#include "engine/physics/WorldShape.h"

#include <cmath>
#include <cstring>

namespace bt {

WorldShape WorldShape::capsule(const Vec3& a, const Vec3& b, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.segment[0] = a;
    s.segment[1] = b;
    s.center = (a + b) * 0.5f;
    s.radius = radius;
    return s;
}

WorldShape WorldShape::box(const Vec3& center, const Vec3 axes[3], const Vec3& halfExtents) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    // Stored as given: boundsOfOther() relies on unit length, as a longer axis would widen the
    // bounds.
    for (int i = 0; i < 3; ++i) s.axis[i] = axes[i];
    s.halfExtents = halfExtents;
    return s;
}

namespace {
// Compares bits, not values: 0.0 and -0.0 differ, while a NaN equals its own copy.
bool sameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
} // namespace

// Field by field: a sphere leaves the other kinds' fields as they come.
bool WorldShape::identical(const WorldShape& o) const {
    if (kind != o.kind || !sameBits(center, o.center)) return false;
    switch (kind) {
    case ShapeKind::Sphere:
        return std::memcmp(&radius, &o.radius, sizeof radius) == 0;
    case ShapeKind::Capsule:
        return std::memcmp(&radius, &o.radius, sizeof radius) == 0 && sameBits(segment[0], o.segment[0]) &&
               sameBits(segment[1], o.segment[1]);
    case ShapeKind::Box:
        return sameBits(axis[0], o.axis[0]) && sameBits(axis[1], o.axis[1]) && sameBits(axis[2], o.axis[2]) &&
               sameBits(halfExtents, o.halfExtents);
    }
    return false;
}

Aabb WorldShape::boundsOfOther() const {
    switch (kind) {
    case ShapeKind::Sphere:
        return {center - Vec3(radius), center + Vec3(radius)};
    case ShapeKind::Capsule:
        return {glm::min(segment[0], segment[1]) - Vec3(radius), glm::max(segment[0], segment[1]) + Vec3(radius)};
    case ShapeKind::Box: {
        // Absolute values add up the farthest corner on each world axis: half extents of 1 turned
        // 45 degrees about z reach 0.707 + 0.707 = 1.414 along x.
        const Vec3 reach = glm::abs(axis[0]) * halfExtents.x + glm::abs(axis[1]) * halfExtents.y +
                           glm::abs(axis[2]) * halfExtents.z;
        return {center - reach, center + reach};
    }
    }
    return {center, center};
}

} // namespace bt
