/*
 * Decides whether two world shapes overlap, mostly by comparing squared distances with squared
 * radii, which spares the square roots. A sphere counts as a point and a capsule as a segment,
 * each with a radius; two boxes go through a separating axis test instead. shapesOverlap orders
 * the pair by kind and picks the test, and the segment to box distance is put together from the
 * simpler tests here. The box tests rely on unit, mutually perpendicular axes with half extents
 * measured along them.
 */
#include "engine/physics/Narrowphase.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bt {

// Projects p onto the line and clamps to the ends. For a = (0, 0, 0), b = (4, 0, 0) and p = (6, 3,
// 0), t is 24 / 16 = 1.5, clamped to 1, and the result is 4 + 9 = 13. A segment without length
// takes t = 0, the distance to a.
float pointSegmentDistanceSquared(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? glm::dot(p - a, ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const Vec3 d = p - (a + ab * t);
    return glm::dot(d, d);
}

// Closest points of two segments (after Ericson, Real-Time Collision Detection, 5.1.9).
float segmentSegmentDistanceSquared(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1) {
    constexpr float kEpsilon = 1e-12f;
    const Vec3 d1 = p1 - p0;
    const Vec3 d2 = q1 - q0;
    const Vec3 r = p0 - q0;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0;
    float t = 0;
    if (a <= kEpsilon && e <= kEpsilon) {
        return glm::dot(r, r);
    }
    if (a <= kEpsilon) {
        // The first segment is a point, so s stays 0 and only the place on the second is sought.
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // denom is a * e times the squared sine of the angle between the segments, so
            // measuring it against a * e makes the parallel test independent of their lengths.
            // Parallel segments have no single closest pair: s starts at 0, and the clamping of t
            // below corrects it where needed.
            s = denom > kEpsilon * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // The closest point lies beyond an end of the second segment. Once t is pinned to that
            // end, s must be worked out anew for it, or the two points would no longer be the
            // closest.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vec3 d = (p0 + d1 * s) - (q0 + d2 * t);
    return glm::dot(d, d);
}

// Adds up the squares of how far p sticks out along each box axis; inside, nothing sticks out and
// the result is 0. With half extents of 1 and p at (3, 0.5, 2) from the centre, the excesses are
// 2, none and 1, giving 5.
float pointBoxDistanceSquared(const Vec3& p, const WorldShape& box) {
    const Vec3 d = p - box.center;
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        const float excess = std::abs(glm::dot(d, box.axis[i])) - box.halfExtents[i];
        if (excess > 0) sum += excess * excess;
    }
    return sum;
}

namespace {

Vec3 toBoxLocal(const Vec3& p, const WorldShape& box) {
    const Vec3 d = p - box.center;
    return {glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2])};
}

// Does the segment pass through the box? Slab clipping in the box's own frame.
bool segmentCrossesBox(const Vec3& a, const Vec3& b, const WorldShape& box) {
    const Vec3 la = toBoxLocal(a, box);
    const Vec3 dir = toBoxLocal(b, box) - la;
    float t0 = 0;
    float t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const float h = box.halfExtents[i];
        // Parallel to this pair of faces: dividing would give infinities or NaN, so it is enough
        // to ask whether the start lies between them.
        if (std::abs(dir[i]) < 1e-12f) {
            if (la[i] < -h || la[i] > h) return false;
            continue;
        }
        float enter = (-h - la[i]) / dir[i];
        float leave = (h - la[i]) / dir[i];
        if (enter > leave) std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        // t0 to t1 is the part of the segment inside all slabs so far; once it is empty, no point
        // lies in the whole box.
        if (t0 > t1) return false;
    }
    return true;
}

