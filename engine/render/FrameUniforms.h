#pragma once
// What every 3D pass of a frame shares: the camera, the light and the fog.
#include "engine/core/Math.h"

namespace bt {

struct FrameUniforms {
    Mat4 viewProjection{1.0f};
    Vec3 eye{0, 0, 0};
    Vec3 cameraRight{1, 0, 0};
    Vec3 cameraUp{0, 1, 0};
    Vec3 lightDirection{0, -1, 0}; // the way the light travels
    Vec3 lightColor{1, 1, 1};      // colour * intensity
    Vec3 ambient{0.4f, 0.4f, 0.45f};
    Vec4 fogColor{0, 0, 0, 0}; // alpha 0: no fog
    Vec2 fogRange{0, 1};       // start, end
};

} // namespace bt
