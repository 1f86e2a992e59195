/*
 * Lists the enabled cameras of an engine and converts points between world and screen. onEnable()
 * and onDisable() maintain the list; mainCamera() and overlayCameras() walk it in order and read
 * the cameras' flags anew on each call. The conversions share the view matrix, field of view and
 * aspect, so worldToScreenPoint() and screenToWorldPoint() undo each other, up to rounding, in
 * front of the camera.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace bt {

namespace {

// Enabled cameras of one engine, in the order they were enabled.
class CameraList : public Service {
public:
    explicit CameraList(Engine&) {}
    std::vector<Ref<Camera>> cameras;
};

// Keeps projections finite for points on the camera plane.
constexpr float kMinW = 1e-6f;

} // namespace

Camera* Camera::mainCamera() {
    if (!Engine::exists()) return nullptr;
    auto* list = Engine::current().findService<CameraList>();
    if (!list) return nullptr;
    for (const auto& c : list->cameras)
        if (c && c->main && c->isActiveAndEnabled()) return c.get();
    return nullptr;
}

std::vector<Camera*> Camera::overlayCameras() {
    std::vector<Camera*> out;
    if (!Engine::exists()) return out;
    auto* list = Engine::current().findService<CameraList>();
    if (!list) return out;
    // The main flag wins over overlay, and a rectangle under one pixel in width or height is left
    // out.
    for (const auto& c : list->cameras)
        if (c && c->overlay && !c->main && c->isActiveAndEnabled() && c->overlayRect.z >= 1 && c->overlayRect.w >= 1)
            out.push_back(c.get());
    return out;
}

void Camera::onEnable() {
    auto& list = Engine::current().service<CameraList>().cameras;
    // A camera already listed keeps its place; one disabled and enabled again goes to the end,
    // which can change which camera is the main one.
    if (std::find(list.begin(), list.end(), Ref<Camera>(this)) == list.end()) list.emplace_back(this);
}

void Camera::onDisable() {
    if (!Engine::exists()) return;
    auto* list = Engine::current().findService<CameraList>();
    if (!list) return;
    // Entries whose camera is gone are swept out as well.
    std::erase_if(list->cameras, [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

// The fallback of 1 keeps aspect() from dividing by zero when no engine exists.
int Camera::pixelWidth() const { return Engine::exists() ? Engine::current().screenWidth() : 1; }
int Camera::pixelHeight() const { return Engine::exists() ? Engine::current().screenHeight() : 1; }
float Camera::aspect() const {
    if (overlay && overlayRect.z > 0 && overlayRect.w > 0) return overlayRect.z / overlayRect.w;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearPlane, farPlane);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec4 view = viewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix() * view;
    float w = clip.w;
    if (std::abs(w) < kMinW) w = w < 0 ? -kMinW : kMinW;
    const Vec2 ndc(clip.x / w, clip.y / w);
    // Maps -1..1 to pixels: with a width of 800, an ndc.x of 0.5 gives 0.75 * 800 = 600. The depth
    // comes from view space, because clip z is not in world units.
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(pixelWidth()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(pixelHeight()), view.z};
}

bool Camera::worldToScreenPoint(const Vec3& world, Vec3& screen) const {
    const Vec3 p = worldToScreenPoint(world);
    // Written this way round, the test refuses a NaN depth too.
    if (!(p.z > 0.0f)) return false;
    screen = p;
    return true;
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Vec2 ndc(screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f,
                   screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f);
    // Half the visible height at depth 1, about 0.577 for 60 degrees; multiplied by the depth, it
    // is 5.77 at 10 units.
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    const Vec4 view(ndc.x * halfHeight * aspect() * screen.z, ndc.y * halfHeight * screen.z, screen.z, 1.0f);
    return Vec3(glm::inverse(viewMatrix()) * view);
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
    const Vec3 nearPoint = screenToWorldPoint({screen.x, screen.y, nearPlane});
    // Two depths on one pixel lie on a line through the eye, so their difference gives the
    // direction. Away from the screen's centre it is longer than 1, hence the normalize.
    const Vec3 farPoint = screenToWorldPoint({screen.x, screen.y, nearPlane + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

void Camera::describe(Data& out) const {
    out["fieldOfView"] = fieldOfView;
    // Tells whether this camera is the one chosen now, not the value of its main flag.
    out["main"] = mainCamera() == this;
}

} // namespace bt
