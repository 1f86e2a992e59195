/*
 * Keeps one table of factories by name, which registration fills and createStateHook() calls into.
 */
#include "engine/animation/StateHook.h"

#include <map>

namespace bt {

namespace {
// Built on the first call, so registering from another file's static initialiser works;
// std::less<> allows lookup by string_view without making a string.
std::map<std::string, StateHookFactory, std::less<>>& hookTypes() {
    static std::map<std::string, StateHookFactory, std::less<>> types;
    return types;
}
} // namespace

void registerStateHook(const std::string& name, StateHookFactory factory) { hookTypes()[name] = std::move(factory); }

bool isStateHookRegistered(std::string_view name) { return hookTypes().find(name) != hookTypes().end(); }

std::unique_ptr<StateHook> createStateHook(std::string_view name) {
    auto it = hookTypes().find(name);
    return it == hookTypes().end() ? nullptr : it->second();
}

} // namespace bt
