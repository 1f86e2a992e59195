/*
 * Turns controller JSON into an AnimatorController and answers its lookups by name. Parsing runs
 * parameters, states, default state, transitions, whatever their order in the file, because
 * transitions are resolved to indices through findState and findParameter and so need both lists
 * filled. Malformed content ends the parse with an exception from AssetJson, while a clip that
 * won't load or an unregistered hook is only logged. As a last step the sorted transitions are
 * boiled down to bit masks per state, whose bit numbers are the parameter indices.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/animation/AssetJson.h"
#include "engine/animation/StateHook.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace bt {

using detail::Json;

// The increment comes before the return, so the first serial is 1 and 0 stays free for an
// AnimatorFlag that has not been looked up yet. The counter is atomic, so controllers made on
// different threads still get different numbers.
std::uint64_t AnimatorController::nextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// A plain scan that returns the first match; parseState relies on the -1 to tell that a name is
// still free.
int AnimatorController::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {
// A name's first eight bytes as one number: flag names are short, so one compare mostly settles it.
std::uint64_t headOf(std::string_view name) {
    // Starts at zero so that a name shorter than eight bytes leaves the remaining bytes defined
    // and equal for equal names.
    std::uint64_t head = 0;
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!name.empty()) std::memcpy(&head, name.data(), std::min<std::size_t>(name.size(), sizeof head));
    return head;
}
} // namespace

void AnimatorController::addParameter(std::string name, bool defaultValue) {
    // The key has to be taken before the next line moves the name away. Both vectors grow
    // together, so index i means the same parameter in each.
    keys_.push_back({name.size(), headOf(name)});
    parameters_.push_back({std::move(name), defaultValue});
}

int AnimatorController::findParameter(std::string_view name) const {
    // Game code asks by name several times per fighter and frame.
    const std::uint64_t head = headOf(name);
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const ParameterKey& k = keys_[i];
        if (k.size != name.size() || k.head != head) continue;
        // With size and head equal, a name of up to eight bytes is already fully compared. A
        // longer one is compared from its ninth byte: for "isGrounded" the head covers "isGround"
        // and only "ed" is left to check.
        if (name.size() <= sizeof head || std::string_view(parameters_[i].name).substr(sizeof head) == name.substr(sizeof head))
            return static_cast<int>(i);
    }
    return -1;
}

namespace {

// The hook types a state names; an unregistered one is left out with an error.
std::vector<std::string> parseHooks(const detail::AssetJson& in, const Json& list, const std::string& p,
                                    const std::string& source) {
    std::vector<std::string> hooks;
    const Json& items = in.array(list, p + "/hooks");
    for (std::size_t h = 0; h < items.size(); ++h) {
        // Counts the file's entries, not the kept hooks, so a message still points at the right
        // entry after an earlier one was left out.
        const std::string hp = p + "/hooks/" + std::to_string(h);
        std::string hook = in.string(items[h], hp);
        if (!isStateHookRegistered(hook)) {
            log::error(source + ": " + hp + ": no state hook type \"" + hook + "\" is registered; left out");
            continue;
        }
        hooks.push_back(std::move(hook));
    }
    return hooks;
}

// One state at `p`; `ctl` holds the states before it (their names must differ).
AnimatorState parseState(const detail::AssetJson& in, const Json& s, const std::string& p, const AnimatorController& ctl,
                         const std::string& source) {
    in.allowOnly(s, p, {"name", "clip", "speed", "loop", "hooks", "comment"});
    AnimatorState st;
    st.name = in.string(in.require(s, p, "name"), p + "/name");
    // "*" is reserved because parseTransition reads it in "from" as any state; a state of that
    // name could not be told apart from it.
    if (st.name.empty() || st.name == "*") in.fail(p + "/name", "a state needs a name other than \"*\"");
    // The caller adds a state only after this function has returned it, so a state never collides
    // with itself here.
    if (ctl.findState(st.name) >= 0) in.fail(p + "/name", "a second state named \"" + st.name + "\"");
    if (s.contains("speed")) {
        st.speed = in.number(s["speed"], p + "/speed");
        if (st.speed < 0) in.fail(p + "/speed", "a state's speed cannot be negative");
    }
    if (s.contains("loop")) st.loop = in.boolean(s["loop"], p + "/loop");
    // An explicit null means the same as no "clip" key: a state that plays nothing, without an
    // error in the log.
    if (s.contains("clip") && !s["clip"].is_null()) {
        st.clipPath = in.string(s["clip"], p + "/clip");
        if (!Resources::isSafePath(st.clipPath)) in.fail(p + "/clip", "refused clip path \"" + st.clipPath + "\"");
        st.clip = resources().load<AnimationClip>(st.clipPath);
        if (!st.clip)
            log::error(source + ": " + p + "/clip: missing or broken clip \"" + st.clipPath + "\"; the state plays nothing");
    }
    if (s.contains("hooks")) st.hooks = parseHooks(in, s["hooks"], p, source);
    return st;
}

// One transition at `p`, between states and on parameters of `ctl`.
AnimatorTransition parseTransition(const detail::AssetJson& in, const Json& t, const std::string& p,
                                   const AnimatorController& ctl) {
    in.allowOnly(t, p, {"from", "to", "conditions", "exitTime", "comment"});
    AnimatorTransition tr;
    const std::string from = in.string(in.require(t, p, "from"), p + "/from");
    // For "*", tr.from keeps its default kAnyState. That is -1, the same value findState returns
    // for an unknown name, so the check for a failed lookup must stay inside this branch;
    // otherwise a misspelt state would pass for any state.
    if (from != "*") {
        tr.from = ctl.findState(from);
        if (tr.from < 0) in.fail(p + "/from", "no state named \"" + from + "\" (\"*\" means any state)");
    }
    const std::string to = in.string(in.require(t, p, "to"), p + "/to");
    tr.to = ctl.findState(to);
    if (tr.to < 0) in.fail(p + "/to", "no state named \"" + to + "\"");
    if (t.contains("conditions")) {
        const Json& conds = in.object(t["conditions"], p + "/conditions");
        for (const auto& [name, value] : conds.items()) {
            const std::string cp = p + "/conditions/" + name;
            const int param = ctl.findParameter(name);
            if (param < 0) in.fail(cp, "no parameter named \"" + name + "\"");
            tr.conditions.push_back({param, in.boolean(value, cp)});
        }
    }
    if (t.contains("exitTime")) {
        tr.exitTime = in.number(t["exitTime"], p + "/exitTime");
        if (*tr.exitTime < 0) in.fail(p + "/exitTime", "an exit time cannot be negative");
        // An exit time is measured in the clip of the state being left, and with "*" there is no
        // single such state.
        if (tr.from == AnimatorTransition::kAnyState)
            in.fail(p + "/exitTime", "a transition from any state cannot have an exit time");
    }
    // An empty "conditions" object counts as no conditions. An exitTime of 0 does count as an exit
    // time, since the test asks whether the optional is set, not for its value.
    if (tr.conditions.empty() && !tr.exitTime)
        in.fail(p, "a transition needs conditions or an exit time, or it would fire at once, every frame");
    return tr;
}

} // namespace

std::shared_ptr<AnimatorController> AnimatorController::parse(std::string_view text, const std::string& source) {
    const detail::AssetJson in(source);
    auto ctl = std::make_shared<AnimatorController>();
    const Json doc = in.parse(text);
    in.allowOnly(doc, "", {"parameters", "states", "defaultState", "transitions", "comment"});

    if (doc.contains("parameters")) {
        const Json& params = in.object(doc["parameters"], "/parameters");
        for (const auto& [name, value] : params.items()) {
            if (!value.is_boolean())
                in.fail("/parameters/" + name, "parameters are bools: expected true or false as the default value");
            // The ordered JSON type keeps the file's order, so the parameters' indices, and with
            // them their bits, follow the file.
            ctl->addParameter(name, value.get<bool>());
        }
    }

    const Json& states = in.array(in.require(doc, "", "states"), "/states");
    if (states.empty()) in.fail("/states", "a controller needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string p = "/states/" + std::to_string(i);
        ctl->states_.push_back(parseState(in, in.object(states[i], p), p, *ctl, source));
    }

    // Without this key the index stays 0, the first state, which exists because an empty list was
    // refused above.
    if (doc.contains("defaultState")) {
        const std::string name = in.string(doc["defaultState"], "/defaultState");
        ctl->defaultState_ = ctl->findState(name);
        if (ctl->defaultState_ < 0) in.fail("/defaultState", "no state named \"" + name + "\"");
    }

    // Transitions from any state are tried before those from the current one.
    std::vector<AnimatorTransition> fromAny, fromStates;
    if (doc.contains("transitions")) {
        const Json& list = in.array(doc["transitions"], "/transitions");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string p = "/transitions/" + std::to_string(i);
            AnimatorTransition tr = parseTransition(in, in.object(list[i], p), p, *ctl);
            (tr.from == AnimatorTransition::kAnyState ? fromAny : fromStates).push_back(std::move(tr));
        }
    }
    // Both groups keep their file order. The order is final from here on: buildTries stores
    // indices into this vector, so it has to run after the two groups are joined.
    ctl->transitions_ = std::move(fromAny);
    ctl->transitions_.insert(ctl->transitions_.end(), fromStates.begin(), fromStates.end());
    ctl->buildTries();
    return ctl;
}

void AnimatorController::buildTries() {
    tries_.clear();
    // One 64-bit word has no room for more parameters, and shifting by 64 or more is undefined.
    // Leaving tries_ empty is what makes usesBits() false.
    if (parameters_.size() > 64) return;
    // One list per state, even for a state that no transition leaves, so that tries() can be
    // indexed by any state.
    tries_.resize(states_.size());
    for (std::size_t s = 0; s < states_.size(); ++s) {
        for (std::size_t i = 0; i < transitions_.size(); ++i) {
            const AnimatorTransition& t = transitions_[i];
            // From any state never to the state already current; otherwise only from its own.
            if (t.from == AnimatorTransition::kAnyState ? t.to == static_cast<int>(s) : t.from != static_cast<int>(s))
                continue;
            TransitionTry tr;
            tr.transition = static_cast<int>(i);
            // Example: parameter 0 must be true and parameter 2 false, giving mask 101 and want
            // 001 in binary. Bits 011 masked give 001, so the conditions hold; bits 111 give 101,
            // so they don't. A transition with only an exit time keeps mask and want at 0 and
            // matches whatever the bits are; the exit time is not part of the masks and has to be
            // read from the transition itself.
            for (const AnimatorCondition& c : t.conditions) {
                const std::uint64_t bit = std::uint64_t{1} << c.parameter;
                tr.mask |= bit;
                if (c.value) tr.want |= bit;
                else tr.want &= ~bit;
            }
            tries_[s].push_back(tr);
        }
    }
}

} // namespace bt
