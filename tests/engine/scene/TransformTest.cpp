#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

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

// A moved object's position is worked out without its matrix, and a step without the one
// lookup per parent it used to take: both must give exactly what the matrices give, under a
// parent that is turned, scaled and moved, and over several levels.
TEST_F(Transforms, PositionsAndStepsOfMovedObjectsAreExactlyWhatTheMatricesGive) {
    SceneObject* level = scene().createObject("level");
    level->transform().setPosition({3.7f, -0.25f, 11.1f});
    level->transform().setEulerAngles({0, 33.3f, 0});
    SceneObject* crowd = scene().createObject("crowd", level);
    crowd->transform().setLocalScale({1.5f, 0.75f, 1.25f});
    crowd->transform().setLocalEulerAngles({5, -71, 2});
    SceneObject* fighter = scene().createObject("fighter", crowd);
    SceneObject* twin = scene().createObject("twin", crowd);
    fighter->transform().setLocalEulerAngles({0, 12.5f, 0});
    twin->transform().setLocalEulerAngles({0, 12.5f, 0});
    auto bits = [](const Vec3& v) { return std::array<float, 3>{v.x, v.y, v.z}; };
    for (int i = 0; i < 50; ++i) {
        const Vec3 local{0.37f * static_cast<float>(i), 0.1f, -0.013f * static_cast<float>(i * i)};
        fighter->transform().setLocalPosition(local);
        twin->transform().setLocalPosition(local);
        // Asked while dirty, then from the worked-out matrix.
        const Vec3 fresh = fighter->transform().position();
        EXPECT_EQ(bits(fresh), bits(Vec3(fighter->transform().localToWorld()[3])));
        EXPECT_EQ(bits(fresh), bits(fighter->transform().position()));
        // A step along its own axes against the same step spelt out.
        const Vec3 step{0.02f * static_cast<float>(i % 3) - 0.02f, 0, 0.05f};
        fighter->transform().translate(step, i % 2 ? Space::Self : Space::World);
        const Vec3 along = i % 2 ? twin->transform().rotation() * step : step;
        twin->transform().setPosition(twin->transform().position() + along);
        EXPECT_EQ(bits(fighter->transform().localPosition()), bits(twin->transform().localPosition())) << i;
    }
}

