#include "engine/physics/BoxCollider.h"

namespace bt {

void BoxCollider::setSize(const Vec3& size) {
    size_ = size;
    shapeChanged();
}

void BoxCollider::computeWorldShape(const Transform& transform, WorldShape& out) const {
    const ShapePlacement p = placeShape(transform.localToWorld(), center());
    // A parent with uneven scale under a rotation skews the axes; the box keeps them square.
    Vec3 axes[3] = {p.axis[0], p.axis[1], p.axis[2]};
    axes[1] = axes[1] - axes[0] * glm::dot(axes[0], axes[1]);
    const float ly = glm::length(axes[1]);
    axes[1] = ly > 1e-6f ? axes[1] / ly : Vec3(0, 1, 0);
    const Vec3 z = glm::cross(axes[0], axes[1]);
    axes[2] = glm::dot(z, axes[2]) < 0 ? -z : z;
    out = WorldShape::box(p.origin, axes, glm::abs(size_) * 0.5f * p.scale);
}

} // namespace bt
