#pragma once
// The game is laid out for a 720 x 1280 portrait canvas. In a window of any other shape it is
// drawn in the largest centred 9:16 column that fits, with calm bars beside it (or above and
// below it in a window taller than 9:16). This is the one place that says where the column
// lies: the window's 3D viewport and UI canvas (through the engine's screen size), the
// screenshot path and the pointer mapping all take it from here, on every platform.
#include "engine/core/Math.h"

namespace bt {

struct PlayColumn {
    // Drawable pixels, origin bottom-left.
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;

    PlayColumn() = default;
    // The column of a drawable of `drawableWidth` x `drawableHeight` pixels (sizes below 1
    // count as 1).
    PlayColumn(int drawableWidth, int drawableHeight);

    // A point in drawable pixels (origin bottom-left) as a point of the column, whose own
    // origin is its bottom-left corner. Points in the bars fall outside [0, width) x [0, height).
    Vec2 fromDrawable(const Vec2& point) const { return {point.x - static_cast<float>(x), point.y - static_cast<float>(y)}; }
    bool fillsDrawable(int drawableWidth, int drawableHeight) const {
        return x == 0 && y == 0 && width == drawableWidth && height == drawableHeight;
    }
};

// The colour of the bars beside the column: a dark dusk blue that does not pull the eye from the
// game.
inline constexpr Color kColumnBars{0.055f, 0.086f, 0.14f, 1.0f};

} // namespace bt
