#include "game/GameTypes.h"

#include "game/common/CommonTypes.h"
#include "game/economy/EconomyTypes.h"
#include "game/foundation/FoundationTypes.h"
#include "game/levels/LevelTypes.h"
#include "game/ui/PanelTypes.h"

void registerGameTypes() {
    registerFoundationTypes();
    registerCommonTypes();
    registerLevelTypes();
    registerEconomyTypes();
    registerPanelTypes();
}
