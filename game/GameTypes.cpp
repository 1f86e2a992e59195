#include "game/GameTypes.h"

#include "game/economy/EconomyTypes.h"
#include "game/foundation/FoundationTypes.h"
#include "game/levels/LevelTypes.h"
#include "game/ui/PanelTypes.h"

void registerGameTypes() {
    registerFoundationTypes();
    registerLevelTypes();
    registerEconomyTypes();
    registerPanelTypes();
}
