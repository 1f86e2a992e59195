#pragma once
// Vector types and the world's conventions.
//
// World space is left-handed: x right, y up, z forward (the track runs along +z), one unit is one
// metre. Euler angles are degrees, applied z first, then x, then y, so that a positive x angle
// pitches the forward axis down and (0, 180, 0) faces -z. Screen space is pixels, origin
// bottom-left, y up.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bt {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

// Rotation from Euler degrees (z first, then x, then y).
Quat quatFromEuler(const Vec3& degrees);
// Euler degrees of a rotation, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
// Rotation whose forward axis points along `forward` with `up` as close to up as possible.
Quat quatLookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat quatAngleAxis(float degrees, const Vec3& axis);

// Placement matrix: translate * rotate * scale.
Mat4 composeTrs(const Vec3& position, const Quat& rotation, const Vec3& scale);

inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
bool approxEqual(const Vec3& a, const Vec3& b, float epsilon = 1e-4f);

class Data;
// [x, y, z], as the report and the scene dump write a point.
Data toData(const Vec3& v);

} // namespace bt
