#include "engine/platform/PlayColumn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bt {

namespace {
constexpr std::int64_t kShapeWide = 9;
constexpr std::int64_t kShapeTall = 16;
} // namespace

PlayColumn::PlayColumn(int drawableWidth, int drawableHeight) {
    const std::int64_t w = std::max(drawableWidth, 1);
    const std::int64_t h = std::max(drawableHeight, 1);
    if (w * kShapeTall > h * kShapeWide) {
        // Wider than 9:16: the full height, bars left and right.
        height = static_cast<int>(h);
        width = static_cast<int>(std::clamp<std::int64_t>((h * kShapeWide + kShapeTall / 2) / kShapeTall, 1, w));
    } else {
        // Taller (or exactly 9:16): the full width, bars above and below.
        width = static_cast<int>(w);
        height = static_cast<int>(std::clamp<std::int64_t>((w * kShapeTall + kShapeWide / 2) / kShapeWide, 1, h));
    }
    x = static_cast<int>((w - width) / 2);
    y = static_cast<int>((h - height) / 2);
}

} // namespace bt
