#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/navigation/NavFixture.h"

namespace bt::test {
namespace {

class NavAgentTest : public NavFixture {};

float horizontalDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// A wall across most of a 6 m track at z = 10 leaves a gap at x > 1. With carving, the agent's
// path goes through the gap; without, it walks straight through the wall's footprint. The two
// cases run side by side on tracks 20 m apart.
TEST_F(NavAgentTest, ReachesDestinationAroundACarvedWall) {
    struct Case {
        bool carving;
        NavAgent* agent = nullptr;
        bool enteredWall = false;
        float widest = -10;
    } cases[] = {{true}, {false}};
    for (int i = 0; i < 2; ++i) {
        const float x = 20.0f * static_cast<float>(i);
        floor(6, 30, 0, x);
        carvingBox({x - 1, 0, 10}, {4, 1, 0.5f})->setCarving(cases[i].carving);
    }
    settleCarving();
    for (int i = 0; i < 2; ++i) {
        const float x = 20.0f * static_cast<float>(i);
        cases[i].agent = agent({x, 0, 2});
        ASSERT_TRUE(cases[i].agent->setDestination({x, 0, 20}));
    }
    const int ran = runUntil(
        [&] {
            bool arrived = true;
            for (int i = 0; i < 2; ++i) {
                Case& c = cases[i];
                const Vec3 p = at(c.agent) - Vec3(20.0f * static_cast<float>(i), 0, 0);
                c.enteredWall = c.enteredWall || (p.x < 1.0f && std::fabs(p.z - 10) < 0.25f);
                c.widest = std::max(c.widest, p.x);
                arrived = arrived && horizontalDistance(p, {0, 0, 20}) < 0.1f;
            }
            return arrived;
        },
        900);
    EXPECT_LT(ran, 900) << "never arrived";
    EXPECT_FALSE(cases[0].enteredWall);
    EXPECT_GT(cases[0].widest, 1.25f) << "the cut is the wall grown by the agent radius";
    EXPECT_LT(cases[0].agent->remainingDistance(), 0.1f);
    EXPECT_TRUE(cases[1].enteredWall) << "a wall that does not carve is not on the mesh";
}

TEST_F(NavAgentTest, RelativeMoveSlidesAlongTheEdgeInsteadOfLeavingTheMesh) {
    floor(6, 30); // x from -3 to 3, z from 0 to 30; the mesh keeps the agent radius off the edges
    const float edge = 3 - NavSettings{}.agentRadius;
    struct Case {
        Vec3 offset;
        Vec3 expected;
    } cases[] = {
        {{1, 0, 1}, {1, 0, 6}},           // inside: the whole offset
        {{10, 0, 0}, {edge, 0, 5}},       // straight at the side: stops at the edge
        {{10, 0, 2}, {edge, 0, 7}},       // slanting: slides along the edge
        {{-20, 0, 0}, {-edge, 0, 5}},     // the other side
        {{0, 0, 40}, {0, 0, 30 - NavSettings{}.agentRadius}}, // past the end of the track
        {{0, 5, 0}, {0, 0, 5}},           // up: stays on the floor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << ", " << c.offset.y << ", " << c.offset.z);
        NavAgent* a = agent({0, 0, 5});
        frames(1);
        ASSERT_TRUE(a->isOnNavMesh());
        ASSERT_TRUE(a->move(c.offset));
        EXPECT_NEAR(at(a).x, c.expected.x, 0.16f);
        EXPECT_NEAR(at(a).y, c.expected.y, 0.05f);
        EXPECT_NEAR(at(a).z, c.expected.z, 0.16f);
        frames(1); // the crowd's own step keeps it there too
        EXPECT_LE(std::fabs(at(a).x), edge + 0.05f);
        scene().destroy(&a->object());
        frames(1);
    }
}

// A parked agent (idle, with parkWhenIdle) is still kept on the mesh when code moves it, but sits
// out the crowd: an agent walking through its place is not turned aside and does not push it.
TEST_F(NavAgentTest, IdleAgentsThatParkStayOnTheMeshAndOutOfTheCrowdsWay) {
    floor(6, 30);
    const float edge = 3 - NavSettings{}.agentRadius;
    struct Case {
        bool park;
        bool pushed; // the standing agent moved when the walker came through
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.park ? "parking" : "not parking");
        NavAgent* standing = agent({0, 0, 10});
        standing->setParkWhenIdle(c.park);
        NavAgent* walker = agent({0, 0, 4});
        frames(1);
        walker->setDestination({0, 0, 16});
        frames(240);
        EXPECT_GT(at(walker).z, 12.0f); // it got past
        const float drift = glm::length(at(standing) - Vec3(0, 0, 10));
        EXPECT_EQ(drift > 0.05f, c.pushed) << drift;
        // Moved by code towards the side, it stops at the mesh's edge either way.
        standing->object().transform().setPosition(at(standing) + Vec3(2.9f, 0, 0));
        frames(2);
        EXPECT_LE(at(standing).x, edge + 0.05f);
        scene().destroy(&standing->object());
        scene().destroy(&walker->object());
        frames(1);
    }
}

TEST_F(NavAgentTest, WalksAtItsSpeed) {
    floor(6, 200);
    for (float speed : {1.0f, 3.0f, 6.0f}) {
        SCOPED_TRACE(speed);
        NavAgent* a = agent({0, 0, 2}, speed);
        a->setAcceleration(100);
        a->setDestination({0, 0, 190});
        frames(30); // up to speed
        float fastest = 0;
        const float startZ = at(a).z;
        for (int i = 0; i < 60; ++i) {
            const Vec3 before = at(a);
            frames(1);
            fastest = std::max(fastest, glm::distance(before, at(a)) * 60.0f);
        }
        EXPECT_NEAR(at(a).z - startZ, speed, speed * 0.02f); // one second of walking
        EXPECT_LE(fastest, speed * 1.01f);
        EXPECT_NEAR(glm::length(a->velocity()), speed, speed * 0.02f);
        scene().destroy(&a->object());
        frames(1);
    }
}

TEST_F(NavAgentTest, SpeedChangesTakeEffectWhileWalking) {
    floor(6, 200);
    NavAgent* a = agent({0, 0, 2}, 2);
    a->setAcceleration(100);
    a->setDestination({0, 0, 190});
    frames(30);
    a->setSpeed(5);
    frames(30);
    const float z = at(a).z;
    frames(60);
    EXPECT_NEAR(at(a).z - z, 5, 0.1f);
}

TEST_F(NavAgentTest, StopHoldsTheAgentAndResumeWalksOnToTheDestination) {
    floor(6, 60);
    NavAgent* a = agent({0, 0, 2}, 3);
    a->setDestination({0, 0, 40});
    frames(60);
    const float walked = at(a).z;
    ASSERT_GT(walked, 3.5f);

    a->setStopped(true);
    frames(30); // slows at its acceleration (8 m/s²: under half a second from 3 m/s)
    const Vec3 held = at(a);
    frames(60);
    EXPECT_LT(glm::distance(at(a), held), 0.01f);
    EXPECT_LT(glm::length(a->velocity()), 0.01f);
    EXPECT_TRUE(a->isStopped());
    EXPECT_TRUE(approxEqual(a->destination(), Vec3(0, 0, 40), 0.01f)) << "the destination is kept";

    a->setStopped(false);
    const int ran = runUntil([&] { return horizontalDistance(at(a), {0, 0, 40}) < 0.1f; }, 900);
    EXPECT_LT(ran, 900);
}

TEST_F(NavAgentTest, StoppedAgentGivenADestinationWaitsForResume) {
    floor(6, 60);
    NavAgent* a = agent({0, 0, 2}, 3);
    frames(1);
    a->stop();
    EXPECT_TRUE(a->setDestination({0, 0, 20}));
    frames(60);
    EXPECT_LT(horizontalDistance(at(a), {0, 0, 2}), 0.01f);
    a->resume();
    EXPECT_LT(runUntil([&] { return horizontalDistance(at(a), {0, 0, 20}) < 0.1f; }, 900), 900);
}

TEST_F(NavAgentTest, StoppingDistanceEndsTheWalkShortOfTheDestination) {
    floor(6, 60);
    NavAgent* a = agent({0, 0, 2}, 3);
    a->setStoppingDistance(2);
    a->setDestination({0, 0, 20});
    frames(600);
    EXPECT_NEAR(at(a).z, 18, 0.35f);
    EXPECT_LT(glm::length(a->velocity()), 0.01f);
}

TEST_F(NavAgentTest, DestroyedComponentLeavesTheCrowdAndTheObjectFree) {
    floor(6, 30);
    NavAgent* gone = agent({0, 0, 2});
    NavAgent* kept = agent({1, 0, 2});
    kept->setDestination({1, 0, 20});
    frames(1);
    ASSERT_EQ(world->stats().agentsOnMesh, 2);
    SceneObject& object = gone->object();
    Ref<NavAgent> handle(gone);
    scene().destroy(gone);
    EXPECT_TRUE(handle) << "still there until the frame ends";
    frames(1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(object.getComponent<NavAgent>(), nullptr);
    EXPECT_EQ(world->stats().agentsOnMesh, 1);
    // Nothing holds the object to the mesh any more.
    object.transform().setPosition({10, 0, 2});
    frames(2);
    EXPECT_EQ(object.transform().position(), Vec3(10, 0, 2));
    EXPECT_LT(runUntil([&] { return horizontalDistance(at(kept), {1, 0, 20}) < 0.1f; }, 900), 900);
    // A destroyed object takes its agent along.
    scene().destroy(&kept->object());
    frames(1);
    EXPECT_EQ(world->stats().agentsOnMesh, 0);
}

TEST_F(NavAgentTest, DisabledAgentLeavesTheCrowdAndRejoinsWhereItsObjectIs) {
    floor(6, 30);
    NavAgent* a = agent({0, 0, 2});
    frames(1);
    a->setEnabled(false);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(world->stats().agentsOnMesh, 0);
    a->transform().setPosition({2, 0, 12});
    frames(1);
    EXPECT_EQ(at(a), Vec3(2, 0, 12)) << "a disabled agent does not hold its object";
    a->setEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh()) << "joins at once on a built mesh";
    EXPECT_TRUE(a->setDestination({0, 0, 20}));
    EXPECT_LT(runUntil([&] { return horizontalDistance(at(a), {0, 0, 20}) < 0.1f; }, 900), 900);
}

TEST_F(NavAgentTest, TransformMovedByCodeTakesItsAgentAlong) {
    floor(6, 100);
    NavAgent* a = agent({0, 0, 2});
    frames(1);
    // A march: a fixed step forward every frame, as the crowd code moves its fighters.
    for (int i = 0; i < 120; ++i) {
        a->transform().translate({0, 0, 0.1f}, Space::World);
        frames(1);
    }
    EXPECT_NEAR(at(a).z, 14, 0.01f);
    EXPECT_NEAR(at(a).x, 0, 0.01f);
    // A sideways push past the edge: the agent stays on the mesh and the object with it.
    for (int i = 0; i < 40; ++i) {
        a->transform().translate({0.25f, 0, 0}, Space::World);
        frames(1);
    }
    EXPECT_NEAR(at(a).x, 3 - NavSettings{}.agentRadius, 0.16f);
    // The agent walks from where the code left it.
    a->setDestination({0, 0, 30});
    EXPECT_LT(runUntil([&] { return horizontalDistance(at(a), {0, 0, 30}) < 0.1f; }, 900), 900);
}

// The surface walk that follows a move made by code can end far from a target that is on the
// mesh: behind a carved block, or (seen in play, on a line between two rebuilt tiles) on a wall
// metres aside. The agent then goes where the code put it, as the object did.
TEST_F(NavAgentTest, AMoveByCodeOntoTheMeshLandsThereEvenWhereTheSurfaceWalkStopsShort) {
    floor(6, 40);
    carvingBox({0, 0, 10}, {8, 1, 0.4f}); // a wall right across the floor
    settleCarving();
    ASSERT_FALSE(walkable({0, 0, 10}));
    NavAgent* a = agent({1, 0, 8.6f});
    frames(2);
    a->transform().setPosition({1, 0, 11.2f}); // 2.6 m on, past the wall: less than a warp
    frames(1);
    EXPECT_NEAR(at(a).z, 11.2f, 0.01f);
    EXPECT_NEAR(at(a).x, 1, 0.01f);
    // A push past the floor's edge still ends on the mesh, at the edge.
    a->transform().setPosition({4, 0, 11.2f});
    frames(1);
    EXPECT_NEAR(at(a).x, 3 - NavSettings{}.agentRadius, 0.16f);
}

TEST_F(NavAgentTest, ParentMovedByCodeTakesItsAgentsAlong) {
    floor(6, 100);
    SceneObject* group = scene().createObject("Group");
    std::vector<NavAgent*> members;
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = scene().createObject("Member", group);
        o->transform().setLocalPosition({static_cast<float>(i) - 1, 0, 2});
        members.push_back(o->addComponent<NavAgent>());
    }
    frames(1);
    for (int i = 0; i < 60; ++i) {
        group->transform().translate({0, 0, 0.1f}, Space::World);
        frames(1);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(at(members[i]).z, 8, 0.02f);
        EXPECT_NEAR(at(members[i]).x, static_cast<float>(i) - 1, 0.02f);
    }
}

