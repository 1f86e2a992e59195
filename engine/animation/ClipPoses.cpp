#include "engine/animation/ClipPoses.h"

#include <cstring>

#include "engine/animation/AnimationClip.h"

namespace bt {

void ClipPoses::sample(const AnimationClip& clip, float time, Vec4* out) {
    const auto& curves = clip.curves();
    hints_.resize(curves.size(), 0);
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const ClipCurve& c = curves[i];
        if (c.property == ClipProperty::Rotation) {
            const Quat q = glm::normalize(c.sampleRotation(time, hints_[i]));
            out[i] = Vec4(q.x, q.y, q.z, q.w);
        } else {
            out[i] = c.sample(time, hints_[i]);
        }
    }
}

const Vec4* ClipPoses::at(const AnimationClip& clip, float time) {
    const std::size_t curves = clip.curves().size();
    // memcpy rather than std::bit_cast: the browser build's standard library lacks it.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &time, sizeof bits);
    if (bits == kEmpty) {
        scratch_.resize(curves);
        sample(clip, time, scratch_.data());
        return scratch_.data();
    }
    if (times_.empty()) {
        times_.assign(kSlots, kEmpty);
        values_.resize(kSlots * curves);
    }
    // Times a frame step apart differ in their low bits: mix them all into the slot number.
    const std::uint32_t slot = (bits * 2654435761u) >> (32 - 7);
    static_assert(kSlots == 1u << 7);
    Vec4* pose = values_.data() + slot * curves;
    if (times_[slot] != bits) {
        sample(clip, time, pose);
        times_[slot] = bits;
    }
    return pose;
}

} // namespace bt
