#pragma once
// An animator controller (asset, JSON; format in docs/animation.md): bool parameters, states that
// play a clip at a speed, once or looping, transitions between them on parameter conditions or
// exit times (also from any state), a default state, and state hooks by name.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace bt {

struct AnimatorParameter {
    std::string name;
    bool defaultValue = false;
};

struct AnimatorCondition {
    int parameter = 0; // index into parameters()
    bool value = true;
};

struct AnimatorState {
    std::string name;
    std::string clipPath;
    std::shared_ptr<const AnimationClip> clip; // null: the state plays nothing (and lasts 1 s)
    float speed = 1;
    bool loop = false;
    std::vector<std::string> hooks; // registered state hook names
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState; // state index, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions; // all must hold
    std::optional<float> exitTime;             // normalized time of `from` that must be reached
};

class AnimatorController {
public:
    // Parses controller JSON; throws AnimationAssetError naming `source`. Clips are loaded by
    // resource path through bt::resources(); a missing clip or an unknown hook is logged as an
    // error and left out, so the rest of the controller still works.
    static std::shared_ptr<AnimatorController> parse(std::string_view json, const std::string& source);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    // Any-state transitions first, then each state's own, in file order within each group.
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }
    // Index or -1.
    int findState(std::string_view name) const;
    int findParameter(std::string_view name) const;
    // Tells this controller from every other made in this run, also one made later at the same
    // address; never 0.
    std::uint64_t serial() const { return serial_; }

    // The transitions a state tries each step, in the order above, with their conditions as bit
    // masks over the parameters (parameter k is bit k): they hold when (bits & mask) == want.
    // Built when the controller has at most 64 parameters (usesBits()).
    struct TransitionTry {
        int transition = 0; // index into transitions()
        std::uint64_t mask = 0;
        std::uint64_t want = 0;
    };
    bool usesBits() const { return !tries_.empty(); }
    const std::vector<TransitionTry>& tries(int state) const { return tries_[static_cast<std::size_t>(state)]; }

private:
    void addParameter(std::string name, bool defaultValue);
    void buildTries();

    std::vector<AnimatorParameter> parameters_;
    struct ParameterKey {
        std::size_t size = 0;
        std::uint64_t head = 0; // the first eight bytes
    };
    std::vector<ParameterKey> keys_; // per parameter, for findParameter
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    int defaultState_ = 0;
    std::vector<std::vector<TransitionTry>> tries_; // per state
    std::uint64_t serial_ = nextSerial();
    static std::uint64_t nextSerial();
};

} // namespace bt
