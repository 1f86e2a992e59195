/*
 * Places the sphere in the world: a root uses its local fields directly, a child the full
 * localToWorld matrix.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"

namespace bt {

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void SphereCollider::computeWorldShape(const Transform& transform, WorldShape& out) const {
    if (!transform.object().parent()) { // a root: no matrix needed
        const Vec3& s = transform.localScale();
        const Vec3 c = center();
        // Scaled first, then rotated; a zero centre skips the rotation.
        const Vec3 offset = c.x == 0 && c.y == 0 && c.z == 0 ? c : transform.localRotation() * (c * s);
        const float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        out = WorldShape::sphere(transform.localPosition() + offset, std::abs(radius_) * scale);
        return;
    }
    const Mat4& m = transform.localToWorld();
    const Vec3 origin(m * Vec4(center(), 1.0f));
    // Squared column lengths are compared so that one square root is enough: lengths 1, 2 and 3
    // give 9, and radius 0.5 becomes 1.5.
    const float scale2 = std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                                   glm::dot(Vec3(m[2]), Vec3(m[2]))});
    out = WorldShape::sphere(origin, std::abs(radius_) * std::sqrt(scale2));
}

} // namespace bt
