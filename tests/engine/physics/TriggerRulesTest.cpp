#include <gtest/gtest.h>

#include "engine/scene/Template.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace bt::test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(PhysicsTest, EnterOnceStayEveryStepExitOnParting) {
    SceneObject* gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* body = sphere("Body", {0, 0, -5}, 0.5f, false);
    record(gate);
    record(body);
    frames(2);
    EXPECT_TRUE(log.empty());

    body->transform().setPosition({0, 0, -1.4f}); // 0.1 inside the box face
    frames(4);
    EXPECT_EQ(heardBy("Gate"), (Lines{"Gate enter Body", "Gate stay Body", "Gate stay Body", "Gate stay Body"}));
    EXPECT_EQ(heardBy("Body"), (Lines{"Body enter Gate", "Body stay Gate", "Body stay Gate", "Body stay Gate"}));
    EXPECT_EQ(world->contactCount(), 1u);

    log.clear();
    body->transform().setPosition({0, 0, -1.6f}); // 0.1 outside
    frames(3);
    EXPECT_EQ(log, (Lines{"Gate exit Body", "Body exit Gate"}));
    EXPECT_EQ(world->contactCount(), 0u);
}

TEST_F(PhysicsTest, PairsWithoutATriggerOrOnOneObjectAreNotReported) {
    SceneObject* a = sphere("A", {0, 0, 0}, 1, false);
    SceneObject* b = sphere("B", {0.5f, 0, 0}, 1, false);
    record(a);
    record(b);
    // A trigger on A's own object overlaps A and B; only the pair with B counts.
    auto* own = a->addComponent<SphereCollider>();
    own->setTrigger(true);
    frames(1);
    EXPECT_EQ(log, (Lines{"B enter A", "A enter B"})); // B's collider is the older of the pair

    log.clear();
    own->setEnabled(false);
    EXPECT_EQ(log, (Lines{"B exit A", "A exit B"})); // told at once, when it was disabled
    frames(2);
    EXPECT_EQ(log.size(), 2u);
}

