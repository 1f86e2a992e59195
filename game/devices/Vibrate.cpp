#include "game/devices/Vibrate.h"

#include "engine/scene/Engine.h"
#include "game/foundation/SimpleStorage.h"

std::optional<bt::HostClass> Vibrate::handle;

namespace {
// The stored-boolean encoding's "off"; unlike SimpleStorage::loadBool, every other value
// (a missing key, 0, 5...) reads as on.
constexpr int kOff = 2;

// Milliseconds: a tap for each hit, a little longer for the moments that end something.
std::int64_t rumbleLength(Vibrate::Moment moment) {
    switch (moment) {
    case Vibrate::Moment::Gate: return 20;
    case Vibrate::Moment::FightContact: return 60;
    case Vibrate::Moment::BossHit: return 30;
    case Vibrate::Moment::Win: return 120;
    case Vibrate::Moment::Lose: return 160;
    }
    return 60;
}
} // namespace

bool Vibrate::OnVibrate() { return storage::SimpleStorage::loadInt(vibrateKey) != kOff; }

void Vibrate::OnVibrate(bool value) { storage::SimpleStorage::save(vibrateKey, value); }

void Vibrate::Play(std::int64_t time) {
    if (!OnVibrate()) return;
    if (!handle) handle.emplace(bt::Host::className(bt::hostclass::Vibration));
    handle->callStatic("Play", {time});
}

void Vibrate::Play() {
    if (OnVibrate()) bt::host().vibrate();
}

void Vibrate::Rumble(Moment moment) {
    if (!OnVibrate()) return;
    if (moment == Moment::BossHit && bt::Engine::exists()) {
        const double now = bt::Engine::current().clock().time();
        // A time before the last one is a new engine: nothing to wait for.
        if (lastBossHit >= 0 && now >= lastBossHit && now - lastBossHit < kBossHitGap) return;
        lastBossHit = now;
    }
    Play(rumbleLength(moment));
}
