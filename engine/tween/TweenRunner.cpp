#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"

namespace bt {

namespace {
// Frame times are floats; thirty of 1/60 s must finish a 0.5 s tween, not leave a sliver.
constexpr double kTimeEpsilon = 1e-5;

// Runs game code given to a tween (getter, setter, callback); false when it threw (logged).
bool runGuarded(const char* what, const Component* where, const std::function<void()>& fn) {
    bool returned = false;
    Scene::guarded(what, where, [&] {
        fn();
        returned = true;
    });
    return returned;
}
} // namespace

TweenRunner::TweenRunner(Engine& engine) : engine_(engine) { engine.joinPhase(FramePhase::Tweens, *this); }

TweenRunner& TweenRunner::current() { return Engine::current().service<TweenRunner>(); }

Tween TweenRunner::add(std::shared_ptr<detail::TweenState> state) {
    // A cycle shorter than the time tolerance would end before it began (and a looping one
    // would spin forever inside one frame): it counts as instant.
    if (!std::isfinite(state->duration) || state->duration < kTimeEpsilon) state->duration = 0;
    tweens_.push_back(state);
    return Tween(state);
}

std::size_t TweenRunner::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished; }));
}

std::size_t TweenRunner::killTweensOf(const SceneObject& object) {
    std::size_t n = 0;
    for (auto& t : tweens_)
        if (!t->finished && t->belongsTo(object)) {
            t->finished = true;
            ++n;
        }
    return n;
}

void TweenRunner::killAll() {
    for (auto& t : tweens_) t->finished = true;
}

void TweenRunner::step(FramePhase) {
    const float dt = engine_.clock().deltaTime();
    // Callbacks may add tweens (appended, left for the next frame) or kill any tween.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The list may grow (and move its handles) under a callback, but nothing leaves it
        // before the erase below, so the state itself stays put.
        detail::TweenState* t = tweens_[i].get();
        if (!t->finished) advance(*t, dt);
    }
    std::erase_if(tweens_, [](const auto& t) { return t->finished; });
}

void TweenRunner::advance(detail::TweenState& t, float dt) {
    if (!t.linksAlive()) {
        t.finished = true; // quietly: its object is gone
        return;
    }
    if (t.paused) return;
    const Component* where = t.linkedToComponent ? t.component.get() : nullptr;
    if (!t.started) {
        t.started = true;
        // Without its start value the tween has nowhere to run from: it stops, quietly.
        if (t.begin && !runGuarded("a tween's start value", where, t.begin)) {
            t.finished = true;
            return;
        }
    }

    bool complete = false;
    int cycle = t.cyclesDone; // the cycle whose progress is shown this frame
    double progress = 0;
    if (t.duration <= 0) {
        // An instant tween: one whole cycle per frame.
        cycle = t.cyclesDone++;
        progress = 1;
        complete = t.loops >= 0 && t.cyclesDone >= t.loops;
    } else {
        t.elapsed += dt;
        while (t.elapsed >= t.duration - kTimeEpsilon) {
            cycle = t.cyclesDone++;
            if (t.loops >= 0 && t.cyclesDone >= t.loops) {
                complete = true;
                break;
            }
            t.elapsed = std::max(0.0, t.elapsed - t.duration);
            cycle = t.cyclesDone;
        }
        progress = complete ? 1.0 : t.elapsed / t.duration;
        if (complete) t.elapsed = t.duration;
    }
    const bool backwards = t.loopType == LoopType::Yoyo && cycle % 2 == 1;
    const float p = static_cast<float>(backwards ? 1.0 - progress : progress);
    // Ends land exactly on the start or end value, whatever the curve.
    const float eased = p <= 0 ? 0.0f : (p >= 1 ? 1.0f : applyEase(t.ease, p));
    // A value tween's setter is game code: a throw is logged and the tween goes on.
    Scene::guarded("a tween's setter", where, [&t, eased] { t.apply(eased, t.snapping); });
    if (t.onUpdate) {
        // A copy: the callback may replace its own tween's callbacks.
        const std::function<void()> fn = t.onUpdate;
        Scene::guarded("a tween's update callback", where, fn);
    }
    // The setter or the callback may have destroyed what the tween is linked to.
    if (!t.linksAlive()) {
        t.finished = true;
        return;
    }
    if (complete && !t.finished) {
        t.finished = true;
        if (t.onComplete) {
            const std::function<void()> fn = t.onComplete;
            Scene::guarded("a tween's completion callback", where, fn);
        }
    }
}

} // namespace bt
