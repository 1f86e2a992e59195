/*
 * Registers Camera as a Behaviour and ties field names to its members, with near and far standing
 * for nearPlane and farPlane; overlayRect has no entry here, unlike overlay.
 */
#include "engine/camera/CameraTypes.h"

#include "engine/camera/Camera.h"
#include "engine/core/Registry.h"

namespace bt {

void registerCameraTypes() {
    registry()
        .add<Camera, Behaviour>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("near", &Camera::nearPlane)
        .field("far", &Camera::farPlane)
        .field("main", &Camera::main)
        .field("overlay", &Camera::overlay)
        .field("clearColor", &Camera::clearColor)
        .field("useGradient", &Camera::useGradient)
        .field("gradientTop", &Camera::gradientTop)
        .field("gradientBottom", &Camera::gradientBottom);
}

} // namespace bt