// After a move only the last column of a world matrix is worked out again, also for what lies
// below the moved object; whatever moved, turned or was scaled above, every matrix must be bit
// for bit the one worked out afresh.
TEST_F(Transforms, WorldMatricesAfterMovesAreTheOnesWorkedOutAfresh) {
    SceneObject* level = scene().createObject("level");
    level->transform().setEulerAngles({0, 33.3f, 0});
    SceneObject* crowd = scene().createObject("crowd", level);
    crowd->transform().setLocalScale({1.5f, 0.75f, 1.25f});
    SceneObject* fighter = scene().createObject("fighter", crowd);
    fighter->transform().setLocalEulerAngles({0, 12.5f, 3});
    SceneObject* arm = scene().createObject("arm", fighter);
    arm->transform().setLocalPosition({0.2f, 0.62f, 0});
    arm->transform().setLocalEulerAngles({35, 0, -6});
    SceneObject* objects[] = {level, crowd, fighter, arm};
    // The same placements, changed by rotation and scale writes only, so every matrix is made whole.
    SceneObject* fresh[4];
    for (int i = 0; i < 4; ++i) {
        fresh[i] = scene().createObject("fresh", i ? fresh[i - 1] : nullptr);
        fresh[i]->transform().setLocalPosition(objects[i]->transform().localPosition());
        fresh[i]->transform().setNormalizedLocalRotation(objects[i]->transform().localRotation());
        fresh[i]->transform().setLocalScale(objects[i]->transform().localScale());
    }
    auto same = [](const Mat4& a, const Mat4& b) { return std::memcmp(&a, &b, sizeof(Mat4)) == 0; };
    for (int step = 0; step < 40; ++step) {
        SceneObject* moved = objects[step % 4];
        switch (step % 5) {
        case 0: moved->transform().translate({0.01f * static_cast<float>(step), 0, 0.05f}); break;
        case 1: moved->transform().setPosition(moved->transform().position() + Vec3(0.3f, 0, -0.1f)); break;
        case 2: moved->transform().setLocalPosition(moved->transform().localPosition() * 1.01f); break;
        case 3: moved->transform().rotate({0, 7, 0}); break;
        default: moved->transform().setLocalScale(moved->transform().localScale() * 1.001f); break;
        }
        if (step % 3 == 0) (void)arm->transform().localToWorld(); // sometimes worked out between changes
        for (int i = 0; i < 4; ++i) {
            Transform& f = fresh[i]->transform();
            f.setLocalPosition(objects[i]->transform().localPosition());
            f.setNormalizedLocalRotation(objects[i]->transform().localRotation()); // as it is
            f.setLocalScale(objects[i]->transform().localScale());
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(same(objects[i]->transform().localToWorld(), fresh[i]->transform().localToWorld()))
                << "step " << step << ", " << objects[i]->name();
    }
}

// The world matrix an object's placements and those above it give, worked out from the root.
Mat4 productDown(const SceneObject& o) {
    const Transform& t = o.transform();
    const Mat4 local = composeTrs(t.localPosition(), t.localRotation(), t.localScale());
    return o.parent() ? productDown(*o.parent()) * local : local;
}

// A crowd that is not drawn leaves its fighters' parts unread, so their matrices stay stale and
// a change above them has nothing to mark. Whenever parts are read again, and whichever, they
// give the product of the placements above them, bit for bit, also a part linked meanwhile.
TEST_F(Transforms, PartsLeftUnreadFollowEveryChangeOnceReadAgain) {
    struct Case {
        const char* name;
        int readEvery;     // 0: nothing is read before the end
        unsigned readMask; // of level, crowd, fighter, arm, hat
    };
    const Case cases[] = {
        {"nothing read before the end", 0, 0},
        {"the leaves now and then", 7, 0b11000},
        {"the fighter now and then", 5, 0b00100},
        {"everything after every change", 1, 0b11111},
    };
    auto same = [](const Mat4& a, const Mat4& b) { return std::memcmp(&a, &b, sizeof(Mat4)) == 0; };
    for (const Case& c : cases) {
        SceneObject* level = scene().createObject("level");
        level->transform().setEulerAngles({0, 33.3f, 0});
        SceneObject* crowd = scene().createObject("crowd", level);
        crowd->transform().setLocalScale({1.5f, 0.75f, 1.25f});
        SceneObject* fighter = scene().createObject("fighter", crowd);
        SceneObject* arm = scene().createObject("arm", fighter);
        arm->transform().setLocalPosition({0.2f, 0.62f, 0});
        arm->transform().setLocalEulerAngles({35, 0, -6});
        std::vector<SceneObject*> objects{level, crowd, fighter, arm};
        for (int step = 0; step < 40; ++step) {
            Transform& moved = objects[static_cast<std::size_t>(step) % 4]->transform();
            switch (step % 4) {
            case 0: moved.translate({0.01f * static_cast<float>(step), 0, 0.05f}); break;
            case 1: moved.setLocalPosition(moved.localPosition() * 1.01f); break;
            case 2: moved.rotate({0, 7, 0}); break;
            default: moved.setPosition(moved.position() + Vec3(0.3f, 0, -0.1f)); break;
            }
            if (step == 20) {
                // A part made and read on its own, then put on the fighter.
                SceneObject* hat = scene().createObject("hat");
                hat->transform().setLocalPosition({0, 1, 0});
                (void)hat->transform().localToWorld();
                hat->setParent(fighter, false);
                objects.push_back(hat);
            }
            if (c.readEvery == 0 || step % c.readEvery != 0) continue;
            for (std::size_t i = 0; i < objects.size(); ++i) {
                if (!(c.readMask & (1u << i))) continue;
                EXPECT_TRUE(same(objects[i]->transform().localToWorld(), productDown(*objects[i])))
                    << c.name << ", step " << step << ", " << objects[i]->name();
            }
        }
        for (const SceneObject* o : objects)
            EXPECT_TRUE(same(o->transform().localToWorld(), productDown(*o))) << c.name << ", at the end, " << o->name();
        scene().destroyImmediate(level);
    }
}

// Transforms live in a store that hands a freed place to the next one made: the serial tells
// the new one from the old.
TEST_F(Transforms, ATransformMadeWhereAnotherWasIsNotTakenForIt) {
    SceneObject* a = scene().createObject("a");
    const Transform* at = &a->transform();
    const std::uint32_t serial = at->serial();
    EXPECT_TRUE(Transform::alive(at, serial));
    scene().destroyImmediate(a);
    EXPECT_FALSE(Transform::alive(at, serial));
    SceneObject* b = scene().createObject("b");
    EXPECT_EQ(&b->transform(), at) << "the store takes the freed place first";
    EXPECT_FALSE(Transform::alive(at, serial));
    EXPECT_TRUE(Transform::alive(at, b->transform().serial()));
    EXPECT_FALSE(Transform::alive(nullptr, 0));
}

} // namespace
} // namespace bt
