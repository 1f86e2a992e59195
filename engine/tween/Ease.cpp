/*
 * Turns linear progress into a curved one by evaluating a closed-form formula per curve. Nothing
 * is stored between calls, so a tween can ask for any progress in any order.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace bt {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;         // the usual 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;

float outBounce(float t) {
    // Since d * d equals n, neighbouring arcs meet at 1: at t = 1/d the first gives n/d² = 1, the
    // second 0.25 + 0.75.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
} // namespace

float applyEase(Ease ease, float t) {
    // Progress outside 0..1 is held at the ends, which also keeps rounding in the formulas from
    // missing exactly 0 or 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
        const float u = 1 - t;
        return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4 * t * t * t;
        const float u = -2 * t + 2;
        return 1 - u * u * u / 2;
    }
    // Dips below 0 first: t = 0.5 gives about 0.338 - 0.425 = -0.088.
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        const float u = t - 1;
        return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
        if (t < 0.5f) {
            const float u = 2 * t;
            return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
        }
        // u runs from -1 to 0, and both halves meet at 0.5.
        const float u = 2 * t - 2;
        return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
    }
    case Ease::OutBounce: return outBounce(t);
    }
    // Reached only by a value outside the enum, which then moves linearly.
    return t;
}

} // namespace bt
