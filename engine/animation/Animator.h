#pragma once
// The animator component ("Animator"): plays an animator controller on its object. Bool
// parameters are set by game code; every frame, in the animation phase, the animator takes at
// most one transition (state hooks are told of the exit and the enter), then plays the current
// state's clip on, calling its events. Disabled, it holds where it is; its parameters can still
// be set and read.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorFlag.h"
#include "engine/animation/ClipPlayback.h"
#include "engine/animation/StateHook.h"
#include "engine/core/FieldReader.h"
#include "engine/scene/Behaviour.h"

namespace bt {

class Animator : public Behaviour {
public:
    // Designer field "controller": the controller asset's resource path.
    AssetRef<AnimatorController> controller;

    // Takes up another controller: parameters back to their defaults, the default state next.
    void setController(std::shared_ptr<AnimatorController> asset);

    // An unknown parameter (or no controller) is reported once in the log; getBool then says false.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    // The same, for a flag looked up once (AnimatorFlag.h): for code that asks every frame.
    void setBool(const AnimatorFlag& flag, bool value);
    bool getBool(const AnimatorFlag& flag) const {
        // Mostly the controller is bound and the flag was found in it, among the first 64.
        const AnimatorController* bound = bound_.get();
        if (bound && controller.asset.get() == bound && flag.controller_ == bound->serial() &&
            static_cast<unsigned>(flag.index_) < 64)
            return (paramBits_ >> flag.index_) & 1;
        return findAndRead(flag);
    }
    bool hasParameter(std::string_view name) const;

    // The current state of the base layer ("" without a controller). Before the first animation
    // step this is the default state.
    const std::string& currentStateName() const;
    // Passes of the current state's clip played since the state was entered (1.0: the end of the
    // first pass); a state without a clip counts as 1 s long.
    float normalizedTime() const;

    // One animation step of `seconds` scaled time. AnimationService calls it every frame.
    void advance(float seconds);

    void onEnable() override;

    // For a pass over many animators: the playback, to ask its memory in ahead (ClipPlayback::prefetch).
    const ClipPlayback& playback() const { return playback_; }
    // Asks for the memory getBool and setBool read (the controller and the parameters' bits),
    // ahead of a pass over many fighters that ask their animators for flags.
    void prefetchFlags() const {
        __builtin_prefetch(&controller.asset);
        __builtin_prefetch(&paramBits_, 1);
    }

private:
    // The runtime for the current controller asset, rebuilt when the asset changed.
    void bind() const;
    // The parameter's index in the bound controller, or -1.
    int indexOf(const AnimatorFlag& flag) const;
    bool findAndRead(const AnimatorFlag& flag) const;
    // Reads or writes parameter `index` (as found for `name`); reports a missing one.
    bool read(std::string_view name, int index) const;
    void write(std::string_view name, int index, bool value);
    int pickTransition() const;
    void enter(int state);
    void exitCurrent();
    void warnOnce(const std::string& key, const std::string& message) const;

    // What a step reads lies together after the controller field, the rest after it.
    mutable std::shared_ptr<const AnimatorController> bound_;
    mutable std::uint64_t paramBits_ = 0; // params_ as bits, for AnimatorController::tries()
    mutable int current_ = -1;
    mutable bool entered_ = false; // the current state's enter has run
    bool joined_ = false;
    mutable std::uint64_t bindGeneration_ = 0;
    mutable ClipPlayback playback_;
    mutable std::vector<char> params_;
    // Per state; shared so that a hook that swaps the controller outlives its own call.
    mutable std::vector<std::vector<std::shared_ptr<StateHook>>> hooks_;
    mutable std::vector<std::string> warned_;
};

} // namespace bt
