#include "engine/platform/EngineTypes.h"

#include "engine/camera/CameraTypes.h"
#include "engine/scene/SceneTypes.h"
#include "engine/ui/UiTypes.h"

namespace bt {

void registerEngineTypes() {
    registerSceneTypes();
    registerCameraTypes();
    registerUiTypes();
}

} // namespace bt
