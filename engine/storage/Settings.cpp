/*
 * Owns the single shared settings store; a reference from settings() dies when the store is closed
 * or the folder changes.
 */
#include "engine/storage/Settings.h"

#include <memory>

#include "engine/storage/Folders.h"

namespace bt {

namespace {
std::unique_ptr<SettingsStore>& shared() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
} // namespace

SettingsStore& settings() {
    auto& store = shared();
    const auto file = persistentDataFolder() / "settings.db";
    if (!store || store->file() != file) {
        // Destroys the old store first, so two are never open at once.
        store.reset();
        store = std::make_unique<SettingsStore>(file);
    }
    return *store;
}

void closeSettings() { shared().reset(); }

const SavingStatus& settingsSavingStatus() {
    static const SavingStatus notOpen;
    return shared() ? shared()->savingStatus() : notOpen;
}

} // namespace bt
