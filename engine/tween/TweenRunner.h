#pragma once
// The service that advances every tween once per frame, in the tween phase, by the frame's
// scaled time. Tweens advance in the order they were made. A tween made during the phase (in a
// callback) first advances in the next frame, so chained legs each take their full time.
// Getters, setters and callbacks are boundaries: what they throw is logged; a tween whose start
// value cannot be read stops, any other goes on, and so do the tweens after it.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/tween/Tween.h"

namespace bt {

class TweenRunner : public Service {
public:
    explicit TweenRunner(Engine& engine);
    void step(FramePhase phase) override;

    // The runner of the running engine.
    static TweenRunner& current();

    Tween add(std::shared_ptr<detail::TweenState> state);
    // Tweens not yet completed or killed.
    std::size_t activeCount() const;
    // Kills (without callbacks) every tween that drives or is linked to `object`; returns how many.
    std::size_t killTweensOf(const SceneObject& object);
    void killAll();

private:
    void advance(detail::TweenState& t, float dt);
    Engine& engine_;
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

} // namespace bt
