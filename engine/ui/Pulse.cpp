/*
 * Scales an object from a countdown: beat() fills it and applies the peak at once, then update()
 * drains it by the frame's time and rewrites the scale until it rests at 1.
 */
#include "engine/ui/Pulse.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace bt {

void Pulse::beat() {
    left_ = std::max(seconds, 0.0f);
    const float s = currentScale();
    object().transform().setLocalScale({s, s, 1});
}

float Pulse::currentScale() const {
    if (left_ <= 0 || seconds <= 0) return 1;
    const float t = left_ / seconds; // 1 at the beat, 0 at rest
    // Squaring makes the swell drop fast and settle gently: with a peak of 1.3, halfway through
    // gives 1 + 0.3 * 0.25 = 1.075.
    return 1 + (peak - 1) * t * t;
}

void Pulse::update() {
    if (left_ <= 0) return;
    left_ = std::max(0.0f, left_ - Engine::current().clock().deltaTime());
    const float s = currentScale();
    object().transform().setLocalScale({s, s, 1});
}

} // namespace bt
