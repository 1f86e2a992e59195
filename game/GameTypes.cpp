/*
 * Fills the engine's registry with the game's component types: Login directly, the others through
 * one function per subsystem. A new type in an existing subsystem belongs in that subsystem's
 * function, while a new subsystem needs its own call added here.
 */
#include "game/GameTypes.h"

#include "engine/core/Registry.h"
#include "game/common/CommonTypes.h"
#include "game/crowds/CrowdTypes.h"
#include "game/economy/EconomyTypes.h"
#include "game/effects/EffectTypes.h"
#include "game/fighters/FighterTypes.h"
#include "game/foundation/FoundationTypes.h"
#include "game/foundation/Login.h"
#include "game/levels/LevelTypes.h"
#include "game/track/TrackTypes.h"
#include "game/ui/PanelTypes.h"

void registerGameTypes() {
    // Start-up first: it wires every subsystem together, so it stands above them all.
    bt::registry().add<Login, bt::Behaviour>("Login").field("UI", &Login::UI);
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
