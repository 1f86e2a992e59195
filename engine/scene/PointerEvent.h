#pragma once
#include "engine/core/Math.h"

namespace bt {

// What a pointer handler is told on press, drag and release (pixels, origin bottom-left, y up).
struct PointerEvent {
    Vec2 position{0, 0};      // where the pointer is now
    Vec2 pressPosition{0, 0}; // where it went down
    Vec2 delta{0, 0};         // movement since the previous drag (zero on press)
    int pointerId = 0;
};

} // namespace bt
