/*
 * Registers Component before Behaviour, which names it as its base, then the text asset loader.
 */
#include "engine/scene/SceneTypes.h"

#include "engine/core/Registry.h"
#include "engine/core/TextAsset.h"
#include "engine/scene/Behaviour.h"

namespace bt {

void registerSceneTypes() {
    registry().addRoot<Component>("Component");
    registry().add<Behaviour, Component>("Behaviour");
    registerTextAssetLoader();
}

} // namespace bt
