#include "game/foundation/StorageKey.h"

#include "engine/storage/DeviceId.h"

const std::string& StorageKey::ball() {
    static const std::string key = "ball" + bt::deviceIdentifier();
    return key;
}
