#include "game/foundation/StorageKey.h"

#include "engine/storage/DeviceId.h"

const std::string& StorageKey::ball() {
    // Formed again when the data folder, and with it the device identifier, has changed since.
    static std::string key;
    const std::string& id = bt::deviceIdentifier();
    if (key.size() != 4 + id.size() || key.compare(4, std::string::npos, id) != 0) key = "ball" + id;
    return key;
}
