#pragma once
// Tween makers for game code. Each starts a tween on the running engine's TweenRunner and
// returns its handle; durations are seconds of scaled time; start values are read when the tween
// first advances (in the tween phase of the frame it was made in, or of the next frame when made
// inside a tween callback). Movers and scalers stop quietly once their object is gone.
//
//   tween::moveZ(obj, z + 5, 2);                                  // one world axis
//   tween::path(camera, waypoints, 3, 10).onUpdate([&] { ... });  // straight segments, 3D
//   tween::value([img] { return img->alpha(); }, 0.1f, 0.7f, [img](float a) { img->setAlpha(a); })
//       .linkTo(*img);
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace bt {

class SceneObject;

enum class PathType {
    Linear,     // straight segments between waypoints
    CatmullRom, // a smooth curve through the waypoints
};

namespace tween {

// World position to `target`.
Tween moveTo(SceneObject& object, const Vec3& target, float seconds);
// One world axis to `value`; the other two axes stay free for other tweens or code.
Tween moveX(SceneObject& object, float value, float seconds);
Tween moveY(SceneObject& object, float value, float seconds);
Tween moveZ(SceneObject& object, float value, float seconds);
// Local position (UI objects, children that move within their parent).
Tween localMoveTo(SceneObject& object, const Vec3& target, float seconds);
// Local scale.
Tween scaleTo(SceneObject& object, const Vec3& scale, float seconds);
Tween scaleTo(SceneObject& object, float scale, float seconds);
// World position along waypoints, from wherever the object is when the tween starts, at an even
// speed over the whole length (the ease shapes the progress along it). `resolution` is the
// number of samples per segment used to measure a curved path; straight segments are exact.
Tween path(SceneObject& object, std::vector<Vec3> waypoints, float seconds, int resolution = 10,
           PathType type = PathType::Linear);

// Any value: `setter` receives the value every frame. With a getter as `from`, the start value is
// read when the tween starts. Link the tween (linkTo) to what the setter changes.
Tween value(float from, float to, float seconds, std::function<void(float)> setter);
Tween value(std::function<float()> from, float to, float seconds, std::function<void(float)> setter);
Tween value(const Vec2& from, const Vec2& to, float seconds, std::function<void(const Vec2&)> setter);
Tween value(const Vec3& from, const Vec3& to, float seconds, std::function<void(const Vec3&)> setter);
Tween value(const Vec4& from, const Vec4& to, float seconds, std::function<void(const Vec4&)> setter);

} // namespace tween
} // namespace bt
