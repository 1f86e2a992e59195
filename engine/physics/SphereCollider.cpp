#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace bt {

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

WorldShape SphereCollider::computeWorldShape(const Mat4& m) const {
    const Vec3 origin(m * Vec4(center(), 1.0f));
    const float scale2 = std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                                   glm::dot(Vec3(m[2]), Vec3(m[2]))});
    return WorldShape::sphere(origin, std::abs(radius_) * std::sqrt(scale2));
}

} // namespace bt
