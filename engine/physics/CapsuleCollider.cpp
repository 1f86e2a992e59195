/*
 * Turns a capsule's radius, height and direction into a world-space segment with a radius, the
 * form the overlap tests read. Each setter stores its value and bumps the shape version; the
 * physics step places the shape again when that version or the transform's has changed.
 */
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

// placeShape's sums, but only the axis along the capsule is made a unit one (the physics step
// places every fighter of a battle each step), written straight into `out`.
void CapsuleCollider::computeWorldShape(const Transform& transform, WorldShape& out) const {
    int along = static_cast<int>(direction_);
    // Enabling runs checkFields, but setDirection stores whatever it is given afterwards, so the
    // range is checked here too: `along` indexes the matrix columns and `scale`.
    if (along < 0 || along > 2) along = 1;
    const Mat4& m = transform.localToWorld();
    const Vec3 origin(m * Vec4(center(), 1.0f));
    const float scale[3] = {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
    const Vec3 column(m[along]);
    const float length = scale[along];
    const Vec3 axis = length > 0 ? column / length : Vec3(along == 0, along == 1, along == 2);
    const float radius = std::abs(radius_) * std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
    // Half the distance between the cap centres. At scale 1, height 2 and radius 0.5 give 1 - 0.5
    // = 0.5; height 0.5 would give -0.25, and the clamp makes both ends meet in a sphere.
    const float halfCore = std::max(0.0f, std::abs(height_) * 0.5f * length - radius);
    const Vec3 reach = axis * halfCore;
    out.kind = ShapeKind::Capsule;
    out.segment[0] = origin - reach;
    out.segment[1] = origin + reach;
    out.center = (out.segment[0] + out.segment[1]) * 0.5f;
    out.radius = radius;
}

} // namespace bt
