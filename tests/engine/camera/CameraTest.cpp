/*
 * Checks how Camera maps between world points, screen pixels and rays, and which camera counts as
 * the main one. The Cameras fixture builds each camera on its own scene object, and the screen
 * size comes from the engine, not from the camera. Screen points have their origin in the
 * lower-left corner, with x and y in pixels and z holding the depth along the camera's forward
 * axis.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraTypes.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

class Cameras : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerCameraTypes();
    }
    // The default of 90 degrees keeps the numbers simple: half of it is 45 degrees, whose tangent
    // is 1, so half the view's height equals the depth.
    Camera& camera(const std::string& name, Vec3 position, Vec3 euler, float fov = 90) {
        SceneObject* o = scene().createObject(name);
        o->transform().setPosition(position);
        o->transform().setEulerAngles(euler);
        auto* c = o->addComponent<Camera>();
        c->fieldOfView = fov;
        return *c;
    }
};

void expectNear(const Vec3& got, const Vec3& want, float eps = 1e-2f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

TEST_F(Cameras, WorldToScreenOfKnownPoints) {
    // 720 x 1280, 90 degrees vertical: at depth d the screen is 2d high and 1.125d wide.
    Camera& cam = camera("Cam", {0, 0, 0}, {0, 0, 0});
    struct Case {
        const char* what;
        Vec3 world, screen;
    };
    // For the right edge, depth 10 gives a width of 11.25, so x = 5.625 is half of it and lands on
    // pixel 720.
    const Case cases[] = {
        {"straight ahead is the centre", {0, 0, 10}, {360, 640, 10}},
        {"the top edge", {0, 10, 10}, {360, 1280, 10}},
        {"the right edge", {5.625f, 0, 10}, {720, 640, 10}},
        {"the lower-left corner", {-2.8125f, -5, 5}, {0, 0, 5}},
        {"behind the camera has negative depth", {0, 0, -4}, {360, 640, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(cam.worldToScreenPoint(c.world), c.screen);
    }
}

TEST_F(Cameras, PlacedAndTurnedCameraProjectsAndCastsRays) {
    // Above the track, pitched 30 degrees down, as the follow camera sits.
    Camera& cam = camera("Cam", {0, 10, -10}, {30, 0, 0}, 60);
    const Vec3 ahead = cam.transform().position() + cam.transform().forward() * 20.0f;
    expectNear(cam.worldToScreenPoint(ahead), {360, 640, 20});
    // The track 15 ahead is seen 33.7 degrees down, below the 30-degree centre line.
    const Vec3 onTrack = cam.worldToScreenPoint({0, 0, 5});
    EXPECT_LT(onTrack.y, 640);
    EXPECT_GT(onTrack.z, 0);

    for (const Vec3 world : {Vec3(3, 0, 12), Vec3(-4, 1, 30), Vec3(0.5f, 6, 2)}) {
        const Vec3 screen = cam.worldToScreenPoint(world);
        expectNear(cam.screenToWorldPoint(screen), world);
        // The ray is given no depth, only the pixel, so it can be checked only for passing through
        // the point.
        const Ray ray = cam.screenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // With a unit direction, the length of the cross product is the point's distance from the
        // ray's line. The dot product then rules out a ray that points backwards.
        const Vec3 toPoint = world - ray.origin;
        // The point lies on the ray, in front of its origin.
        EXPECT_NEAR(glm::length(glm::cross(ray.direction, toPoint)), 0.0f, 1e-2f);
        EXPECT_GT(glm::dot(ray.direction, toPoint), 0.0f);
    }
}

TEST_F(Cameras, FollowsTheScreenSize) {
    Camera& cam = camera("Cam", {0, 0, 0}, {0, 0, 0});
    // The camera was made before the resize and must still use the new size. The vertical angle
    // stays 90 degrees, so y = 10 at depth 10 is still the top edge, while half the width becomes
    // 10 * 1280 / 720, about 17.8.
    engine->setScreenSize(1280, 720);
    expectNear(cam.worldToScreenPoint({0, 10, 10}), {640, 720, 10});
    expectNear(cam.worldToScreenPoint({10.0f * 1280 / 720, 0, 10}), {1280, 360, 10});
}

TEST_F(Cameras, MainCameraIsTheFirstEnabledOneMarkedMain) {
    EXPECT_EQ(Camera::mainCamera(), nullptr);
    Camera& ui = camera("UiCam", {0, 0, 0}, {0, 0, 0});
    ui.main = false;
    Camera& first = camera("First", {0, 0, 0}, {0, 0, 0});
    Camera& second = camera("Second", {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::mainCamera(), &first);
    first.object().setActive(false);
    EXPECT_EQ(Camera::mainCamera(), &second);
    first.object().setActive(true); // enabled again: now after the second
    EXPECT_EQ(Camera::mainCamera(), &second);
    scene().destroy(&second.object());
    // The destroyed camera is gone only after a frame has run.
    frames(1);
    EXPECT_EQ(Camera::mainCamera(), &first);
}

} // namespace
} // namespace bt
