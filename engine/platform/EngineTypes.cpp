/*
 * Runs the registration function of each engine module in turn, from scene types to host types. A
 * new module needs both its header included here and its call in registerEngineTypes(), or this
 * function leaves its types out.
 */
#include "engine/platform/EngineTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/CameraTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/HostOverlays.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneTypes.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/UiTypes.h"

namespace bt {

void registerEngineTypes() {
    registerSceneTypes();
    registerNavigationTypes();
    registerPhysicsTypes();
    registerCameraTypes();
    registerTweenTypes();
    registerAnimationTypes();
    registerParticleTypes();
    registerAudioTypes();
    registerUiTypes();
    registerRenderTypes();
    registerHostTypes();
}

} // namespace bt
