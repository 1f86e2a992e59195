#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace bt::test {
namespace {

TEST_F(PhysicsTest, VelocityMovesTheObjectEveryStepGravityOnlyWhenAsked) {
    SceneObject* plain = scene().createObject("Plain");
    auto* body = plain->addComponent<Rigidbody>();
    body->setVelocity({0, 0, 6});
    SceneObject* falling = scene().createObject("Falling");
    auto* heavy = falling->addComponent<Rigidbody>();
    heavy->setUseGravity(true);
    SceneObject* kinematic = scene().createObject("Kinematic");
    auto* held = kinematic->addComponent<Rigidbody>();
    held->setVelocity({1, 0, 0});
    held->setUseGravity(true);
    held->setKinematic(true);
    // A body on a moved, scaled parent still moves by its velocity in world units.
    SceneObject* parent = scene().createObject("Parent");
    parent->transform().setLocalScale({2, 2, 2});
    parent->transform().setLocalEulerAngles({0, 90, 0});
    SceneObject* child = scene().createObject("Child", parent);
    child->addComponent<Rigidbody>()->setVelocity({0, 0, 3});

    frames(30); // half a second
    EXPECT_TRUE(approxEqual(plain->transform().position(), {0, 0, 3}));
    // Velocity first, then the move: y = g * t * (t + dt) / 2.
    EXPECT_NEAR(falling->transform().position().y, -9.81f * 0.5f * (0.5f + 1.0f / 60.0f) / 2, 1e-3f);
    EXPECT_TRUE(approxEqual(kinematic->transform().position(), {0, 0, 0}));
    EXPECT_TRUE(approxEqual(child->transform().position(), {0, 0, 1.5f}, 1e-3f));

    body->setEnabled(false);
    frames(10);
    EXPECT_TRUE(approxEqual(plain->transform().position(), {0, 0, 3}));
}

TEST_F(PhysicsTest, BodiesOnAMovingTurnedParentMoveWithItAndByTheirOwnVelocity) {
    // The parent is a body too: whichever moves first in a step, each child ends up carried by
    // the parent's motion plus its own velocity, in world units.
    SceneObject* parent = scene().createObject("Parent");
    parent->transform().setLocalScale({2, 2, 2});
    parent->transform().setLocalEulerAngles({0, 90, 0});
    std::vector<SceneObject*> children;
    for (int i = 0; i < 3; ++i) {
        SceneObject* child = scene().createObject("Child" + std::to_string(i), parent);
        child->transform().setPosition({static_cast<float>(i), 0, 2});
        child->addComponent<Rigidbody>()->setVelocity({0, 0, 3});
        children.push_back(child);
        if (i == 1) parent->addComponent<Rigidbody>()->setVelocity({1, 0, 0}); // between the children
    }
    frames(30);
    EXPECT_TRUE(approxEqual(parent->transform().position(), {0.5f, 0, 0}, 1e-3f));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(approxEqual(children[i]->transform().position(), {i + 0.5f, 0, 3.5f}, 1e-3f)) << i;
}

TEST_F(PhysicsTest, MovesByCodeAreSeenAtTheNextStep) {
    // The gate sets the entering body's velocity, as the game's door does; the body's move in
    // `update` of frame 1 reaches the gate in the physics step of frame 2.
    SceneObject* door = box("Door", {0, 0, 0}, {1, 1, 1}, true);
    SceneObject* body = sphere("Body", {0, 0, -10}, 0.25f, false);
    body->addComponent<Rigidbody>();
    std::vector<std::int64_t> frameSeen;
    Recorder* r = record(door);
    r->frames = &frameSeen;
    r->hook = [](const char* what, Collider& other) {
        if (std::string(what) != "enter") return;
        other.transform().setPosition({0, 0, 5});
        if (Rigidbody* rb = other.attachedRigidbody()) rb->setVelocity({0, 0, 60});
    };
    frames(1);
    const std::int64_t moved = time::frameCount();
    body->transform().setPosition({0, 0, 0});
    frames(1);
    ASSERT_EQ(frameSeen, (std::vector<std::int64_t>{moved + 1}));
    EXPECT_TRUE(approxEqual(body->transform().position(), {0, 0, 5}));
    frames(1);
    EXPECT_TRUE(approxEqual(body->transform().position(), {0, 0, 6})); // 60 units/s for 1/60 s
    EXPECT_EQ(log, (std::vector<std::string>{"Door enter Body", "Door exit Body"}));
}

} // namespace
} // namespace bt::test
