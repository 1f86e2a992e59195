// The tiles due in a frame are rebuilt side by side; the mesh must come out exactly as from the
// tile cache's own builds, one after another: every tile's bytes (polygons, links, salts), frame
// by frame, through cuts of every shape coming and going and the obstacle store growing.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/detour/NavMeshBuilder.h"
#include "engine/navigation/detour/NavTiledMesh.h"

namespace bt::test {
namespace {

NavGeometry track(float width, float length) {
    NavGeometry g;
    const int a = g.addVertex({-width / 2, 0, 0}), b = g.addVertex({width / 2, 0, 0});
    const int c = g.addVertex({width / 2, 0, length}), d = g.addVertex({-width / 2, 0, length});
    g.addTriangle(a, b, c, kUp);
    g.addTriangle(a, c, d, kUp);
    // A raised block in the middle of the track: tiles of more than one level.
    const int e = g.addVertex({-3, 0.3f, 20}), f = g.addVertex({3, 0.3f, 20});
    const int h = g.addVertex({3, 0.3f, 26}), i = g.addVertex({-3, 0.3f, 26});
    g.addTriangle(e, f, h, kUp);
    g.addTriangle(e, h, i, kUp);
    return g;
}

std::unique_ptr<NavTiledMesh> makeMesh(const NavSettings& settings, bool shared) {
    NavBuildOutput built;
    std::string error;
    EXPECT_TRUE(buildNavLayers(track(20, 60), settings, built, error)) << error;
    auto mesh = std::make_unique<NavTiledMesh>();
    EXPECT_TRUE(mesh->init(std::move(built), settings, error)) << error;
    mesh->setSharedBuilds(shared);
    return mesh;
}

// Empty when both meshes hold the same tiles, byte for byte; otherwise the first difference.
std::string difference(const dtNavMesh& a, const dtNavMesh& b) {
    if (a.getMaxTiles() != b.getMaxTiles()) return "tile capacity";
    for (int i = 0; i < a.getMaxTiles(); ++i) {
        const dtMeshTile* ta = a.getTile(i);
        const dtMeshTile* tb = b.getTile(i);
        if (!ta->header != !tb->header) return "tile " + std::to_string(i) + " is in one mesh only";
        if (ta->salt != tb->salt) return "tile " + std::to_string(i) + ": salt";
        if (!ta->header) continue;
        if (ta->dataSize != tb->dataSize || std::memcmp(ta->data, tb->data, static_cast<std::size_t>(ta->dataSize)) != 0)
            return "tile " + std::to_string(i) + ": data";
    }
    return {};
}

TEST(NavTileBuilderTest, SharedBuildsMakeTheSameMeshAsTheTileCacheFrameByFrame) {
    NavSettings settings;
    settings.obstacleCapacity = 8; // grows twice on the way
    settings.tileUpdatesPerFrame = 5;
    auto serial = makeMesh(settings, false);
    auto shared = makeMesh(settings, true);
    ASSERT_TRUE(serial && shared && serial->navMesh() && shared->navMesh());
    ASSERT_EQ(difference(*serial->navMesh(), *shared->navMesh()), "");

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-9, 9), z(1, 59), unit(0, 1);
    std::vector<std::pair<int, int>> live; // carve ids in each mesh
    int builds = 0;
    for (int frame = 0; frame < 240; ++frame) {
        // A burst of cuts early on, then a steady coming and going of a few per frame.
        const int adds = frame < 3 ? 20 : static_cast<int>(unit(rng) * 4);
        for (int k = 0; k < adds; ++k) {
            NavCarveShape s;
            s.center = Vec3(x(rng), 0.5f, z(rng));
            const float kind = unit(rng);
            if (kind < 0.6f) {
                s.radius = 0.3f + unit(rng);
            } else {
                s.box = true;
                s.halfExtents = Vec3(0.3f + unit(rng), 1.0f, 0.3f + 2 * unit(rng));
                s.yawRadians = kind < 0.8f ? 0.0f : unit(rng) * 3;
            }
            live.emplace_back(serial->addCarve(s), shared->addCarve(s));
        }
        const int removes = frame < 3 ? 0 : static_cast<int>(unit(rng) * 4);
        for (int k = 0; k < removes && !live.empty(); ++k) {
            const std::size_t i = static_cast<std::size_t>(unit(rng) * static_cast<float>(live.size())) % live.size();
            serial->removeCarve(live[i].first);
            shared->removeCarve(live[i].second);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        }
        const int a = serial->update(settings.tileUpdatesPerFrame);
        const int b = shared->update(settings.tileUpdatesPerFrame);
        ASSERT_EQ(a, b) << "frame " << frame;
        builds += a;
        ASSERT_EQ(serial->carvingSettled(), shared->carvingSettled()) << "frame " << frame;
        ASSERT_EQ(difference(*serial->navMesh(), *shared->navMesh()), "") << "frame " << frame;
    }
    EXPECT_GT(builds, 200);
    EXPECT_GT(shared->obstacleCapacity(), 8);
}

TEST(NavTileBuilderTest, CutTakenBackWhileItIsBeingMadeLeavesNoHole) {
    // Both ways of building: the cut's tiles are still being rebuilt when it is taken back.
    for (const bool shared : {false, true}) {
        NavSettings settings;
        settings.tileUpdatesPerFrame = 1;
        auto mesh = makeMesh(settings, shared);
        ASSERT_TRUE(mesh);
        std::vector<int> ids;
        for (int i = 0; i < 6; ++i) {
            NavCarveShape s;
            s.center = Vec3(-8 + 3.0f * static_cast<float>(i), 0.5f, 7.2f * static_cast<float>(i) + 3.6f);
            s.radius = 0.8f;
            ids.push_back(mesh->addCarve(s));
        }
        mesh->update(settings.tileUpdatesPerFrame); // the batch of six is under way, one tile a frame
        ASSERT_FALSE(mesh->carvingSettled());
        for (int id : ids) mesh->removeCarve(id);
        for (int frame = 0; frame < 100 && !mesh->carvingSettled(); ++frame) mesh->update(settings.tileUpdatesPerFrame);
        ASSERT_TRUE(mesh->carvingSettled());
        EXPECT_EQ(mesh->liveCarves(), 0);
        for (int i = 0; i < 6; ++i) {
            const Vec3 p(-8 + 3.0f * static_cast<float>(i), 0, 7.2f * static_cast<float>(i) + 3.6f);
            dtPolyRef ref = 0;
            Vec3 on;
            EXPECT_TRUE(mesh->standsOnMesh(p, 1, ref, on)) << "a hole is left at cut " << i << (shared ? " (shared)" : "");
        }
        // Every cut a fresh obstacle store can hold fits again.
        for (int i = 0; i < settings.obstacleCapacity; ++i) {
            NavCarveShape s;
            s.center = Vec3(0, 0.5f, 30);
            mesh->addCarve(s);
        }
        for (int frame = 0; frame < 2000 && !mesh->carvingSettled(); ++frame) mesh->update(64);
        EXPECT_EQ(mesh->obstacleCapacity(), settings.obstacleCapacity) << "the store grew: cuts were lost in it";
    }
}

} // namespace
} // namespace bt::test