// Each way a collider stops taking part ends its overlap: both sides hear one exit at once
// (the leaving side only while it is not being destroyed), and nothing after it.
struct LeaveCase {
    const char* name;
    std::function<void(SceneObject* body, SceneObject* holder)> leave;
    bool bodyHearsExit;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class PhysicsLeaveTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PhysicsLeaveTest, EndsTheOverlapWithOneExit) {
    SceneObject* holder = scene().createObject("Holder");
    SceneObject* gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* body = sphere("Body", {0, 0, 0}, 0.5f, false, 0, holder);
    record(gate);
    record(body);
    frames(2);
    log.clear();

    GetParam().leave(body, holder);
    frames(3);
    Lines expected{"Gate exit Body"};
    if (GetParam().bodyHearsExit) expected.push_back("Body exit Gate");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(world->contactCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsLeaveTest,
    ::testing::Values(
        LeaveCase{"DisableCollider", [](SceneObject* b, SceneObject*) { b->getComponent<Collider>()->setEnabled(false); },
                  true},
        LeaveCase{"DeactivateObject", [](SceneObject* b, SceneObject*) { b->setActive(false); }, true},
        LeaveCase{"DeactivateParent", [](SceneObject*, SceneObject* h) { h->setActive(false); }, true},
        LeaveCase{"DestroyObject", [](SceneObject* b, SceneObject*) { b->scene().destroy(b); }, false},
        LeaveCase{"DestroyParent", [](SceneObject*, SceneObject* h) { h->scene().destroy(h); }, false},
        LeaveCase{"DestroyCollider",
                  [](SceneObject* b, SceneObject*) { b->scene().destroy(b->getComponent<Collider>()); }, true},
        LeaveCase{"DestroyImmediate", [](SceneObject* b, SceneObject*) { b->scene().destroyImmediate(b); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ComingBackEntersAgain) {
    SceneObject* gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* body = sphere("Body", {0, 0, 0}, 0.5f, false);
    record(gate);
    frames(1);
    body->setActive(false);
    frames(1);
    body->setActive(true);
    frames(1);
    EXPECT_EQ(log, (Lines{"Gate enter Body", "Gate exit Body", "Gate enter Body"}));
}

TEST_F(PhysicsTest, TwoBodiesEnteringOneGateArriveInCreationOrder) {
    // B is made before A, and both before the gates: creation order decides, not names or places.
    SceneObject* b = sphere("B", {0, 0, -5}, 0.5f, false, 2);
    SceneObject* a = sphere("A", {0.2f, 0, -5}, 0.5f, false, 2);
    SceneObject* gate = box("Gate", {0, 0, 0}, {4, 2, 2}, true, 0);
    SceneObject* other = box("Other", {0, 0, 0}, {4, 2, 2}, true, 1);
    world->layers().setMeet(0, 1, false); // the two gates overlap but do not meet
    // A one-shot gate, as the game's gates are: the first body fires it.
    std::string firedBy;
    record(gate)->hook = [&](const char* what, Collider& o) {
        if (firedBy.empty() && std::string(what) == "enter") firedBy = o.object().name();
    };
    record(other);
    frames(1);
    a->transform().setPosition({0.2f, 0, 0});
    b->transform().setPosition({0, 0, 0});
    frames(1);
    EXPECT_EQ(firedBy, "B");
    EXPECT_EQ(log, (Lines{"Gate enter B", "Other enter B", "Gate enter A", "Other enter A"}));
}

TEST_F(PhysicsTest, ColliderDestroyedOrDisabledInACallbackIsNotReportedAgain) {
    SceneObject* gate = box("Gate", {0, 0, 0}, {4, 2, 2}, true);
    SceneObject* first = sphere("First", {0, 0, 0}, 0.5f, false);
    SceneObject* second = sphere("Second", {0.5f, 0, 0}, 0.5f, false);
    SceneObject* third = sphere("Third", {-0.5f, 0, 0}, 0.5f, false);
    SceneObject* later = box("Later", {0, 0, 0}, {4, 2, 2}, true);
    record(gate)->hook = [&](const char* what, Collider& o) {
        if (std::string(what) != "enter" || &o.object() != first) return;
        scene().destroy(second);                              // pending until the frame ends
        third->getComponent<Collider>()->setEnabled(false);   // at once
        scene().destroy(first);                               // the body being reported
    };
    record(first);
    record(second);
    record(third);
    record(later);
    frames(3);
    // Gate heard First enter; First's own behaviour (being destroyed) heard nothing more, nor did
    // the destroyed or disabled bodies; Later heard only what still existed; the gate was told
    // that First left when it was destroyed at the end of the frame.
    EXPECT_EQ(heardBy("Gate"), (Lines{"Gate enter First", "Gate enter Later", "Gate exit First", "Gate stay Later",
                                      "Gate stay Later"}));
    EXPECT_TRUE(heardBy("First").empty());
    EXPECT_TRUE(heardBy("Second").empty());
    EXPECT_TRUE(heardBy("Third").empty());
    EXPECT_EQ(heardBy("Later").front(), "Later enter Gate");
    EXPECT_EQ(heardBy("Later").size(), 3u);
}

TEST_F(PhysicsTest, DisabledBehavioursStillHearTriggersAndAThrowingOneDoesNotStopOthers) {
    SceneObject* gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
    sphere("Body", {0, 0, 0}, 0.5f, false);
    Recorder* thrower = record(gate);
    thrower->hook = [](const char*, Collider&) { throw std::runtime_error("boom"); };
    Recorder* quiet = record(gate);
    quiet->setEnabled(false);
    frames(1);
    EXPECT_EQ(log, (Lines{"Gate enter Body", "Gate enter Body"}));
    EXPECT_TRUE(logged(log::Level::Error, "exception in onTriggerEnter"));
    EXPECT_TRUE(logged(log::Level::Error, "boom"));
}

TEST_F(PhysicsTest, CollidersFromATemplate) {
    std::shared_ptr<const ObjectTemplate> tpl = templates().parse(R"({
        "name": "Track",
        "children": [
            { "name": "Gate", "components": [
                { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [4, 2, 1], "center": [0, 1, 0] } } ] },
            { "name": "Fighter", "position": [0, 0.5, 3], "components": [
                { "type": "CapsuleCollider", "fields": { "radius": 0.3, "height": 1.5, "direction": "Z" } },
                { "type": "Rigidbody", "fields": { "velocity": [0, 0, -6] } } ] }
        ] })",
                                                                      "Track");
    SceneObject* track = instantiate(*tpl);
    record(track->find("Gate"));
    // The capsule reaches 0.75 ahead of its centre, the box 0.5 behind the gate: they meet once the
    // fighter has come within 1.25, after (3 - 1.25) / 0.1 = 17.5 steps of 0.1.
    frames(17);
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log, (Lines{"Gate enter Fighter"}));
}

} // namespace
} // namespace bt::test