// Oriented boxes by the separating axis test (Ericson 4.4.1); touching counts as overlapping.
bool boxesOverlap(const WorldShape& a, const WorldShape& b) {
    constexpr float kParallel = 1e-6f;
    float rot[3][3];
    float absRot[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            rot[i][j] = glm::dot(a.axis[i], b.axis[j]);
            // Near-parallel edges have a cross product close to zero, where rounding alone could
            // pass for a separation. The small addition widens the projected boxes, so doubtful
            // cases lean towards overlap.
            absRot[i][j] = std::abs(rot[i][j]) + kParallel;
        }
    const Vec3 dWorld = b.center - a.center;
    const float t[3] = {glm::dot(dWorld, a.axis[0]), glm::dot(dWorld, a.axis[1]), glm::dot(dWorld, a.axis[2])};
    const Vec3& ea = a.halfExtents;
    const Vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float ra = ea[i];
        const float rb = eb[0] * absRot[i][0] + eb[1] * absRot[i][1] + eb[2] * absRot[i][2];
        if (std::abs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absRot[0][j] + ea[1] * absRot[1][j] + ea[2] * absRot[2][j];
        const float rb = eb[j];
        if (std::abs(t[0] * rot[0][j] + t[1] * rot[1][j] + t[2] * rot[2][j]) > ra + rb) return false;
    }
    // The nine axes made from an edge of each box. Such an axis is perpendicular to both edges, so
    // only the other two extents of each box count. It is left unnormalised, since both sides of
    // the comparison scale alike.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absRot[i2][j] + ea[i2] * absRot[i1][j];
            const float rb = eb[j1] * absRot[i][j2] + eb[j2] * absRot[i][j1];
            if (std::abs(t[i2] * rot[i1][j] - t[i1] * rot[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

} // namespace

// Exact: when the segment misses the box, the closest pair involves an end point of the segment or
// an edge of the box (a closest point inside a face with the segment's interior means the segment
// runs parallel to that face, and sliding along it reaches an end point or an edge).
float segmentBoxDistanceSquared(const Vec3& a, const Vec3& b, const WorldShape& box) {
    // Has to come first: a segment piercing two opposite faces with both ends outside is some way
    // from every edge and would otherwise get a distance above 0.
    if (segmentCrossesBox(a, b, box)) return 0;
    float best = std::min(pointBoxDistanceSquared(a, box), pointBoxDistanceSquared(b, box));
    const Vec3 ex = box.axis[0] * box.halfExtents.x;
    const Vec3 ey = box.axis[1] * box.halfExtents.y;
    const Vec3 ez = box.axis[2] * box.halfExtents.z;
    const Vec3 e[3] = {ex, ey, ez};
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3& along = e[axis];
        const Vec3& u = e[(axis + 1) % 3];
        const Vec3& v = e[(axis + 2) % 3];
        // The signs pick the four edges parallel to this axis; over the three axes that makes all
        // twelve.
        for (int su = -1; su <= 1; su += 2)
            for (int sv = -1; sv <= 1; sv += 2) {
                const Vec3 mid = box.center + u * static_cast<float>(su) + v * static_cast<float>(sv);
                best = std::min(best, segmentSegmentDistanceSquared(a, b, mid - along, mid + along));
            }
    }
    return best;
}

bool shapesOverlap(const WorldShape& a, const WorldShape& b) {
    const WorldShape* p = &a;
    const WorldShape* q = &b;
    // Order the pair so that each combination has one case below: sphere < capsule < box.
    if (static_cast<int>(p->kind) > static_cast<int>(q->kind)) std::swap(p, q);
    // Used only when neither shape is a box; against a box the radius of p counts alone.
    const float reach = p->radius + q->radius;
    switch (p->kind) {
    case ShapeKind::Sphere:
        switch (q->kind) {
        case ShapeKind::Sphere: {
            const Vec3 d = p->center - q->center;
            return glm::dot(d, d) <= reach * reach;
        }
        case ShapeKind::Capsule:
            return pointSegmentDistanceSquared(p->center, q->segment[0], q->segment[1]) <= reach * reach;
        case ShapeKind::Box:
            return pointBoxDistanceSquared(p->center, *q) <= p->radius * p->radius;
        }
        break;
    case ShapeKind::Capsule:
        if (q->kind == ShapeKind::Capsule)
            return segmentSegmentDistanceSquared(p->segment[0], p->segment[1], q->segment[0], q->segment[1]) <=
                   reach * reach;
        return segmentBoxDistanceSquared(p->segment[0], p->segment[1], *q) <= p->radius * p->radius;
    case ShapeKind::Box:
        return boxesOverlap(*p, *q);
    }
    return false;
}

} // namespace bt
