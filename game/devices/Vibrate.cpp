#include "game/devices/Vibrate.h"

#include "game/foundation/SimpleStorage.h"

std::optional<bt::HostClass> Vibrate::handle;

namespace {
// The stored-boolean encoding's "off"; unlike SimpleStorage::loadBool, every other value
// (a missing key, 0, 5...) reads as on.
constexpr int kOff = 2;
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
