#pragma once
// The poses of one clip at the times figures are at: each curve sampled once per time, however
// many figures play the clip there. A play head only reaches the times a fixed frame step leads
// to from the clip's start, and figures that started together stay together, so a few dozen
// poses serve a crowd of thousands, and each figure's pass writes values it need not work out.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace bt {

class AnimationClip;

class ClipPoses {
public:
    // Every curve's value at `time`, in curve order: ClipCurve::sample, or for a rotation curve
    // ClipCurve::sampleRotation normalized (as a transform keeps it) as (x, y, z, w). Valid until
    // the next call.
    const Vec4* at(const AnimationClip& clip, float time);

    static Quat rotation(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

private:
    static constexpr std::uint32_t kSlots = 128; // a power of two
    static constexpr std::uint32_t kEmpty = 0xffffffffu; // a NaN no play head is at

    void sample(const AnimationClip& clip, float time, Vec4* out);

    std::vector<std::uint32_t> times_; // per slot: the time's bits, or kEmpty
    std::vector<Vec4> values_;         // per slot, then per curve
    std::vector<std::uint32_t> hints_; // per curve: where its keys were found last
    std::vector<Vec4> scratch_;        // the pose of a time that has no slot
};

} // namespace bt
