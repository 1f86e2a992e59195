#pragma once
// A perspective camera on a scene object: looks along its object's forward axis (+z), with the
// object's up. Left-handed view space (+z forward), like the world.
//
// The main camera is the first enabled camera marked `main` (in the order cameras were enabled)
// whose object is active; Camera::mainCamera() finds it, null when there is none.
//
// Screen points are pixels of the engine's screen (Engine::screenWidth/Height), origin
// bottom-left, y up. The z of a screen point is the depth in world units along the camera's
// forward axis: positive in front of the camera, zero or negative at or behind it.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Data.h"
#include "engine/scene/Behaviour.h"

namespace bt {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1}; // unit length
    Vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
public:
    // Designer fields ("fieldOfView", "near", "far", "main", "clearColor", "useGradient",
    // "gradientTop", "gradientBottom").
    float fieldOfView = 60.0f; // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    bool main = true;
    // What the renderer clears the view to: one colour, or a vertical gradient from
    // gradientBottom (bottom edge) to gradientTop (top edge) when useGradient is set.
    Color clearColor{0.19f, 0.3f, 0.47f, 1.0f};
    bool useGradient = false;
    Color gradientTop{0.45f, 0.7f, 0.95f, 1.0f};
    Color gradientBottom{0.85f, 0.93f, 1.0f, 1.0f};

    // A camera that is not the main one may draw over the UI, into a rectangle of the screen (a
    // 3D preview on a panel): `overlayRect` is (x, y, width, height) in screen pixels, origin
    // bottom-left; the renderer clears only depth there and draws the meshes it sees. Zero size:
    // not drawn. Its aspect is the rectangle's.
    bool overlay = false;
    Vec4 overlayRect{0, 0, 0, 0};

    // The main camera of the running engine, or null.
    static Camera* mainCamera();
    // The enabled overlay cameras on active objects with a rectangle to draw into, in the order
    // they were enabled.
    static std::vector<Camera*> overlayCameras();

    // The screen it draws to, in pixels, and its width / height.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World to view (left-handed, +z forward) and view to clip (OpenGL depth range -1..1).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    // Pixels (x, y) and depth along the camera's forward axis (z, world units). For points at or
    // behind the camera (z <= 0) x and y are not on the screen and should not be used.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // The same, answering false (and leaving `screen` alone) for points at or behind the camera,
    // which have no place on the screen.
    bool worldToScreenPoint(const Vec3& world, Vec3& screen) const;
    // The world point at screen pixel (x, y) and depth z in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    // The ray from the near plane through screen pixel `screen`, pointing away from the camera.
    Ray screenPointToRay(const Vec2& screen) const;

    void onEnable() override;
    void onDisable() override;
    void describe(Data& out) const override;
};

} // namespace bt
