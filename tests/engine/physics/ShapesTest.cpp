#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/physics/Broadphase.h"
#include "engine/physics/CandidateGrid.h"
#include "engine/physics/Narrowphase.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace bt::test {
namespace {

WorldShape rotatedBox(const Vec3& center, const Vec3& half, const Vec3& euler) {
    const Quat q = quatFromEuler(euler);
    const Vec3 axes[3] = {q * kRight, q * kUp, q * kForward};
    return WorldShape::box(center, axes, half);
}

// Every pair of `proxies` that may meet and overlaps, by testing them all.
std::vector<std::uint64_t> pairsByBruteForce(const std::vector<BroadProxy>& proxies) {
    std::vector<std::uint64_t> out;
    for (std::size_t a = 0; a < proxies.size(); ++a)
        for (std::size_t b = a + 1; b < proxies.size(); ++b)
            if (proxiesMayMeet(proxies[a], proxies[b]) && shapesOverlap(*proxies[a].shape, *proxies[b].shape))
                out.push_back(pairKey(proxies[a].id, proxies[b].id));
    return out;
}

// Each case sits just inside or just outside contact, where a rough test goes wrong.
struct OverlapCase {
    const char* name;
    WorldShape a, b;
    bool overlap;
};

TEST(Narrowphase, ExactAtTheEdgeOfContact) {
    const Vec3 unit(0.5f);
    const float diag = std::sqrt(2.0f) * 0.5f; // half diagonal of a unit square
    const OverlapCase cases[] = {
        {"spheres apart", WorldShape::sphere({0, 0, 0}, 0.3f), WorldShape::sphere({0.61f, 0, 0}, 0.3f), false},
        {"spheres touching", WorldShape::sphere({0, 0, 0}, 0.3f), WorldShape::sphere({0.59f, 0, 0}, 0.3f), true},
        // A sphere off the corner of an axis box is inside the box's bounds but not the box.
        {"sphere off a box corner", WorldShape::sphere({0.85f, 0.85f, 0}, 0.45f), rotatedBox({0, 0, 0}, unit, {}), false},
        {"sphere on a box face", WorldShape::sphere({0.9f, 0, 0}, 0.45f), rotatedBox({0, 0, 0}, unit, {}), true},
        // Turned 45 degrees, the box reaches diag along x.
        {"sphere at a turned corner", WorldShape::sphere({diag + 0.29f, 0, 0}, 0.3f),
         rotatedBox({0, 0, 0}, unit, {0, 45, 0}), true},
        {"sphere past a turned corner", WorldShape::sphere({diag + 0.31f, 0, 0}, 0.3f),
         rotatedBox({0, 0, 0}, unit, {0, 45, 0}), false},
        {"capsule along a box edge", WorldShape::capsule({-2, 0.8f, 0.8f}, {2, 0.8f, 0.8f}, 0.4f),
         rotatedBox({0, 0, 0}, unit, {}), false}, // 0.3 * sqrt(2) = 0.42 from the edge
        {"capsule grazing a box edge", WorldShape::capsule({-2, 0.75f, 0.75f}, {2, 0.75f, 0.75f}, 0.4f),
         rotatedBox({0, 0, 0}, unit, {}), true},
        {"capsule through a box", WorldShape::capsule({0, -3, 0}, {0, 3, 0}, 0.01f), rotatedBox({0, 0, 0}, unit, {}),
         true},
        {"capsule end near a box", WorldShape::capsule({0, 0.9f, 0}, {0, 3, 0}, 0.39f), rotatedBox({0, 0, 0}, unit, {}),
         false},
        {"crossed capsules", WorldShape::capsule({-1, 0, 0}, {1, 0, 0}, 0.2f),
         WorldShape::capsule({0, 0.39f, -1}, {0, 0.39f, 1}, 0.2f), true},
        {"crossed capsules apart", WorldShape::capsule({-1, 0, 0}, {1, 0, 0}, 0.2f),
         WorldShape::capsule({0, 0.41f, -1}, {0, 0.41f, 1}, 0.2f), false},
        {"sphere at a capsule end", WorldShape::sphere({0, 1.69f, 0}, 0.2f),
         WorldShape::capsule({0, -1, 0}, {0, 1, 0}, 0.5f), true},
        // Two boxes turned 45 degrees about different axes: only an edge-edge axis separates them.
        {"boxes edge to edge apart", rotatedBox({0, 0, 0}, unit, {0, 45, 0}), rotatedBox({0, 1.45f, 0.0f}, unit, {0, 0, 45}),
         false},
        {"boxes edge to edge", rotatedBox({0, 0, 0}, unit, {45, 0, 0}), rotatedBox({0, 1.40f, 0}, unit, {0, 0, 45}),
         true},
        {"boxes face to face", rotatedBox({0, 0, 0}, unit, {}), rotatedBox({0.99f, 0, 0}, unit, {}), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shapesOverlap(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(shapesOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

// A capsule is placed by its own short path (a battle places thousands a step); it must come out
// bit for bit as the general placement of a shape gives it, whatever the turn, scale and axis.
TEST_F(PhysicsTest, ACapsuleIsPlacedBitForBitAsTheGeneralPlacementGivesIt) {
    SceneObject* parent = scene().createObject("Parent");
    parent->transform().setPosition({3.1f, -0.7f, 120.3f});
    parent->transform().setLocalEulerAngles({10, 37, -5});
    parent->transform().setLocalScale({1.3f, 0.6f, 2.2f});
    int n = 0;
    for (const CapsuleDirection direction : {CapsuleDirection::X, CapsuleDirection::Y, CapsuleDirection::Z})
        for (const float height : {0.3f, 2.0f, 5.5f})
            for (const Vec3 scale : {Vec3(1, 1, 1), Vec3(0.5f, 3, 1.7f), Vec3(0, 1, 1)}) {
                SceneObject* o = scene().createObject("Capsule" + std::to_string(n++), parent);
                o->transform().setLocalPosition({0.37f * n, 0.11f, -0.53f * n});
                o->transform().setLocalEulerAngles({7.0f * n, -13.0f * n, 3.0f});
                o->transform().setLocalScale(scale);
                auto* c = o->addComponent<CapsuleCollider>();
                c->setRadius(0.28f);
                c->setHeight(height);
                c->setDirection(direction);
                c->setCenter({0.05f, 0.9f, -0.2f});
                const int along = static_cast<int>(direction);
                const ShapePlacement p = placeShape(o->transform().localToWorld(), c->center());
                const float radius = 0.28f * std::max(p.scale[(along + 1) % 3], p.scale[(along + 2) % 3]);
                const float halfCore = std::max(0.0f, height * 0.5f * p.scale[along] - radius);
                const Vec3 reach = p.axis[along] * halfCore;
                const WorldShape expected = WorldShape::capsule(p.origin - reach, p.origin + reach, radius);
                EXPECT_TRUE(c->worldShape().identical(expected)) << o->name();
            }
}

TEST_F(PhysicsTest, WorldShapesFollowPositionRotationAndLossyScale) {
    SceneObject* parent = scene().createObject("Parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setLocalEulerAngles({0, 90, 0}); // local +z points along world +x
    parent->transform().setLocalScale({2, 2, 2});
    SceneObject* child = scene().createObject("Child", parent);
    child->transform().setLocalPosition({0, 0, 1});
    child->transform().setLocalScale({1, 3, 1});

    auto* ball = child->addComponent<SphereCollider>();
    ball->setRadius(0.5f);
    ball->setCenter({0, 0, 1});
    const WorldShape s = ball->worldShape();
    EXPECT_TRUE(approxEqual(s.center, {14, 0, 0}));
    EXPECT_NEAR(s.radius, 3.0f, 1e-4f); // largest scale axis: 2 * 3

    auto* capsule = child->addComponent<CapsuleCollider>();
    capsule->setRadius(0.25f);
    capsule->setHeight(2);
    capsule->setDirection(CapsuleDirection::Z);
    const WorldShape c = capsule->worldShape();
    EXPECT_NEAR(c.radius, 1.5f, 1e-4f); // 0.25 * 6 across the y axis
    // 2 * 2 long end to end along world x, around (12, 0, 0): the core is 4 - 2 * 1.5 = 1 long.
    EXPECT_NEAR(glm::length(c.segment[1] - c.segment[0]), 1.0f, 1e-4f);
    EXPECT_NEAR(std::abs(c.segment[1].x - c.segment[0].x), 1.0f, 1e-4f);
    EXPECT_TRUE(approxEqual(c.center, {12, 0, 0}));

    auto* box = child->addComponent<BoxCollider>();
    box->setSize({1, 1, 1});
    const WorldShape b = box->worldShape();
    EXPECT_TRUE(approxEqual(b.halfExtents, {1, 3, 1}));
    EXPECT_TRUE(approxEqual(glm::abs(b.axis[2]), {1, 0, 0}));
}

// The broadphase against every pair tested one by one, over steps in which a crowd drifts apart,
// jumps, is joined by larger volumes and filters change: reused and rebuilt candidate lists
// must both give exactly the brute-force pairs, in key order.
TEST(Broadphase, FindsExactlyTheOverlappingPairsStepAfterStep) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0, 1);
    const int n = 400;
    std::vector<WorldShape> shapes(n);
    std::vector<Vec3> velocity(n);
    std::vector<BroadProxy> proxies(n);
    std::vector<int> owners(n);
    for (int i = 0; i < n; ++i) {
        const Vec3 at(unit(rng) * 8 - 4, 0, unit(rng) * 12);
        if (i % 50 == 7) shapes[i] = rotatedBox(at, {2, 1, 0.3f}, {0, unit(rng) * 90, 0}); // gates
        else if (i % 50 == 8) shapes[i] = WorldShape::capsule(at, at + Vec3(0, 0, 30), 0.5f); // a long wall
        else if (i % 9 == 0) shapes[i] = WorldShape::capsule(at, at + Vec3(0, 0.5f, 0), 0.3f);
        else shapes[i] = WorldShape::sphere(at, 0.3f);
        velocity[i] = Vec3(unit(rng) - 0.5f, 0, 3 + unit(rng) - 0.5f) * (i % 50 == 7 || i % 50 == 8 ? 0.0f : 1.0f);
        owners[i] = i == 11 ? 10 : i; // two colliders of one object never pair
    }
    Broadphase broadphase;
    for (int step = 0; step < 80; ++step) {
        for (int i = 0; i < n; ++i) {
            const Vec3 d = velocity[i] / 60.0f;
            shapes[i].center += d;
            shapes[i].segment[0] += d;
            shapes[i].segment[1] += d;
            if (step == 30 && i == 5) shapes[i].center.y += 3; // one jumps away and back
            if (step == 31 && i == 5) shapes[i].center.y -= 3;
            BroadProxy& p = proxies[i];
            p.bounds = shapes[i].bounds();
            p.shape = &shapes[i];
            p.owner = &owners[owners[i]];
            p.id = static_cast<std::uint32_t>(2 * i + 1); // ids need only ascend
            const int layer = i % 4;
            p.layerBit = 1u << layer;
            p.meetMask = ~0u & ~(layer == 3 ? 1u << 3 : 0u); // layer 3 does not meet itself
            p.trigger = (i % 3 != 0) || (step >= 40 && i % 6 == 0);
        }
        const auto pairs = broadphase.findPairs(proxies);
        const std::vector<std::uint64_t> found(pairs.begin(), pairs.end());
        std::vector<std::uint64_t> expected;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (proxiesMayMeet(proxies[i], proxies[j]) && shapesOverlap(shapes[i], shapes[j]))
                    expected.push_back(pairKey(proxies[i].id, proxies[j].id));
        ASSERT_EQ(found, expected) << "step " << step;
    }
    EXPECT_GT(broadphase.rebuilds(), 2u);
    EXPECT_LT(broadphase.rebuilds(), 60u); // the candidate list is reused in between
}

// Sphere pairs placed one float step either side of where the exact test stops seeing contact:
// the broadphase's own sphere test must agree with it to the last bit, in the step that builds
// the candidates and in the steps that reuse them.
TEST(Broadphase, AgreesWithTheExactTestAtTheEdgeOfContact) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0, 1);
    const int pairs = 400;
    std::vector<WorldShape> shapes;
    for (int i = 0; i < pairs; ++i) {
        const Vec3 at(unit(rng), unit(rng), 10.0f * static_cast<float>(i)); // pairs far apart
        const float ra = 0.1f + unit(rng) * 0.4f;
        const float rb = 0.1f + unit(rng) * 0.4f;
        // Upwards, so raising the other sphere by a float step only ever takes it further away.
        const Vec3 dir = glm::normalize(Vec3(unit(rng) - 0.5f, 0.2f + unit(rng), unit(rng) - 0.5f));
        WorldShape a = WorldShape::sphere(at, ra);
        WorldShape b = WorldShape::sphere(at + dir * (ra + rb), rb);
        while (shapesOverlap(a, b)) b.center.y = std::nextafter(b.center.y, INFINITY);
        while (!shapesOverlap(a, b)) b.center.y = std::nextafter(b.center.y, -INFINITY);
        if (i % 2) b.center.y = std::nextafter(b.center.y, INFINITY); // the first step out of contact
        shapes.push_back(a);
        shapes.push_back(b);
    }
    std::vector<BroadProxy> proxies(shapes.size());
    std::vector<std::uint64_t> expected;
    for (std::uint32_t i = 0; i < shapes.size(); ++i) {
        proxies[i].bounds = shapes[i].bounds();
        proxies[i].shape = &shapes[i];
        proxies[i].owner = &shapes[i];
        proxies[i].id = i;
        proxies[i].trigger = true;
        if (i % 4 == 1) expected.push_back(pairKey(i - 1, i));
    }
    Broadphase broadphase;
    for (int step = 0; step < 3; ++step) {
        const auto found = broadphase.findPairs(proxies);
        EXPECT_EQ(std::vector<std::uint64_t>(found.begin(), found.end()), expected) << "step " << step;
    }
    EXPECT_EQ(broadphase.rebuilds(), 1u);
}

// A crowd runs down a track of standing gates, walls and finish rows, stands among two gates for
// a while (long enough to be settled even after the changes below have made settling wait
// longer) and runs on. Whatever stands still is settled once it has kept still; each step the
// pairs must still be exactly the brute-force ones while settled ones change: a gate leaving the
// set and coming back, one turned the other way within the very same bounds, a wall's trigger
// flag switched off, a gate moved into the standing crowd. Only what the caller leaves untouched
// is vouched for as kept, and only for as long as it has been so.
TEST(Broadphase, SettledTrackAndMovingCrowdGiveTheExactPairs) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<WorldShape> shapes;
    for (int i = 0; i < 150; ++i) // finish rows
        shapes.push_back(WorldShape::sphere({unit(rng) * 8 - 4, 0.5f, 40 + unit(rng) * 10}, 0.4f));
    for (int i = 0; i < 10; ++i) // gates, the crowd stands at those at 9 and 13
        shapes.push_back(rotatedBox({i % 2 ? 2.0f : -2.0f, 1, 5.0f + 4 * i}, {2, 1, 0.2f}, {0, 10.0f + 10 * i, 0}));
    for (const float x : {-4.5f, 4.5f}) // walls
        shapes.push_back(WorldShape::capsule({x, 0.5f, 0}, {x, 0.5f, 60}, 0.3f));
    const std::size_t crowdStart = shapes.size();
    for (int i = 0; i < 120; ++i) {
        const Vec3 at(unit(rng) * 8.6f - 4.3f, 0.5f, unit(rng) * 4);
        shapes.push_back(i % 3 ? WorldShape::sphere(at, 0.3f) : WorldShape::capsule(at, at + Vec3(0, 0.5f, 0), 0.28f));
    }
    const std::size_t n = shapes.size();
    std::vector<Vec3> velocity(n);
    for (std::size_t i = crowdStart; i < n; ++i) velocity[i] = Vec3(unit(rng) * 0.4f - 0.2f, 0, 6);
    const std::size_t moved = 150, leaving = 151, turned = 152, wall = 160;
    std::vector<std::uint32_t> kept(n, 0);
    Broadphase broadphase;
    for (int step = 0; step < 460; ++step) {
        const bool crowdStill = step >= 90 && step < 400;
        std::vector<bool> touched(n, false);
        for (std::size_t i = crowdStart; i < n && !crowdStill; ++i) {
            const Vec3 d = velocity[i] / 60.0f;
            shapes[i].center += d;
            shapes[i].segment[0] += d;
            shapes[i].segment[1] += d;
            touched[i] = true;
        }
        if (step == 110) {
            Vec3* axis = shapes[turned].axis;
            axis[0] = Vec3(axis[0].x, -axis[0].y, -axis[0].z);
            axis[1] = Vec3(-axis[1].x, axis[1].y, axis[1].z);
            axis[2] = Vec3(-axis[2].x, axis[2].y, axis[2].z);
            touched[turned] = true;
        }
        if (step == 130) {
            shapes[moved].center.z += 5;
            touched[moved] = true;
        }
        std::vector<BroadProxy> proxies;
        std::vector<std::size_t> of;
        for (std::size_t i = 0; i < n; ++i) {
            if (i == leaving && step >= 100 && step < 105) continue;
            BroadProxy& p = proxies.emplace_back();
            p.bounds = shapes[i].bounds();
            p.shape = &shapes[i];
            p.owner = &shapes[i];
            p.id = static_cast<std::uint32_t>(i);
            const bool track = i < crowdStart;
            p.layerBit = track ? 2u : 1u;
            p.meetMask = track ? 1u : 3u; // the track meets the crowd only
            p.trigger = track && !(i == wall && step >= 125);
            const bool same = step > 0 && !touched[i] && !(i == leaving && step == 105); // filters are not vouched for
            kept[i] = same ? kept[i] + 1 : 0;
            p.keptSteps = kept[i];
            of.push_back(i);
        }
        const auto pairs = broadphase.findPairs(proxies);
        std::vector<std::uint64_t> expected;
        for (std::size_t a = 0; a < proxies.size(); ++a)
            for (std::size_t b = a + 1; b < proxies.size(); ++b)
                if (proxiesMayMeet(proxies[a], proxies[b]) && shapesOverlap(shapes[of[a]], shapes[of[b]]))
                    expected.push_back(pairKey(proxies[a].id, proxies[b].id));
        ASSERT_EQ(std::vector<std::uint64_t>(pairs.begin(), pairs.end()), expected) << "step " << step;
        if (step == 89) {
            EXPECT_GE(broadphase.settledCount(), 150u) << "the track is settled";
        } else if (step == 399) {
            EXPECT_GT(broadphase.settledCount(), 200u) << "the crowd at rest is settled too";
        } else if (step == 459) {
            EXPECT_LT(broadphase.settledCount(), 200u) << "the crowd on the move is not";
        }
    }
}

// A marker left standing behind a marching crowd wears out the moving grid's candidates until it
// is settled; then the crowd stops and settles too, leaving no moving proxy at all, and one of
// them leaves. The pairs stay exact throughout.
TEST(Broadphase, AMarkerLeftBehindIsSettledAndNoMovingOneIsFine) {
    std::vector<WorldShape> shapes;
    for (int i = 0; i < 10; ++i) shapes.push_back(WorldShape::sphere({3, 0.5f, 4.0f * i}, 0.5f)); // track
    const std::size_t marker = shapes.size();
    shapes.push_back(WorldShape::sphere({0, 0.5f, 1}, 0.5f));
    const std::size_t crowdStart = shapes.size();
    for (int i = 0; i < 20; ++i) shapes.push_back(WorldShape::sphere({-1 + 0.5f * (i % 5), 0.5f, 0.5f * (i / 5)}, 0.3f));
    const std::size_t n = shapes.size();
    std::vector<std::uint32_t> kept(n, 0);
    Broadphase broadphase;
    for (int step = 0; step < 300; ++step) {
        const bool marching = step < 200;
        std::vector<BroadProxy> proxies;
        for (std::size_t i = 0; i < n; ++i) {
            const bool crowd = i >= crowdStart;
            const bool moves = (crowd && marching) || (i == marker && step < 60); // then left behind
            if (moves) shapes[i].center.z += 0.1f;
            if (i == crowdStart && step >= 280) continue; // gone
            BroadProxy& p = proxies.emplace_back();
            p.bounds = shapes[i].bounds();
            p.shape = &shapes[i];
            p.owner = &shapes[i];
            p.id = static_cast<std::uint32_t>(i);
            p.layerBit = crowd ? 1u : 2u;
            p.meetMask = crowd ? 2u : 1u;
            p.trigger = !crowd;
            kept[i] = step > 0 && !moves ? kept[i] + 1 : 0;
            p.keptSteps = kept[i];
        }
        const auto pairs = broadphase.findPairs(proxies);
        ASSERT_EQ(std::vector<std::uint64_t>(pairs.begin(), pairs.end()), pairsByBruteForce(proxies)) << "step " << step;
        if (step == 150) {
            const auto settled = broadphase.settledIds();
            EXPECT_NE(std::find(settled.begin(), settled.end(), marker), settled.end()) << "the marker is settled";
        }
    }
    EXPECT_EQ(broadphase.settledCount(), n - 1) << "the crowd at rest is settled too";
}

// Fighters die in a fight most steps: those that leave are taken out of the candidate list, which
// holds on for the others (boxes and capsules among them), and one that joins has it built anew.
TEST(Broadphase, ProxiesThatLeaveAreTakenOutOfTheCandidates) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<WorldShape> shapes;
    for (int i = 0; i < 240; ++i) {
        const Vec3 at(unit(rng) * 8, 0.5f, unit(rng) * 8);
        if (i % 40 == 7) shapes.push_back(rotatedBox(at, {0.4f, 0.4f, 0.2f}, {0, 30.0f * i, 0}));
        else if (i % 5 == 1) shapes.push_back(WorldShape::capsule(at, at + Vec3(0, 0.4f, 0), 0.25f));
        else shapes.push_back(WorldShape::sphere(at, 0.3f));
    }
    std::vector<bool> present(shapes.size(), true);
    std::uniform_int_distribution<std::size_t> pick(0, shapes.size() - 1);
    CandidateGrid grid;
    int steps = 0;
    for (int step = 0; step < 200; ++step) {
        for (std::size_t i = 0; i < shapes.size(); ++i) { // the crowd drifts on together, each a little apart
            const Vec3 d(0.01f + unit(rng) * 0.004f, 0, 0.05f + unit(rng) * 0.004f);
            shapes[i].center += d;
            shapes[i].segment[0] += d;
            shapes[i].segment[1] += d;
        }
        for (int k = 0; k < 2; ++k) present[pick(rng)] = false; // two die
        if (step % 50 == 49) present[pick(rng)] = true;         // now and then one comes back
        std::vector<BroadProxy> proxies;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            if (!present[i]) continue;
            BroadProxy& p = proxies.emplace_back();
            p.bounds = shapes[i].bounds();
            p.shape = &shapes[i];
            p.owner = &shapes[i];
            p.id = static_cast<std::uint32_t>(i);
            p.trigger = i % 3 == 0;
        }
        const auto pairs = grid.findPairs(proxies);
        ASSERT_EQ(std::vector<std::uint64_t>(pairs.begin(), pairs.end()), pairsByBruteForce(proxies)) << "step " << step;
        ++steps;
    }
    EXPECT_LT(grid.rebuilds(), static_cast<std::uint64_t>(steps / 4)) << "the list holds while fighters leave";
}

TEST(Broadphase, FarFlungAndBrokenPlacementsStayCorrect) {
    std::vector<WorldShape> shapes = {WorldShape::sphere({0, 0, 0}, 0.5f), WorldShape::sphere({0.5f, 0, 0}, 0.5f),
                                      WorldShape::sphere({0, 0, 1e7f}, 0.5f), WorldShape::sphere({0, 0, 1e7f + 0.2f}, 0.5f),
                                      WorldShape::sphere({NAN, 0, 0}, 0.5f), WorldShape::sphere({0, 0, -3e9f}, 0.5f)};
    std::vector<BroadProxy> proxies(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        proxies[i].bounds = shapes[i].bounds();
        proxies[i].shape = &shapes[i];
        proxies[i].owner = &shapes[i];
        proxies[i].id = static_cast<std::uint32_t>(i);
        proxies[i].trigger = true;
    }
    Broadphase broadphase;
    for (int step = 0; step < 3; ++step) {
        const auto pairs = broadphase.findPairs(proxies);
        EXPECT_EQ(std::vector<std::uint64_t>(pairs.begin(), pairs.end()), (std::vector<std::uint64_t>{pairKey(0, 1), pairKey(2, 3)}));
    }
}

} // namespace
} // namespace bt::test
