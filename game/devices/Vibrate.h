#pragma once
// Vibration: timed through the host class "Vibrate.Vibrate", or one short pulse of the
// platform's own. The switch is stored under "vibrateKey": 2 is off, anything else (a missing
// key included) is on.
#include <cstdint>
#include <optional>

#include "engine/platform/Host.h"

class Vibrate {
public:
    Vibrate() = delete;

    // Made at the first timed vibration that is switched on, not before.
    static std::optional<bt::HostClass> handle;

    static bool OnVibrate();
    static void OnVibrate(bool value);

    // A timed vibration of `time` milliseconds through the host, when switched on.
    static void Play(std::int64_t time);
    // One short vibration of the platform's own, when switched on.
    static void Play();

private:
    static inline const char* const vibrateKey = "vibrateKey";
};
