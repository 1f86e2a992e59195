#pragma once
// Vibration on a desktop: a rumble on the first connected game controller (SDL), or a log line
// when there is none.
#include <cstdint>

struct _SDL_GameController;

namespace bt {

class HostRumble {
public:
    HostRumble() = default;
    ~HostRumble();
    HostRumble(const HostRumble&) = delete;
    HostRumble& operator=(const HostRumble&) = delete;

    // True when a controller rumbled.
    bool rumble(std::int64_t milliseconds);

private:
    _SDL_GameController* controller();
    _SDL_GameController* controller_ = nullptr;
    bool subsystemStarted_ = false;
    bool subsystemFailed_ = false;
};

} // namespace bt
