#pragma once
// The game's stored settings: one SettingsStore on "settings.db" in the persistent data
// folder, opened on first use and reopened when that folder changes.
#include "engine/storage/SettingsStore.h"

namespace bt {

SettingsStore& settings();
// Closes the shared store (the next settings() opens it again).
void closeSettings();
// Whether the shared store keeps this run's changes, as cheap to ask every frame (a store not
// open yet is Saving).
const SavingStatus& settingsSavingStatus();

} // namespace bt
