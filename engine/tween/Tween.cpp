/*
 * Handles reach the tween's state through live(), which locks the weak pointer and gives null once
 * the tween is spent. Changes go straight into the state the runner reads, so they also affect a
 * tween already under way.
 */
#include "engine/tween/Tween.h"

namespace bt {

namespace detail {
namespace {
bool gone(const SceneObject* o) { return !o || o->isBeingDestroyed(); }
} // namespace

bool TweenState::linksAlive() const {
    // The flags tell a link that was never made from one whose object has since gone; only the
    // latter ends the tween.
    if (hasTarget && gone(target.get())) return false;
    if (linkedToObject && gone(object.get())) return false;
    if (linkedToComponent) {
        const Component* c = component.get();
        if (!c || c->isBeingDestroyed()) return false;
    }
    return true;
}

bool TweenState::belongsTo(const SceneObject& o) const {
    return (hasTarget && target.get() == &o) || (linkedToObject && object.get() == &o);
}
} // namespace detail

std::shared_ptr<detail::TweenState> Tween::live() const {
    auto s = state_.lock();
    return s && !s->finished && s->linksAlive() ? s : nullptr;
}

Tween& Tween::setEase(Ease ease) {
    if (auto s = live()) s->ease = ease;
    return *this;
}

Tween& Tween::setSnapping(bool snapping) {
    if (auto s = live()) s->snapping = snapping;
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
    if (auto s = live()) s->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (auto s = live()) s->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    if (auto s = live()) {
        // The runner compares this with the cycles done as each cycle ends: setting 2 after three
        // cycles lets the fourth finish, then completes.
        s->loops = loops == 0 ? 1 : loops;
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::linkTo(SceneObject& object) {
    if (auto s = live()) {
        s->object = Ref<SceneObject>(object);
        s->linkedToObject = true;
    }
    return *this;
}

Tween& Tween::linkTo(Component& component) {
    if (auto s = live()) {
        s->component = Ref<Component>(component);
        s->linkedToComponent = true;
    }
    return *this;
}

void Tween::pause() {
    // Pausing before the first step also delays reading the start value until play().
    if (auto s = live()) s->paused = true;
}

void Tween::play() {
    if (auto s = live()) s->paused = false;
}

void Tween::kill() {
    // Only marks the state; the runner erases it after its loop, so a callback may kill tweens
    // while the list is being walked.
    if (auto s = live()) s->finished = true;
}

bool Tween::isPlaying() const {
    auto s = live();
    return s && !s->paused;
}

bool Tween::isActive() const { return live() != nullptr; }

float Tween::elapsed() const {
    auto s = live();
    return s ? static_cast<float>(s->elapsed) : 0.0f;
}

} // namespace bt
