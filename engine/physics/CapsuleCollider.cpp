#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace bt {

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(CapsuleDirection direction) {
    direction_ = direction;
    shapeChanged();
}

void CapsuleCollider::checkFields() {
    const int along = static_cast<int>(direction_);
    if (along >= 0 && along <= 2) return;
    log::error("CapsuleCollider on " + object().path() + ": direction " + std::to_string(along) +
               " is not X (0), Y (1) or Z (2); using Y");
    direction_ = CapsuleDirection::Y;
}

void CapsuleCollider::computeWorldShape(const Transform& transform, WorldShape& out) const {
    int along = static_cast<int>(direction_);
    if (along < 0 || along > 2) along = 1;
    const ShapePlacement p = placeShape(transform.localToWorld(), center());
    const float radius = std::abs(radius_) * std::max(p.scale[(along + 1) % 3], p.scale[(along + 2) % 3]);
    const float halfCore = std::max(0.0f, std::abs(height_) * 0.5f * p.scale[along] - radius);
    const Vec3 reach = p.axis[along] * halfCore;
    out = WorldShape::capsule(p.origin - reach, p.origin + reach, radius);
}

} // namespace bt
