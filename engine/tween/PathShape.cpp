/*
 * Turns a list of points into a chain of short straight pieces and records the running distance at
 * each sample. Lookups then search by distance instead of by point index, so long and short
 * segments pass at the same speed. A new build replaces everything from the last one.
 */
#include "engine/tween/PathShape.h"

#include <algorithm>

namespace bt {

namespace {
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}
} // namespace

void PathShape::build(const std::vector<Vec3>& points, bool smooth, int resolution) {
    samples_.clear();
    lengths_.clear();
    if (points.empty()) return;
    samples_.push_back(points.front());
    const std::size_t n = points.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vec3& a = points[i];
        const Vec3& b = points[i + 1];
        // The ends have no outer neighbour, so the end point is used twice; a two-point path
        // passes a, a, b, b.
        const Vec3& before = i > 0 ? points[i - 1] : a;
        const Vec3& after = i + 2 < n ? points[i + 2] : b;
        for (int k = 1; k <= resolution; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(resolution);
            // The given point itself closes each segment, so rounding cannot shift it. Three
            // points at resolution 10 make 21 samples.
            samples_.push_back(k == resolution ? b : (smooth ? catmullRom(before, a, b, after, t) : lerp(a, b, t)));
        }
    }
    lengths_.resize(samples_.size());
    lengths_[0] = 0;
    for (std::size_t i = 1; i < samples_.size(); ++i)
        lengths_[i] = lengths_[i - 1] + glm::length(samples_[i] - samples_[i - 1]);
}

Vec3 PathShape::at(float t) const {
    if (samples_.empty()) return Vec3(0);
    const float total = length();
    if (total <= 0 || t <= 0) return t >= 1 ? samples_.back() : samples_.front();
    if (t >= 1) return samples_.back();
    const float d = t * total;
    // First sample at or beyond d; the point lies on the piece just before it.
    const auto it = std::lower_bound(lengths_.begin(), lengths_.end(), d);
    const std::size_t i = static_cast<std::size_t>(it - lengths_.begin());
    if (i == 0) return samples_.front();
    const float piece = lengths_[i] - lengths_[i - 1];
    // With lengths 0, 4, 10 and d = 5, i is 2 and f is 1/6.
    const float f = piece > 0 ? (d - lengths_[i - 1]) / piece : 0.0f;
    return lerp(samples_[i - 1], samples_[i], f);
}

} // namespace bt
