/*
 * Keeps one game controller open and rumbles it, looking for it at the first request. A handle
 * whose device was unplugged is closed and the search starts again, so a later rumble may reach
 * another controller.
 */
#include "engine/platform/HostRumble.h"

#include <SDL.h>
#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace bt {

HostRumble::~HostRumble() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SDL_GameController* HostRumble::controller() {
    if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
    if (controller_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    // A failed start is remembered, so it is tried and warned about just once.
    if (!subsystemStarted_ && !subsystemFailed_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            subsystemStarted_ = true;
        } else {
            subsystemFailed_ = true;
            log::warning(std::string("vibration: no game controller support: ") + SDL_GetError());
        }
    }
    if (!subsystemStarted_) return nullptr;
    // The indices include plain joysticks, which are skipped; a controller that fails to open
    // leaves the pointer null and the search goes on.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
        if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    return controller_;
}

bool HostRumble::rumble(std::int64_t milliseconds) {
    // Clamping before the cast keeps negative values from wrapping to huge ones: -5 becomes 0, and
    // 60000 becomes 10000.
    const auto ms = static_cast<Uint32>(std::clamp<std::int64_t>(milliseconds, 0, 10000));
    SDL_GameController* c = controller();
    if (c && SDL_GameControllerRumble(c, 0xC000, 0xC000, ms) == 0) {
        const char* name = SDL_GameControllerName(c);
        log::info("vibration: " + std::to_string(ms) + " ms on " + (name ? name : "a game controller"));
        return true;
    }
    log::info("vibration: " + std::to_string(ms) + " ms (no game controller to rumble)");
    return false;
}

} // namespace bt
