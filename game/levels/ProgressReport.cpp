#include "game/levels/ProgressReport.h"

#include <string>

#include "engine/core/Data.h"
#include "engine/core/Report.h"
#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"

namespace {

// Read when the report is written, not when the section is added.
bt::Data progress() {
    bt::Data d = bt::Data::object();
    for (const std::string* key : {&StorageKey::Level, &StorageKey::realLevel, &StorageKey::gold, &StorageKey::diamond})
        d[*key] = storage::SimpleStorage::loadInt(*key);
    LevelManager* manager = LevelManager::Instance.get();
    d["levelObject"] = manager && manager->Level ? bt::Data(manager->Level->object().name()) : bt::Data();
    return d;
}

} // namespace

void addProgressReport() { bt::report::addSection("progress", progress); }