TEST_F(NavAgentTest, LongJumpsByCodeWarpTheAgent) {
    floor(6, 100);
    NavAgent* a = agent({0, 0, 2});
    frames(1);
    a->transform().setPosition({1, 0, 70}); // far beyond one frame's slide
    frames(1);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_NEAR(horizontalDistance(at(a), {1, 0, 70}), 0, 0.01f);
    EXPECT_TRUE(a->warp({-1, 0, 40}));
    EXPECT_NEAR(horizontalDistance(at(a), {-1, 0, 40}), 0, 0.01f);
    EXPECT_FALSE(a->warp({30, 0, 40})) << "nowhere near the mesh";
    EXPECT_FALSE(a->isOnNavMesh());
}

TEST_F(NavAgentTest, AgentOffTheMeshSnapsNearbyOrWaitsWithAWarning) {
    floor(6, 30); // the walkable edge is at x = 2.7
    struct Case {
        float x;
        bool snaps;
    } cases[] = {{3.2f, true}, {3.5f, true}, {4.0f, false}, {12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        log::clearCaptured();
        NavAgent* a = agent({c.x, 0, 10});
        frames(1);
        EXPECT_EQ(a->isOnNavMesh(), c.snaps);
        EXPECT_EQ(logged(log::Level::Warning, "NavAgent on Agent: no navigation mesh within 1 m"), !c.snaps);
        if (c.snaps) EXPECT_NEAR(at(a).x, 2.7f, 0.16f);
        else EXPECT_EQ(at(a), Vec3(c.x, 0, 10)) << "left where it was";
        EXPECT_FALSE(a->move({-1, 0, 0}) && !c.snaps);
        frames(30);
        // The warning comes once, not every frame.
        std::size_t warnings = 0;
        for (const auto& e : log::captured()) warnings += e.message.find("NavAgent on Agent") != std::string::npos;
        EXPECT_EQ(warnings, c.snaps ? 0u : 1u);
        // Moved onto the mesh by code, it joins the crowd.
        a->transform().setPosition({0, 0, 10});
        frames(1);
        EXPECT_TRUE(a->isOnNavMesh());
        scene().destroy(&a->object());
        frames(1);
    }
}

TEST_F(NavAgentTest, DestinationIsKeptUntilTheAgentJoins) {
    NavAgent* a = agent({0, 0, 2});
    EXPECT_FALSE(a->setDestination({0, 0, 20})) << "no mesh yet";
    EXPECT_TRUE(a->hasDestination());
    frames(1);
    EXPECT_TRUE(logged(log::Level::Warning, "no navigation mesh (no active NavSurface); 1 agents"));
    floor(6, 30);
    EXPECT_LT(runUntil([&] { return horizontalDistance(at(a), {0, 0, 20}) < 0.1f; }, 900), 900);
}

TEST_F(NavAgentTest, DestinationOffTheMeshSnapsOrIsRefused) {
    floor(6, 30);
    NavAgent* a = agent({0, 0, 2});
    frames(1);
    EXPECT_TRUE(a->setDestination({5, 0, 20})) << "2.3 m beside the mesh";
    EXPECT_NEAR(a->destination().x, 2.7f, 0.16f);
    EXPECT_FALSE(a->setDestination({50, 0, 20}));
    frames(60);
    EXPECT_LT(horizontalDistance(at(a), {0, 0, 2}), 0.3f) << "a refused destination does not leave it walking";
}

TEST_F(NavAgentTest, FacesWhereItWalks) {
    floor(20, 30);
    NavAgent* a = agent({-5, 0, 5});
    a->setDestination({5, 0, 5}); // along +x
    frames(60);
    const Vec3 f = a->transform().forward();
    EXPECT_NEAR(f.x, 1, 0.01f);
    NavAgent* still = agent({0, 0, 20});
    still->setUpdateRotation(false);
    still->setDestination({0, 0, 5}); // along -z, facing kept
    frames(60);
    EXPECT_NEAR(still->transform().forward().z, 1, 1e-4f);
}

TEST_F(NavAgentTest, BaseOffsetHoldsTheObjectAboveTheMesh) {
    floor(6, 30);
    NavAgent* a = agent({0, 0.138f, 2});
    a->setBaseOffset(0.138f);
    a->setDestination({0, 0, 10});
    frames(120);
    EXPECT_NEAR(at(a).y, 0.138f, 0.01f);
}

class NavCrowdGrowth : public NavFixture {
    NavSettings settings() const override {
        NavSettings s;
        s.agentCapacity = 4;
        return s;
    }
};

// Far more agents than the first crowd holds: every one joins, and those that were walking
// before the crowd grew keep their destinations.
TEST_F(NavCrowdGrowth, CrowdGrowsPastItsFirstCapacity) {
    floor(20, 60);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 3; ++i) {
        agents.push_back(agent({static_cast<float>(i) * 2 - 2, 0, 2}));
        agents.back()->setDestination({static_cast<float>(i) * 2 - 2, 0, 50});
    }
    frames(10);
    for (int i = 0; i < 60; ++i) agents.push_back(agent({static_cast<float>(i % 12) * 1.5f - 8.5f, 0, 10 + (i / 12) * 1.5f}));
    frames(1);
    EXPECT_EQ(world->stats().agentsOnMesh, 63);
    EXPECT_GE(world->stats().crowdCapacity, 63);
    for (NavAgent* a : agents) EXPECT_TRUE(a->isOnNavMesh());
    const int ran = runUntil(
        [&] {
            for (int i = 0; i < 3; ++i)
                if (agents[static_cast<std::size_t>(i)]->remainingDistance() > 0.3f) return false;
            return true;
        },
        1800);
    EXPECT_LT(ran, 1800);
    // Removing one from the middle after growth leaves the others' slots right.
    scene().destroy(&agents[1]->object());
    frames(1);
    EXPECT_EQ(world->stats().agentsOnMesh, 62);
    EXPECT_TRUE(agents[2]->setDestination({0, 0, 5}));
    EXPECT_LT(runUntil([&] { return agents[2]->remainingDistance() < 0.3f; }, 1800), 1800);
}

