#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/engine/navigation/NavFixture.h"

namespace bt::test {
namespace {

class NavObstacleTest : public NavFixture {
protected:
    // A fighter as the game makes it: an agent and a carving cylinder on one object, switched
    // between the two the way the fighter view does it.
    struct Fighter {
        NavAgent* agent;
        NavObstacle* obstacle;
        void openAgent() {
            obstacle->setEnabled(false);
            obstacle->setCarving(false);
            agent->setEnabled(true);
        }
        void openObstacle() {
            agent->setEnabled(false);
            obstacle->setEnabled(true);
            obstacle->setCarving(true);
        }
    };
    Fighter fighter(const Vec3& p) {
        SceneObject* o = scene().createObject("Fighter");
        o->transform().setPosition(p);
        Fighter f{o->addComponent<NavAgent>(), o->addComponent<NavObstacle>()};
        f.obstacle->setRadius(0.4f);
        f.openAgent();
        return f;
    }
};

TEST_F(NavObstacleTest, FighterSwitchesBetweenAgentAndCarvingObstacleBothWays) {
    floor(8, 40);
    Fighter f = fighter({0, 0, 15});
    frames(1);
    ASSERT_TRUE(f.agent->isOnNavMesh());

    // Agent to obstacle: out of the crowd at once, cutting the mesh once it has stood still.
    f.openObstacle();
    EXPECT_FALSE(f.agent->isOnNavMesh());
    frames(20);
    EXPECT_FALSE(f.obstacle->isCarving()) << "not before it has stood still for half a second";
    EXPECT_TRUE(walkable({0, 0, 15}));
    frames(15);
    EXPECT_TRUE(f.obstacle->isCarving());
    settleCarving();
    EXPECT_FALSE(walkable({0, 0, 15}, 0.5f)) << "cut: radius 0.4 plus the agent radius";

    // A walker on the same line goes around the standing fighter.
    NavAgent* walker = agent({0, 0, 5});
    walker->setDestination({0, 0, 25});
    float closest = 100;
    runUntil(
        [&] {
            closest = std::min(closest, glm::distance(at(walker), Vec3(0, 0, 15)));
            return walker->remainingDistance() < 0.1f && !walker->pathPending();
        },
        900);
    EXPECT_GT(closest, 0.4f + NavSettings{}.agentRadius - 0.1f);
    EXPECT_NEAR(at(walker).z, 25, 0.1f);

    // Obstacle to agent: the cut goes, and the agent joins where the fighter stands instead of
    // jumping to the cut's edge while the tile is still being rebuilt.
    const Vec3 standing = f.agent->transform().position();
    f.openAgent();
    settleCarving();
    frames(1);
    EXPECT_TRUE(f.agent->isOnNavMesh());
    EXPECT_LT(glm::distance(f.agent->transform().position(), standing), 0.01f);
    EXPECT_TRUE(walkable({0, 0, 15}));
    EXPECT_TRUE(f.agent->setDestination({2, 0, 30}));
    EXPECT_LT(runUntil([&] { return f.agent->remainingDistance() < 0.1f; }, 900), 900);
}

TEST_F(NavObstacleTest, CarvesOnlyOnceItStandsStill) {
    floor(8, 60);
    struct Case {
        float timeToStationary;
        bool onlyStationary;
    } cases[] = {{0.0f, true}, {0.5f, true}, {1.0f, true}, {0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeToStationary << (c.onlyStationary ? " stationary" : " always"));
        SceneObject* o = scene().createObject("Mover");
        o->transform().setPosition({0, 0, 5});
        auto* ob = o->addComponent<NavObstacle>();
        ob->setCarving(true);
        ob->setTimeToStationary(c.timeToStationary);
        ob->setCarveOnlyStationary(c.onlyStationary);
        // Marching faster than the move threshold per frame, for two seconds.
        bool cutWhileMoving = false;
        for (int i = 0; i < 120; ++i) {
            o->transform().translate({0, 0, 0.15f}, Space::World);
            frames(1);
            cutWhileMoving = cutWhileMoving || ob->isCarving();
        }
        EXPECT_EQ(cutWhileMoving, !c.onlyStationary);
        // Standing.
        const int waited = runUntil([&] { return ob->isCarving(); }, 200);
        if (c.onlyStationary) {
            EXPECT_NEAR(waited, c.timeToStationary * 60, 2);
        }
        settleCarving();
        EXPECT_FALSE(walkable({0, 0, 23}, 0.3f)) << "cut where it stopped";
        EXPECT_TRUE(walkable({0, 0, 15})) << "nothing left behind on the way";
        scene().destroy(o);
        settleCarving();
        EXPECT_TRUE(walkable({0, 0, 23})) << "a destroyed obstacle's cut goes";
    }
}

TEST_F(NavObstacleTest, CarvingSwitchAndEnabledSwitchAddAndTakeAwayTheCut) {
    floor(8, 30);
    NavObstacle* b = carvingBox({0, 0, 10}, {1, 1, 1});
    b->setCarving(false);
    settleCarving();
    EXPECT_TRUE(walkable({0, 0, 10}));
    b->setCarving(true);
    settleCarving();
    EXPECT_FALSE(walkable({0, 0, 10}));
    b->setEnabled(false);
    settleCarving();
    EXPECT_TRUE(walkable({0, 0, 10}));
    b->setEnabled(true);
    settleCarving();
    EXPECT_FALSE(walkable({0, 0, 10}));
    b->setSize({4, 1, 1}); // reshaped where it stands: cut again at once
    settleCarving();
    EXPECT_FALSE(walkable({1.8f, 0, 10}));
}

TEST_F(NavObstacleTest, BoxCutFollowsTheObjectsTurn) {
    // A long thin box, 4 m along its own x, turned about the vertical axis.
    struct Case {
        float yaw;
        Vec3 inside, outside;
    } cases[] = {
        {0, {1.5f, 0, 0}, {0, 0, 1.5f}},
        {90, {0, 0, 1.5f}, {1.5f, 0, 0}},
        {45, {1.1f, 0, -1.1f}, {1.1f, 0, 1.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        floor(10, 20, 0, 0);
        NavObstacle* b = carvingBox({0, 0, 10}, {4, 1, 0.2f});
        b->transform().setEulerAngles({0, c.yaw, 0});
        settleCarving();
        EXPECT_FALSE(walkable(Vec3(0, 0, 10) + c.inside));
        EXPECT_TRUE(walkable(Vec3(0, 0, 10) + c.outside));
        scene().destroy(&b->object());
        frames(1);
    }
}

TEST_F(NavObstacleTest, TileRebuildsStayWithinTheFrameBudget) {
    floor(20, 200);
    std::vector<NavObstacle*> all;
    for (int i = 0; i < 150; ++i)
        all.push_back(carvingBox({static_cast<float>(i % 10) * 2 - 9, 0, 2 + static_cast<float>(i / 10) * 13}, {0.5f, 1, 0.5f}));
    int frameCount = 0, most = 0;
    frames(2); // they see that they stand, and queue their cuts
    while (!world->carvingSettled() && frameCount < 1000) {
        frames(1);
        ++frameCount;
        most = std::max(most, world->stats().tileRebuilds);
    }
    EXPECT_LT(frameCount, 1000);
    EXPECT_GT(frameCount, 1) << "spread over frames";
    EXPECT_LE(most, NavSettings{}.tileUpdatesPerFrame);
    for (NavObstacle* b : all) EXPECT_FALSE(walkable(b->transform().position()));
    EXPECT_EQ(world->stats().carves, 150);
}

class NavObstacleGrowth : public NavObstacleTest {
    NavSettings settings() const override {
        NavSettings s;
        s.obstacleCapacity = 4;
        return s;
    }
};

TEST_F(NavObstacleGrowth, ObstacleStoreGrowsPastItsFirstCapacity) {
    floor(20, 100);
    std::vector<NavObstacle*> all;
    std::vector<Vec3> places;
    for (int i = 0; i < 40; ++i) {
        places.push_back({static_cast<float>(i % 5) * 4 - 8, 0, 5 + static_cast<float>(i / 5) * 10});
        all.push_back(carvingBox(places.back(), {0.5f, 1, 0.5f}));
    }
    settleCarving();
    EXPECT_GE(world->stats().obstacleCapacity, 40);
    for (const Vec3& p : places) EXPECT_FALSE(walkable(p));
    // Taking every other one away after the growth leaves the rest standing.
    for (std::size_t i = 0; i < all.size(); i += 2) scene().destroy(&all[i]->object());
    settleCarving();
    for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(walkable(places[i]), i % 2 == 0) << i;
}

class NavObstacleSlowCarving : public NavObstacleTest {
    NavSettings settings() const override {
        NavSettings s;
        s.tileUpdatesPerFrame = 1;
        s.obstacleCapacity = 8;
        return s;
    }
};

TEST_F(NavObstacleSlowCarving, CutTakenBackWhileItIsBeingMadeLeavesNoHole) {
    // Blocks a tile apart, so that their batch takes a frame per block; each cycle takes every
    // cut back while the batch is under way.
    floor(20, 60);
    std::vector<NavObstacle*> blocks;
    std::vector<Vec3> places;
    for (int i = 0; i < 6; ++i) {
        places.push_back({-8 + 3.0f * static_cast<float>(i), 0, 7.2f * static_cast<float>(i) + 3.6f});
        blocks.push_back(carvingBox(places.back(), {0.5f, 1, 0.5f}));
    }
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (NavObstacle* b : blocks) b->setCarving(true);
        frames(2); // they see that they stand, queue their cuts, and the first tile is rebuilt
        ASSERT_FALSE(world->carvingSettled()) << "cycle " << cycle;
        for (NavObstacle* b : blocks) b->setCarving(false);
        settleCarving();
        for (std::size_t i = 0; i < places.size(); ++i) EXPECT_TRUE(walkable(places[i])) << "cycle " << cycle << ", block " << i;
    }
    EXPECT_EQ(world->stats().carves, 0);
    EXPECT_EQ(world->stats().obstacleCapacity, 8) << "the store grew: taken-back cuts kept their places in it";
}

} // namespace
} // namespace bt::test
