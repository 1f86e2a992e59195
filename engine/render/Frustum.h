#pragma once
// The six planes of a view frustum, for culling bounding spheres.
#include <array>

#include "engine/core/Math.h"

namespace bt {

class Frustum {
public:
    Frustum() = default;
    // From a view-projection matrix whose clip space has depth -1..1 (OpenGL).
    explicit Frustum(const Mat4& viewProjection);

    // False only when the sphere lies wholly outside one plane.
    bool intersectsSphere(const Vec3& centre, float radius) const {
        for (const Vec4& p : planes_)
            if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -radius) return false;
        return true;
    }

private:
    std::array<Vec4, 6> planes_{}; // normalised, inside is positive
};

} // namespace bt
