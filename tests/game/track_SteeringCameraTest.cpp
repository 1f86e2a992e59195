// The steering step with its wall flags, and the follow camera.
#include <gtest/gtest.h>

#include <cmath>

#include "game/fighters/ManView.h"
#include "tests/game/levels_RunFixture.h"

namespace {

class Steering : public game::test::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        build(1);
        frames(70);
    }
    float x() const { return blue().manObjects[0]->transform().position().x; }
};

TEST_F(Steering, DragsMoveTheCrowdAHundredthOfAMetrePerPixelWithinTheWallFlags) {
    const float start = x();
    touch().Steer(50);
    EXPECT_NEAR(x(), start, 1e-5f); // before the start tap: ignored
    level().IsStart = true;

    struct Step {
        const char* what;
        int hitWall; // 0: none, else the wall's layer touched before the drag
        float dx;
        float moved;
        bool leftFlag, rightFlag;
    } steps[] = {
        {"a right drag", 0, 50, 0.5f, false, false},
        {"a right drag into the right wall", 10, 30, 0, false, true},
        {"a zero drag still moves (by nothing)", 0, 0, 0, false, true},
        {"a left drag clears the right wall", 0, -20, -0.2f, false, false},
        {"the left wall blocks left drags", 11, -20, 0, true, false},
        {"a right drag clears it and moves", 0, 10, 0.1f, false, false},
    };
    for (const Step& s : steps) {
        if (s.hitWall) touch().HitWall(s.hitWall);
        const float before = x();
        touch().Steer(s.dx);
        EXPECT_NEAR(x() - before, s.moved, 1e-4f) << s.what;
        EXPECT_EQ(touch().IsHitLeftWall, s.leftFlag) << s.what;
        EXPECT_EQ(touch().IsHitRightWall, s.rightFlag) << s.what;
    }

    // In a fight drags move nobody but still clear the opposite flag; after the re-queue
    // trigger they are ignored altogether.
    touch().HitWall(10);
    blueController().Data.IsFight = true;
    float before = x();
    touch().Steer(-10);
    EXPECT_NEAR(x(), before, 1e-5f);
    EXPECT_FALSE(touch().IsHitRightWall);
    blueController().Data.IsFight = false;
    touch().IsStop = true;
    touch().HitWall(11);
    touch().Steer(10);
    EXPECT_TRUE(touch().IsHitLeftWall);
}

// A drag across a quarter of the screen moves the crowd by the same 1.8 m (180 pixels of the
// 720-wide design canvas) whatever the size of the game's column.
TEST_F(Steering, PointerDragsAreMeasuredInPixelsOfTheDesignCanvas) {
    level().IsStart = true;
    for (const auto& [width, height] : {std::pair{720, 1280}, std::pair{405, 720}, std::pair{1080, 1920}, std::pair{540, 960}}) {
        engine->setScreenSize(width, height);
        frames(1);
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const float before = x();
        auto pointer = [&](bt::InputEvent::Type type, float px) {
            bt::InputEvent e;
            e.type = type;
            e.position = {px, h * 0.3f};
            engine->input().push(e);
            frames(1);
        };
        pointer(bt::InputEvent::Type::Down, w * 0.25f);
        for (int i = 1; i <= 5; ++i) pointer(bt::InputEvent::Type::Move, w * (0.25f + 0.05f * static_cast<float>(i)));
        pointer(bt::InputEvent::Type::Up, w * 0.5f);
        EXPECT_NEAR(x() - before, 1.8f, 0.01f) << width << " x " << height;
        touch().Steer(-180); // back, for the next size
    }
}

TEST_F(Steering, HeldKeysSteerThroughTheSameStep) {
    level().IsStart = true;
    const float before = x();
    engine->input().push({bt::InputEvent::Type::Key, 0, {}, "", "Right", true});
    frames(10);
    engine->input().push({bt::InputEvent::Type::Key, 0, {}, "", "Right", false});
    frames(1);
    EXPECT_NEAR(x() - before, 10 * TouchPanel::kKeyDragPixelsPerFrame * 0.01f, 0.02f);
}

TEST_F(Steering, TheCameraFollowsTheCrowdsMeanZAndNeverSideways) {
    FollowCamera& follow = *FollowCamera::Instance;
    // The crowd starts at z = 0 with the camera at (0, 12, -10): 12 up, 10 behind.
    EXPECT_FLOAT_EQ(follow.hight, 12);
    EXPECT_FLOAT_EQ(follow.distance, 10);
    frames(60);
    level().IsStart = true;
    touch().Steer(100);
    frames(30);
    const bt::Vec3 c = blue().GetCenter();
    const bt::Vec3 cam = camera->transform().position();
    EXPECT_FLOAT_EQ(cam.x, 0);
    EXPECT_FLOAT_EQ(cam.y, 12);
    EXPECT_NEAR(cam.z, c.z - 10, 0.06f); // the step before this frame's march
    // With nobody left the centre is NaN: camera and centre cube stay where they are.
    const auto fighters = blue().mans;
    for (const auto& m : fighters) m->Dead();
    frames(2);
    const bt::Vec3 still = camera->transform().position();
    frames(10);
    EXPECT_EQ(camera->transform().position(), still);
    EXPECT_FALSE(std::isnan(follow.CenterCube->transform().position().z));
}

TEST_F(Steering, CameraTweensEndWithTheLevel) {
    // The glide and the boss flight are running when the player restarts: nothing keeps moving
    // the camera afterwards.
    FollowCamera::Instance->MoveFoward();
    FollowCamera::Instance->MoveToBoss(&level().object());
    frames(10);
    manager->Create();
    frames(2);
    const bt::Vec3 p = camera->transform().position();
    const bt::Vec3 r = camera->transform().eulerAngles();
    frames(40); // the new level's camera follows only once its crowd is set up, a second in
    EXPECT_TRUE(bt::approxEqual(camera->transform().position(), p));
    EXPECT_TRUE(bt::approxEqual(camera->transform().eulerAngles(), r));
}

TEST(FollowCameraPlacement, InitFollowKeepsTheGapToTheNominalPosition) {
    FollowCamera f;
    f.Y = 15;
    f.Z = -20;
    f.InitFollow({3, 0, 5});
    EXPECT_FLOAT_EQ(f.hight, 15);
    EXPECT_FLOAT_EQ(f.distance, 25);
    EXPECT_EQ(f.target, bt::Vec3(0, 15, -20));
}

} // namespace