namespace bt::test {
namespace {

TEST_F(PhysicsTest, ExitGoesOnlyToSidesThatHeardTheEnter) {
    // The gate (older) hears the enter first and at once disables the body's collider: the body
    // never heard the enter, so it hears no exit either; the gate is told right after.
    SceneObject* gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* body = sphere("Body", {0, 0, 0}, 0.5f, false);
    record(gate)->hook = [&](const char* what, Collider&) {
        if (std::string(what) == "enter") body->getComponent<Collider>()->setEnabled(false);
    };
    record(body);
    frames(2);
    EXPECT_EQ(log, (Lines{"Gate enter Body", "Gate exit Body"}));
}

TEST_F(PhysicsTest, ListenersAddedOrReplacedLaterHearFromTheNextStep) {
    // The overlap begins while nobody listens; behaviours that come later hear its stays and its
    // exit. One that destroys itself and adds a successor while it is told (so the object has as
    // many components as before once the frame ends) hears no more; the successor does.
    SceneObject* gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* body = sphere("Body", {0, 0, 0}, 0.5f, false);
    frames(2);
    Recorder* first = record(gate);
    std::vector<std::string> second;
    first->hook = [&](const char*, Collider&) {
        scene().destroy(first);
        gate->addComponent<Recorder>()->log = &second;
    };
    frames(3);
    EXPECT_EQ(log, (Lines{"Gate stay Body"}));
    EXPECT_EQ(second, (Lines{"Gate stay Body", "Gate stay Body"}));

    body->transform().setPosition({0, 0, 5});
    frames(1);
    EXPECT_EQ(second.back(), "Gate exit Body");
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(PhysicsTest, AListenerDestroyedOnItsOwnBetweenStepsHearsNoMore) {
    // A body stays in a gate with two listeners; between two frames one of them is asked to go,
    // its object staying (alone, or in the same frame as another object, or as an object
    // elsewhere that goes the frame before). From then on only the other one hears the body.
    const struct {
        const char* name;
        bool otherGoesWithIt, otherGoesBefore;
    } cases[] = {{"alone", false, false}, {"with another object", true, false}, {"after another object", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        SceneObject* gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
        SceneObject* body = sphere("Body", {0, 0, 0}, 0.5f, false);
        SceneObject* elsewhere = box("Elsewhere", {0, 0, 50}, {2, 2, 2}, true);
        Recorder* going = record(gate);
        std::vector<std::string> staying;
        gate->addComponent<Recorder>()->log = &staying;
        frames(2);
        ASSERT_EQ(staying, (Lines{"Gate enter Body", "Gate stay Body"}));
        ASSERT_EQ(log, staying);
        if (c.otherGoesBefore) {
            scene().destroy(elsewhere);
            frames(1);
            ASSERT_EQ(log.size(), 3u);
        }
        scene().destroy(going);
        if (c.otherGoesWithIt) scene().destroy(elsewhere);
        const std::size_t heard = log.size();
        frames(2);
        EXPECT_EQ(log.size(), heard);
        EXPECT_EQ(staying.back(), "Gate stay Body");
        EXPECT_EQ(staying.size(), heard + 2);
        for (SceneObject* o : {gate, body}) scene().destroy(o);
        if (!c.otherGoesWithIt && !c.otherGoesBefore) scene().destroy(elsewhere);
        frames(1);
    }
}

TEST_F(PhysicsTest, AColliderEnabledAgainKeepsItsPlaceInTheOrder) {
    // Enough colliders leave that the world compacts its lists; the old one that comes back
    // still goes before a newer one.
    std::vector<SceneObject*> old;
    for (int i = 0; i < 40; ++i) old.push_back(sphere("Old" + std::to_string(i), {0, 0, -50}, 0.5f, false));
    SceneObject* gate = box("Gate", {0, 0, 0}, {4, 2, 2}, true);
    SceneObject* young = sphere("Young", {0, 0, -50}, 0.5f, false);
    record(gate);
    for (SceneObject* o : old) o->setActive(false);
    frames(2);
    young->transform().setPosition({0.5f, 0, 0});
    old[5]->transform().setPosition({-0.5f, 0, 0});
    old[5]->setActive(true);
    frames(1);
    EXPECT_EQ(log, (Lines{"Gate enter Old5", "Gate enter Young"}));
    EXPECT_EQ(world->colliderCount(), 3u);
}

TEST_F(PhysicsTest, ABodyWhoseColliderIsDestroyedHearsTheExitAlone) {
    // Nobody else listens: the body's own behaviour still hears that its collider's overlap ended.
    box("Gate", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* body = sphere("Body", {0, 0, 0}, 0.5f, false);
    record(body);
    frames(1);
    scene().destroy(body->getComponent<Collider>());
    frames(1);
    EXPECT_EQ(log, (Lines{"Body enter Gate", "Body exit Gate"}));
}

} // namespace
} // namespace bt::test
