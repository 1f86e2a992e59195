/*
 * Checks how the navigation mesh comes out of the surfaces in the scene: their shape and
 * transform, what triggers a rebuild, which surfaces count, and what is reported when no mesh can
 * be made. A test changes objects or settings, runs a frame so that the world picks the change up,
 * and then asks the world for points or the agents whether they are on the mesh. The last two
 * tests take their objects from templates instead of making them in code.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "tests/engine/navigation/NavFixture.h"

namespace bt::test {
namespace {

class NavMeshTest : public NavFixture {};

TEST_F(NavMeshTest, SurfacesInTheirObjectsSpace) {
    struct Case {
        const char* what;
        NavSurfaceShape shape;
        Vec3 position, euler, size, scale;
        Vec3 onIt;        // walkable, at this height
        Vec3 offIt;       // not walkable
    } cases[] = {
        {"plane", NavSurfaceShape::Plane, {0, 0, 0}, {0, 0, 0}, {4, 0, 30}, {1, 1, 1}, {0, 0, 12}, {10, 0, 0}},
        {"turned plane", NavSurfaceShape::Plane, {0, 0, 0}, {0, 90, 0}, {4, 0, 30}, {1, 1, 1}, {12, 0, 0}, {0, 0, 12}},
        {"scaled plane", NavSurfaceShape::Plane, {0, 0, 0}, {0, 0, 0}, {4, 0, 10}, {1, 1, 3}, {0, 0, 13}, {0, 0, 17}},
        {"raised plane", NavSurfaceShape::Plane, {0, 2.5f, 0}, {0, 0, 0}, {4, 0, 10}, {1, 1, 1}, {0, 2.5f, 0}, {6, 2.5f, 0}},
        {"box top", NavSurfaceShape::Box, {0, 0.5f, 0}, {0, 0, 0}, {4, 1, 10}, {1, 1, 1}, {0, 1, 2}, {0, 1, 7}},
    };
    // Each pair of points tells the right transform from a wrong one. The scaled plane is 10 long
    // times 3, so it reaches z = 15: 13 is on it and 17 is not. The turned plane has its 30 m
    // along x, so x = 12 is on it and z = 12 is off. The box stands at 0.5 with a height of 1,
    // which puts its top at 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = scene().createObject("Surface");
        o->transform().setPosition(c.position);
        o->transform().setEulerAngles(c.euler);
        o->transform().setLocalScale(c.scale);
        auto* s = o->addComponent<NavSurface>();
        s->setShape(c.shape);
        s->setSize(c.size);
        frames(1);
        const auto p = world->nearestPoint(c.onIt, 0.05f);
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->y, c.onIt.y, 0.05f);
        EXPECT_FALSE(walkable(c.offIt, 0.5f));
        // The next case needs an empty scene: the first plane covers (0, 0, 12), which is the off
        // point of the turned one.
        scene().destroy(o);
        frames(1);
    }
}

TEST_F(NavMeshTest, MeshFollowsItsSurfacesAndAgentsFollowTheMesh) {
    NavSurface* s = floor(6, 30);
    NavAgent* a = agent({0, 0, 10});
    frames(1);
    ASSERT_TRUE(a->isOnNavMesh());
    const int builds = world->stats().builds;

    // The floor's object stays at z = 15 and the size grows both ways from there, so the floor now
    // spans z from -15 to 45, which takes in the point at 40.
    s->setSize({6, 0, 60}); // longer
    frames(1);
    EXPECT_EQ(world->stats().builds, builds + 1);
    EXPECT_TRUE(walkable({0, 0, 40}));
    EXPECT_TRUE(a->isOnNavMesh()) << "re-placed on the new mesh";

    // The floor now spans x from 17 to 23, while the agent is still near x = 0, far from any mesh.
    s->object().transform().setPosition({20, 0, 30}); // moved away from under the agent
    frames(1);
    EXPECT_TRUE(walkable({20, 0, 10}));
    EXPECT_FALSE(walkable({0, 0, 10}, 1));
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_TRUE(logged(log::Level::Warning, "NavAgent on Agent: no navigation mesh within"));

    // Nothing is called on the agent here or after the surface is switched back on: it has to find
    // its own way onto the new mesh.
    s->object().transform().setPosition({0, 0, 30});
    frames(1);
    EXPECT_TRUE(a->isOnNavMesh());

    s->setEnabled(false); // no surface, no mesh
    frames(1);
    EXPECT_FALSE(world->hasMesh());
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_TRUE(logged(log::Level::Warning, "there is no navigation mesh"));
    s->setEnabled(true);
    frames(1);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->setDestination({0, 0, 40}));
}

TEST_F(NavMeshTest, BuildFromARootKeepsToItsSurfaces) {
    SceneObject* levelA = scene().createObject("LevelA");
    SceneObject* levelB = scene().createObject("LevelB");
    floor(6, 30, 0, 0, levelA);
    floor(6, 30, 0, 20, levelB);
    // An explicit build gives its mesh at once, so the points are asked for without running a
    // frame.
    ASSERT_TRUE(world->build(*levelA));
    EXPECT_TRUE(walkable({0, 0, 10}));
    EXPECT_FALSE(walkable({20, 0, 10}, 1));
    const int builds = world->stats().builds;

    floor(6, 30, 0, 40, levelB); // outside the root: no rebuild
    frames(1);
    EXPECT_EQ(world->stats().builds, builds);
    EXPECT_FALSE(walkable({40, 0, 10}, 1));

    // The floor under this root goes with it, so its strip around x = 0 must be gone while both
    // floors of the other level appear.
    scene().destroy(levelA); // the root gone, every surface counts again
    frames(2);
    EXPECT_TRUE(walkable({20, 0, 10}));
    EXPECT_TRUE(walkable({40, 0, 10}));
    EXPECT_FALSE(walkable({0, 0, 10}, 1));
}

TEST_F(NavMeshTest, SettingsThatLeaveNoMeshAreReported) {
    struct Case {
        float agentRadius;
        int tileSize;
        log::Level level;
        const char* message;
    } cases[] = {
        {6, 192, log::Level::Error, "navigation: the mesh was not built: a tile of 192 cells plus its border of 43"},
        {3.5f, 48, log::Level::Warning, "navigation: the surfaces leave nothing to walk on once agentRadius"},
    };
    floor(6, 30);
    // The second radius is too large for the floor: 3.5 off each side of a width of 6 leaves
    // nothing. The first is refused earlier, as an error about the tile and its border.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The captured log is emptied so that only this case's messages can match.
        log::clearCaptured();
        NavSettings s;
        s.agentRadius = c.agentRadius;
        s.tileSize = c.tileSize;
        world->setSettings(s);
        frames(1);
        EXPECT_FALSE(world->hasMesh());
        EXPECT_TRUE(logged(c.level, c.message));
    }
}

TEST_F(NavMeshTest, LevelTemplateBuildsAndItsFightersWalk) {
    SceneObject* level = instantiate("navigation/Track");
    ASSERT_NE(level, nullptr);
    NavAgent* near = level->find("Near")->getComponent<NavAgent>();
    NavAgent* far = level->find("Far")->getComponent<NavAgent>();
    NavObstacle* obstacle = level->find("Near")->getComponent<NavObstacle>();
    ASSERT_TRUE(near && far && obstacle);
    EXPECT_FALSE(obstacle->enabled());
    EXPECT_EQ(obstacle->height(), 1.5f);
    frames(1);
    EXPECT_EQ(world->stats().builds, 1) << "one build for the whole level";
    ASSERT_TRUE(near->isOnNavMesh() && far->isOnNavMesh());
    EXPECT_EQ(near->avoidance(), NavAvoidance::Low);
    EXPECT_EQ(far->speed(), 6);

    // Up the step onto the platform, the object held at its base offset above the mesh.
    near->setDestination({0, 0.3f, 150});
    // At 60 frames a second, 120 frames are two seconds, enough to reach full speed and few enough
    // that the agent is still on its way when its velocity is read.
    far->setDestination({3, 0, 100});
    frames(120);
    EXPECT_NEAR(far->velocity().z, 6, 0.1f);
    // runUntil returns its limit when the condition never holds, so a result under 3600 frames,
    // one minute, means that the agent arrived.
    const int ran = runUntil([&] { return near->remainingDistance() < 0.1f; }, 60 * 60);
    EXPECT_LT(ran, 60 * 60);
    // The mesh has no finer height detail than its polygons: on a step it is close, not exact.
    EXPECT_GT(near->transform().position().y, 0.138f + 0.2f);
    // The bounds are 0.338 and 0.488, around the destination height plus the offset: 0.3 + 0.138 =
    // 0.438.
    EXPECT_LT(near->transform().position().y, 0.138f + 0.35f);
}

TEST_F(NavMeshTest, BadFieldValueNamesTheFileAndTheField) {
    try {
        instantiate("navigation/BadAvoidance");
        // FAIL records the failure and returns from the test, so a template that loads without an
        // error does not pass unnoticed.
        FAIL() << "no error";
    } catch (const TemplateError& e) {
        // Only the parts that lead to the mistake are looked for, the file, the field's path and
        // the rejected value, so the rest of the wording may change.
        const std::string what = e.what();
        EXPECT_NE(what.find("BadAvoidance"), std::string::npos) << what;
        EXPECT_NE(what.find("/avoidance"), std::string::npos) << what;
        EXPECT_NE(what.find("\"Fast\""), std::string::npos) << what;
    }
}

} // namespace
} // namespace bt::test
