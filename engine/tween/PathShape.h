#pragma once
// A path through points, measured so that it can be walked at an even speed.
#include <vector>

#include "engine/core/Math.h"

namespace bt {

class PathShape {
public:
    // `points` starts with the start point. Each segment is sampled `resolution` times; a smooth
    // (Catmull-Rom) path bends through the points, a straight one does not.
    void build(const std::vector<Vec3>& points, bool smooth, int resolution);
    // The point at fraction `t` of the whole length (clamped to 0..1).
    Vec3 at(float t) const;
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }

private:
    std::vector<Vec3> samples_;
    std::vector<float> lengths_; // distance from the start to each sample
};

} // namespace bt
