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

    // The moments of play that the player feels.
    enum class Moment { Gate, FightContact, BossHit, Win, Lose };
    // A short timed rumble for `moment`, when switched on. Boss hits come in bursts (every fighter
    // that reaches the boss is one), so one within kBossHitGap seconds of the last is dropped.
    static void Rumble(Moment moment);
    static constexpr double kBossHitGap = 0.15;
    // Game time of the last boss-hit rumble; negative before the first.
    static inline double lastBossHit = -1;

private:
    static inline const char* const vibrateKey = "vibrateKey";
};
