#pragma once
// Easing curves: progress 0..1 in, shaped progress out (0 at the start, 1 at the end; the "back"
// curves overshoot on the way).
#include <string_view>

namespace bt {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad, // the default of every tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

float applyEase(Ease ease, float t);

} // namespace bt
