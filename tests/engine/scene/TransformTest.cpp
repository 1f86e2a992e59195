#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

class Transforms : public test::EngineFixture {};

TEST_F(Transforms, ReparentingKeepsOrResetsTheWorldPlacement) {
    SceneObject* parent = scene().createObject("parent");
    parent->transform().setPosition({10, 0, 5});
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    SceneObject* kept = scene().createObject("kept");
    kept->transform().setPosition({1, 2, 3});
    kept->setParent(parent, true);
    EXPECT_TRUE(approxEqual(kept->transform().position(), {1, 2, 3}));
    EXPECT_TRUE(approxEqual(kept->transform().forward(), kForward));
    EXPECT_TRUE(approxEqual(kept->transform().lossyScale(), {1, 1, 1}));

    SceneObject* reset = scene().createObject("reset");
    reset->transform().setLocalPosition({1, 0, 0});
    reset->setParent(parent, false);
    EXPECT_TRUE(approxEqual(reset->transform().localPosition(), {1, 0, 0}));
    // +x of a parent turned 90 degrees to the right points along -z, scaled by 2.
    EXPECT_TRUE(approxEqual(reset->transform().position(), {10, 0, 3}));

    kept->setParent(nullptr, true);
    EXPECT_TRUE(approxEqual(kept->transform().position(), {1, 2, 3}));
    EXPECT_THROW(parent->setParent(reset), std::invalid_argument);
}

TEST_F(Transforms, ChildrenFollowTheirParentsMoves) {
    SceneObject* parent = scene().createObject("parent");
    SceneObject* child = scene().createObject("child", parent);
    child->transform().setLocalPosition({0, 0, 1});
    const auto before = child->transform().version();
    parent->transform().setPosition({0, 0, 10});
    EXPECT_NE(child->transform().version(), before);
    EXPECT_TRUE(approxEqual(child->transform().position(), {0, 0, 11}));
    parent->transform().setEulerAngles({0, 180, 0});
    EXPECT_TRUE(approxEqual(child->transform().position(), {0, 0, 9}));
    EXPECT_TRUE(approxEqual(child->transform().forward(), {0, 0, -1}));
}

TEST_F(Transforms, TranslateUsesOwnAxesAndLookAtFacesTheTarget) {
    SceneObject* o = scene().createObject("o");
    o->transform().setEulerAngles({0, 90, 0});
    o->transform().translate({0, 0, 2});
    EXPECT_TRUE(approxEqual(o->transform().position(), {2, 0, 0}));
    o->transform().translate({0, 0, 2}, Space::World);
    EXPECT_TRUE(approxEqual(o->transform().position(), {2, 0, 2}));
    o->transform().lookAt({2, 0, 12});
    EXPECT_TRUE(approxEqual(o->transform().forward(), kForward));
    EXPECT_TRUE(approxEqual(o->transform().up(), kUp));

    SceneObject* cam = scene().createObject("cam");
    cam->transform().setEulerAngles({30, 0, 0});
    EXPECT_LT(cam->transform().forward().y, 0); // looks down
    cam->transform().rotate({-0.1f, 0, 0});
    EXPECT_NEAR(cam->transform().eulerAngles().x, 29.9f, 1e-3f);
    SceneObject* level = scene().createObject("level");
    level->transform().rotate({-0.1f, 0, 0});
    EXPECT_GT(level->transform().forward().y, 0); // tilts up
}

TEST_F(Transforms, PointTransformsInvert) {
    SceneObject* o = scene().createObject("o");
    o->transform().setPosition({1, 2, 3});
    o->transform().setEulerAngles({10, 20, 30});
    o->transform().setLocalScale({2, 3, 4});
    const Vec3 p{0.5f, -1, 7};
    EXPECT_TRUE(approxEqual(o->transform().inverseTransformPoint(o->transform().transformPoint(p)), p));
}

// A crowd's inverse is kept between its fighters' moves: it must follow the crowd's own moves,
// its parent's, and never outlive the object it belongs to.
TEST_F(Transforms, PointsIntoAParentFollowItsMovesAndItsEnd) {
    SceneObject* level = scene().createObject("level");
    SceneObject* crowd = scene().createObject("crowd", level);
    const Vec3 p{1, 0, 4};
    EXPECT_TRUE(approxEqual(crowd->transform().inverseTransformPoint(p), p));
    crowd->transform().setLocalPosition({0, 0, 10});
    EXPECT_TRUE(approxEqual(crowd->transform().inverseTransformPoint(p), {1, 0, -6}));
    level->transform().setEulerAngles({0, 180, 0});
    EXPECT_TRUE(approxEqual(crowd->transform().inverseTransformPoint(p), {-1, 0, -14}));
    EXPECT_TRUE(approxEqual(crowd->transform().worldToLocal() * Vec4(p, 1), Vec4(-1, 0, -14, 1)));
    SceneObject* fighter = scene().createObject("fighter", crowd);
    fighter->transform().setPosition({2, 0, 3});
    EXPECT_TRUE(approxEqual(fighter->transform().position(), {2, 0, 3}));

    // Objects made after one is gone may take its memory; none may inherit its inverse.
    for (int i = 0; i < 50; ++i) {
        scene().destroyImmediate(crowd);
        crowd = scene().createObject("crowd", level);
        crowd->transform().setLocalPosition({static_cast<float>(i), 0, 0});
        EXPECT_TRUE(approxEqual(crowd->transform().inverseTransformPoint(p), {-1.0f - static_cast<float>(i), 0, -4}));
    }
}

} // namespace
} // namespace bt
