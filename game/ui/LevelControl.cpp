/*
 * Static helpers that read the shared Current and the stored win count, and answer with a fallback
 * or a named error when there is no level progression.
 */
#include "game/ui/LevelControl.h"

#include <limits>
#include <stdexcept>

#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "game/ui/PlayedLevel.h"

LevelControl& LevelControl::Required(const char* who, const char* what) {
    if (LevelControl* control = Current.get()) return *control;
    throw std::logic_error(std::string(who) + ": there is no LevelManager " + what);
}

int LevelControl::LevelNumber() {
    const int won = storage::SimpleStorage::loadInt(StorageKey::realLevel);
    // Adding 1 to the largest int would overflow a signed int, which is undefined; a stored 4
    // gives 5.
    return won == std::numeric_limits<int>::max() ? won : won + 1;
}

std::string LevelControl::LevelMusic() {
    const PlayedLevel* level = Current ? Current->Played().get() : nullptr;
    return level ? level->BackgroundMusic() : std::string("BGM");
}
