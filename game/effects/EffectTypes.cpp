/*
 * Registers the effect behaviours by name, with FloorBlood's Init as an operation callable by
 * name.
 */
#include "game/effects/EffectTypes.h"

#include "engine/core/Registry.h"
#include "game/effects/EffectLayer.h"
#include "game/effects/FloorBlood.h"

void registerEffectTypes() {
    bt::registry().add<EffectLayer, bt::Behaviour>("EffectLayer");
    bt::registry().add<FloorBlood, bt::Behaviour>("FloorBlood").op("Init", &FloorBlood::Init);
}
