#pragma once
// A handle to a running tween, as returned by the tween makers in Tweens.h.
//
//   bt::tween::moveY(obj, y + 100, 2).onComplete([ref] { if (ref) ref->scene().destroy(ref.get()); });
//
// Handles are cheap values; copy them into callbacks freely. Once the tween has completed or was
// killed the handle is spent: its setters do nothing and isActive() is false.
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenState.h"

namespace bt {

class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}

    // Shape of the motion; kDefaultEase (ease-out quadratic) unless set.
    Tween& setEase(Ease ease);
    // Rounds every driven value to a whole number.
    Tween& setSnapping(bool snapping = true);
    // Called after the value was set, every frame the tween advances, the last one included.
    Tween& onUpdate(std::function<void()> fn);
    // Called once, after the last update, when every cycle is done. Not called when killed.
    Tween& onComplete(std::function<void()> fn);
    // Number of cycles (1 by default; a negative count runs forever, 0 counts as 1).
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    // Stops the tween quietly once `object` or `component` is gone, as well as when a mover's
    // own object goes (value tweens use this to follow the thing they change; a mover can follow
    // its panel). One object and one component at a time: a later call replaces the earlier.
    Tween& linkTo(SceneObject& object);
    Tween& linkTo(Component& component);

    void pause();
    void play();
    // Stops at once, where it is, without calling back.
    void kill();

    // Running and not paused.
    bool isPlaying() const;
    // Not yet completed or killed (paused tweens are active).
    bool isActive() const;
    // Seconds into the current cycle.
    float elapsed() const;

private:
    std::shared_ptr<detail::TweenState> live() const;
    std::weak_ptr<detail::TweenState> state_;
};

} // namespace bt
