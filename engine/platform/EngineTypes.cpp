#include "engine/platform/EngineTypes.h"

#include "engine/camera/CameraTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/scene/SceneTypes.h"
#include "engine/ui/UiTypes.h"

namespace bt {

void registerEngineTypes() {
    registerSceneTypes();
    registerNavigationTypes();
    registerPhysicsTypes();
    registerCameraTypes();
    registerUiTypes();
}

} // namespace bt