// An agent that joins during the navigation step (moved onto the mesh by code) can grow the
// crowd while others are sitting the step out: they still sit it out in the bigger crowd. The
// newcomer lands on one of them; a parked one is not pushed, one that does not park is.
TEST_F(NavCrowdGrowth, ParkedAgentsSitOutTheStepInWhichTheCrowdGrows) {
    floor(20, 40);
    frames(1);
    struct Case {
        bool park;
        bool pushed;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.park ? "parking" : "not parking");
        const int capacity = world->stats().crowdCapacity;
        std::vector<NavAgent*> standing;
        for (int i = 0; i < capacity; ++i) { // as many as the crowd holds
            standing.push_back(agent({static_cast<float>(i % 8) * 2.2f - 8, 0, 10 + static_cast<float>(i / 8) * 3}));
            standing.back()->setParkWhenIdle(c.park);
        }
        NavAgent* newcomer = agent({40, 0, 10});
        frames(2);
        ASSERT_FALSE(newcomer->isOnNavMesh());
        ASSERT_EQ(world->stats().crowdCapacity, capacity);
        const Vec3 before = at(standing[0]);
        newcomer->transform().setPosition(before + Vec3(0.1f, 0, 0));
        frames(1);
        EXPECT_GT(world->stats().crowdCapacity, capacity) << "the crowd grew in that step";
        EXPECT_TRUE(newcomer->isOnNavMesh());
        EXPECT_EQ(glm::length(at(standing[0]) - before) > 1e-4f, c.pushed);
        for (NavAgent* a : standing) {
            EXPECT_TRUE(a->isOnNavMesh());
            if (c.park) {
                EXPECT_EQ(a->velocity(), Vec3(0));
            }
        }
        // Given somewhere to go, a parked agent walks with the crowd again.
        ASSERT_TRUE(standing[1]->setDestination(at(standing[1]) + Vec3(0, 0, 10)));
        frames(60);
        EXPECT_GT(at(standing[1]).z, at(standing[0]).z + 2);
        for (NavAgent* a : standing) scene().destroy(&a->object());
        scene().destroy(&newcomer->object());
        frames(1);
    }
}

} // namespace
} // namespace bt::test
