#pragma once
// Exact overlap tests between world shapes: sphere, capsule and oriented box, every pairing.
// Shapes that only touch count as overlapping.
#include "engine/physics/WorldShape.h"

namespace bt {

bool shapesOverlap(const WorldShape& a, const WorldShape& b);

// Building blocks, also used by the tests.
float pointSegmentDistanceSquared(const Vec3& p, const Vec3& a, const Vec3& b);
float segmentSegmentDistanceSquared(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1);
float pointBoxDistanceSquared(const Vec3& p, const WorldShape& box);
float segmentBoxDistanceSquared(const Vec3& a, const Vec3& b, const WorldShape& box);

} // namespace bt
