#pragma once
// State hooks: small classes attached by name to a state of an animator controller asset
// ("hooks": ["DeadState"]), told when their animator enters and leaves that state. Every animator
// gets its own hook objects, made when it takes up its controller.
//
//   class DeadState : public bt::StateHook {
//       void onStateExit(bt::Animator& animator) override { ... }
//   };
//   bt::registerStateHook<DeadState>("DeadState");
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace bt {

class Animator;

class StateHook {
public:
    virtual ~StateHook() = default;
    // Called in the animation phase, after the previous state's exit.
    virtual void onStateEnter(Animator& animator) {}
    // Called in the animation phase, before the next state's enter.
    virtual void onStateExit(Animator& animator) {}
};

using StateHookFactory = std::function<std::unique_ptr<StateHook>()>;

// Registering a name again replaces the earlier type (registration may run more than once).
void registerStateHook(const std::string& name, StateHookFactory factory);
template <class T>
void registerStateHook(const std::string& name) {
    static_assert(std::is_base_of_v<StateHook, T>);
    registerStateHook(name, [] { return std::unique_ptr<StateHook>(std::make_unique<T>()); });
}
bool isStateHookRegistered(std::string_view name);
// A new hook of the type registered as `name`; null when there is none.
std::unique_ptr<StateHook> createStateHook(std::string_view name);

} // namespace bt
