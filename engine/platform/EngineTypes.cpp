#include "engine/platform/EngineTypes.h"

#include "engine/scene/SceneTypes.h"

namespace bt {

void registerEngineTypes() {
    registerSceneTypes();
}

} // namespace bt
