// A level's sky takes over the main camera's background and the scene's fog while it lives, and
// gives the colours back when it goes.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/levels/Sky.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

class SkyTest : public game::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        camera = scene().createObject("Main Camera")->addComponent<bt::Camera>();
        camera->useGradient = false;
        camera->gradientTop = bt::Color{0.1f, 0.2f, 0.3f, 1};
        settings = scene().createObject("Light")->addComponent<bt::RenderSettings>();
        settings->fogColor = bt::Color{0.5f, 0.5f, 0.5f, 1};
    }
    bt::Camera* camera = nullptr;
    bt::RenderSettings* settings = nullptr;
};

bool same(const bt::Color& a, const bt::Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(SkyTest, ALevelsSkyHoldsWhileItLivesAndTheSceneColoursComeBack) {
    const auto tpl = bt::templates().parse(
        R"({"name":"Level","children":[{"name":"Sky","components":[{"type":"Sky","fields":{"top":[0.25,0.5,0.75],"bottom":[0.5,0.25,0],"fog":[1,0.5,0.25]}}]}]})",
        "level.json");
    bt::SceneObject* level = bt::instantiate(*tpl);
    EXPECT_TRUE(camera->useGradient);
    EXPECT_TRUE(same(camera->gradientTop, bt::Color{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_TRUE(same(camera->gradientBottom, bt::Color{0.5f, 0.25f, 0, 1}));
    EXPECT_TRUE(same(settings->fogColor, bt::Color{1, 0.5f, 0.25f, 1}));

    // Switched off and on again (a paused level's objects, say), it applies once and restores once.
    Sky* sky = level->find("Sky")->getComponent<Sky>();
    sky->object().setActive(false);
    EXPECT_FALSE(camera->useGradient);
    sky->object().setActive(true);
    sky->object().setActive(true);
    EXPECT_TRUE(same(settings->fogColor, bt::Color{1, 0.5f, 0.25f, 1}));

    scene().destroy(level);
    frames(1);
    EXPECT_FALSE(camera->useGradient);
    EXPECT_TRUE(same(camera->gradientTop, bt::Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_TRUE(same(settings->fogColor, bt::Color{0.5f, 0.5f, 0.5f, 1}));
}

} // namespace
