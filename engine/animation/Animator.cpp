/*
 * Runs a controller's states for one object: it keeps the boolean parameters, takes at most one
 * transition per advance, calls the state hooks and moves the current clip on. Work that depends
 * on the controller goes through bind first, which starts afresh when the asset has changed and
 * raises bindGeneration_. Hooks may swap the controller in the middle of a step, so the code that
 * calls them compares the generation afterwards and stops if it moved, because state indices and
 * references taken before no longer apply.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/animation/AnimationService.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace bt {

namespace {
// currentStateName returns a reference, so the empty name must outlive the call.
const std::string kNoState;
}

void Animator::setController(std::shared_ptr<AnimatorController> asset) {
    controller.asset = std::move(asset);
    controller.path.clear();
    bind();
}

void Animator::bind() const {
    // The controller field can also be set without setController, so each use compares the assets.
    // The same asset keeps its state and parameters.
    if (controller.asset == bound_) return;
    ++bindGeneration_;
    bound_ = controller.asset;
    params_.clear();
    hooks_.clear();
    current_ = -1;
    entered_ = false;
    playback_.clear();
    if (!bound_) return;
    paramBits_ = 0;
    for (const AnimatorParameter& p : bound_->parameters()) {
        // The size before the push is this parameter's index, so bit i mirrors params_[i] for the
        // first 64. Defaults of true, false, true give 5.
        if (p.defaultValue && params_.size() < 64) paramBits_ |= std::uint64_t{1} << params_.size();
        params_.push_back(p.defaultValue ? 1 : 0);
    }
    // A list is added for each state, even one without hooks, so that a state's index fits hooks_
    // too. Names that yield no hook are left out.
    for (const AnimatorState& s : bound_->states()) {
        auto& list = hooks_.emplace_back();
        for (const std::string& name : s.hooks)
            if (auto hook = createStateHook(name)) list.push_back(std::move(hook));
    }
    // Only chosen here; the state is entered, with its clip and hooks, in the next advance.
    current_ = bound_->defaultState();
}

// Reading and writing share the same keys, so a missing parameter is reported once in all. The
// empty key stands for having no controller. bind does not clear the list.
void Animator::warnOnce(const std::string& key, const std::string& message) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    log::warning(message);
}

void Animator::setBool(std::string_view name, bool value) {
    bind();
    write(name, bound_ ? bound_->findParameter(name) : -1, value);
}

bool Animator::getBool(std::string_view name) const {
    bind();
    return read(name, bound_ ? bound_->findParameter(name) : -1);
}

void Animator::setBool(const AnimatorFlag& flag, bool value) {
    bind();
    write(flag.name_, indexOf(flag), value);
}

bool Animator::findAndRead(const AnimatorFlag& flag) const {
    bind();
    return read(flag.name_, indexOf(flag));
}

int Animator::indexOf(const AnimatorFlag& flag) const {
    if (!bound_) return -1;
    // The flag remembers its index for one controller, told by serial, so the name is looked up
    // again only when the controller differs. A result of -1 is remembered as well.
    if (flag.controller_ != bound_->serial()) {
        flag.index_ = bound_->findParameter(flag.name_);
        flag.controller_ = bound_->serial();
    }
    return flag.index_;
}

void Animator::write(std::string_view name, int index, bool value) {
    if (!bound_) {
        warnOnce("", "Animator on " + object().path() + " has no controller; parameter " + std::string(name) + " not set");
        return;
    }
    if (index < 0) {
        warnOnce(std::string(name), "Animator on " + object().path() + ": no parameter " + std::string(name));
        return;
    }
    params_[static_cast<std::size_t>(index)] = value ? 1 : 0;
    // Both copies must change together: read uses the bits below index 64, and pickTransition uses
    // either the bits or params_.
    if (index < 64) {
        const std::uint64_t bit = std::uint64_t{1} << index;
        paramBits_ = value ? paramBits_ | bit : paramBits_ & ~bit;
    }
}

bool Animator::read(std::string_view name, int index) const {
    if (!bound_) {
        warnOnce("", "Animator on " + object().path() + " has no controller; parameter " + std::string(name) + " reads false");
        return false;
    }
    if (index < 0) {
        warnOnce(std::string(name), "Animator on " + object().path() + ": no parameter " + std::string(name));
        return false;
    }
    // The first 64 are also kept as bits, in the component itself: no second cache line to read.
    if (index < 64) return (paramBits_ >> index) & 1;
    return params_[static_cast<std::size_t>(index)] != 0;
}

bool Animator::hasParameter(std::string_view name) const {
    bind();
    return bound_ && bound_->findParameter(name) >= 0;
}

const std::string& Animator::currentStateName() const {
    bind();
    if (!bound_ || current_ < 0) return kNoState;
    return bound_->states()[static_cast<std::size_t>(current_)].name;
}

float Animator::normalizedTime() const { return static_cast<float>(playback_.normalizedTime()); }

void Animator::onEnable() {
    // Enabling again must not add the animator a second time, or it would advance twice a frame.
    if (joined_) return;
    joined_ = true;
    AnimationService::current().add(*this);
}

// Gives the index of the first transition that may be taken now, or -1. Order decides when several
// would do.
int Animator::pickTransition() const {
    const auto& transitions = bound_->transitions();
    if (bound_->usesBits()) {
        for (const AnimatorController::TransitionTry& t : bound_->tries(current_)) {
            // A transition that needs parameter 0 true and parameter 2 false has mask 5 and want
            // 1: bits 3 pass, since 3 & 5 is 1, and bits 5 do not.
            if ((paramBits_ & t.mask) != t.want) continue;
            const auto& exitTime = transitions[static_cast<std::size_t>(t.transition)].exitTime;
            // The small tolerance lets an exit time of 1 be met at 0.9999995, where rounding falls
            // just short.
            if (exitTime && playback_.normalizedTime() < static_cast<double>(*exitTime) - 1e-6) continue;
            return t.transition;
        }
        return -1;
    }
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        if (t.from == AnimatorTransition::kAnyState) {
            if (t.to == current_) continue; // staying put, not re-entering every frame
        } else if (t.from != current_) {
            continue;
        }
        // With no conditions this is true, so such a transition depends on its exit time alone, if
        // it has one.
        bool holds = std::all_of(t.conditions.begin(), t.conditions.end(), [this](const AnimatorCondition& c) {
            return (params_[static_cast<std::size_t>(c.parameter)] != 0) == c.value;
        });
        if (holds && t.exitTime) holds = playback_.normalizedTime() >= static_cast<double>(*t.exitTime) - 1e-6;
        if (holds) return static_cast<int>(i);
    }
    return -1;
}

void Animator::exitCurrent() {
    const std::uint64_t generation = bindGeneration_;
    const std::size_t state = static_cast<std::size_t>(current_);
    for (std::size_t i = 0; i < hooks_[state].size(); ++i) {
        // The copy keeps the hook alive while it runs, even if it swaps the controller and a
        // rebind clears hooks_.
        const std::shared_ptr<StateHook> hook = hooks_[state][i];
        Scene::guarded("a state hook's exit", this, [this, &hook] { hook->onStateExit(*this); });
        if (generation != bindGeneration_) return; // a hook swapped the controller
    }
}

void Animator::enter(int state) {
    const std::uint64_t generation = bindGeneration_;
    // The new state and its clip are in place before the hooks run, so a hook that asks for the
    // current state gets this one.
    current_ = state;
    entered_ = true;
    const AnimatorState& s = bound_->states()[static_cast<std::size_t>(state)];
    playback_.start(object(), s.clip, s.loop);
    for (std::size_t i = 0; i < hooks_[static_cast<std::size_t>(state)].size(); ++i) {
        const std::shared_ptr<StateHook> hook = hooks_[static_cast<std::size_t>(state)][i];
        Scene::guarded("a state hook's enter", this, [this, &hook] { hook->onStateEnter(*this); });
        if (generation != bindGeneration_) return;
    }
}

void Animator::advance(float seconds) {
    bind();
    if (!bound_) return;
    const std::uint64_t generation = bindGeneration_;
    if (!entered_) {
        // The first advance enters the default state and then still looks for a transition, so
        // that state may be left within the same call.
        enter(current_);
        if (generation != bindGeneration_) return;
    }
    const int t = pickTransition();
    if (t >= 0) {
        const int to = bound_->transitions()[static_cast<std::size_t>(t)].to;
        exitCurrent();
        if (generation != bindGeneration_) return;
        enter(to);
        if (generation != bindGeneration_) return;
    }
    // Looked up after any transition, so the time is scaled by the new state's speed: 0.1 s at
    // speed 2 moves the clip on by 0.2 s.
    const AnimatorState& s = bound_->states()[static_cast<std::size_t>(current_)];
    playback_.advance(static_cast<double>(seconds) * s.speed);
}

} // namespace bt
