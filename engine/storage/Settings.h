#pragma once
// The game's stored settings: one SettingsStore on "settings.db" in the persistent data
// folder, opened on first use and reopened when that folder changes.
#include "engine/storage/SettingsStore.h"

namespace bt {

SettingsStore& settings();
// Closes the shared store (the next settings() opens it again).
void closeSettings();

} // namespace bt
