#include "game/GameTypes.h"

#include "game/common/CommonTypes.h"
#include "game/crowds/CrowdTypes.h"
#include "game/economy/EconomyTypes.h"
#include "game/effects/EffectTypes.h"
#include "game/fighters/FighterTypes.h"
#include "game/foundation/FoundationTypes.h"
#include "game/levels/LevelTypes.h"
#include "game/track/TrackTypes.h"
#include "game/ui/PanelTypes.h"

void registerGameTypes() {
    registerFoundationTypes();
    registerCommonTypes();
    registerLevelTypes();
    registerEconomyTypes();
    registerPanelTypes();
    registerCrowdTypes();
    registerFighterTypes();
    registerEffectTypes();
    registerTrackTypes();
}
