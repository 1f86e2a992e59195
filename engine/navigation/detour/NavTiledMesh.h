#pragma once
// The built navigation mesh at run time: Detour's tiled mesh, the tile cache that rebuilds tiles
// when obstacles carve, a query object for placement, and the queue of carving work.
//
// Carves are queued and handed to the tile cache in batches that fit its fixed request and
// update lists (64 each), and the tile rebuilds run under a per-frame budget, so a whole crowd
// switching to obstacles spreads its cost over frames instead of stalling one. The obstacle
// capacity grows by doubling (the tile cache is remade from the kept layers).
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/navigation/NavSettings.h"
#include "engine/navigation/detour/NavMeshBuilder.h"
#include "engine/navigation/detour/NavTileCacheParts.h"

namespace bt {

// A footprint cut from the mesh, in world space, already grown by the agent radius.
struct NavCarveShape {
    bool box = false;
    Vec3 center{0, 0, 0}; // the middle of the shape
    float radius = 0.5f;  // cylinder
    float height = 2.0f;  // both
    Vec3 halfExtents{0.5f, 1.0f, 0.5f}; // box
    float yawRadians = 0;               // box, about the vertical axis
};

class NavTiledMesh {
public:
    NavTiledMesh();
    ~NavTiledMesh();
    NavTiledMesh(const NavTiledMesh&) = delete;
    NavTiledMesh& operator=(const NavTiledMesh&) = delete;

    // Takes the built layers and makes every navigation-mesh tile from them.
    bool init(NavBuildOutput built, const NavSettings& settings, std::string& error);

    dtNavMesh* navMesh() const { return navMesh_; }
    dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter* filter() const { return &filter_; }
    int tileCount() const; // navigation-mesh tiles that have polygons
    int obstacleCapacity() const { return obstacleCapacity_; }

    // The nearest mesh point within `horizontal` metres (and `vertical` up or down).
    bool nearest(const Vec3& point, float horizontal, float vertical, dtPolyRef& ref, Vec3& onMesh) const;
    // True when `point` stands over a polygon (its own height aside); `onMesh` gets the mesh point.
    bool standsOnMesh(const Vec3& point, float vertical, dtPolyRef& ref, Vec3& onMesh) const;

    // Carving. Ids stay valid until removeCarve; the mesh changes later, in update().
    int addCarve(const NavCarveShape& shape);
    void removeCarve(int id);
    int liveCarves() const { return liveCarves_; }
    // Runs queued carving work: at most `maxTileBuilds` tile rebuilds. Returns how many ran.
    int update(int maxTileBuilds);
    bool carvingSettled() const { return ops_.empty() && inFlight_.empty() && forced_.empty(); }
    // A stamp of the carving work queued so far; see pendingNear().
    std::uint64_t lastStamp() const { return nextStamp_ - 1; }
    // True while work queued up to `stamp` (or forced rebuilds) is still to change the tile under `point`.
    bool pendingNear(const Vec3& point, std::uint64_t stamp) const;

private:
    struct TileRange {
        int minX = 0, minZ = 0, maxX = -1, maxZ = -1;
        bool contains(int x, int z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
    };
    struct Carve {
        NavCarveShape shape;
        TileRange tiles;
        dtObstacleRef ref = 0; // in the tile cache (being added, standing or being removed)
        bool wanted = false;   // false once removeCarve was called
        int opsPending = 0;
    };
    struct Op {
        int carve;
        std::uint64_t stamp;
        bool removal = false; // in flight: the request takes the carve's obstacle out
    };
    struct ForcedTile {
        int x, z;
        std::uint64_t stamp;
    };

    bool makeTileCache(int obstacleCapacity, std::string& error);
    void grow();
    bool feed();
    void finishBatch();
    void release(int carve);
    TileRange tilesOf(const NavCarveShape& shape) const;
    void boundsOf(const NavCarveShape& shape, float* bmin, float* bmax) const;
    int tileX(float x) const;
    int tileZ(float z) const;

    NavSettings settings_;
    NavBuildOutput built_; // kept: the tile cache reads the layers in place and is remade from them
    dtNavMesh* navMesh_ = nullptr;
    dtTileCache* tileCache_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    NavLayerStore store_;
    NavScratchArena arena_;
    NavPolyFlagger flagger_;
    int obstacleCapacity_ = 0;
    int obstaclesInCache_ = 0;

    std::vector<Carve> carves_;
    std::vector<int> freeCarves_;
    int liveCarves_ = 0;
    std::deque<Op> ops_;
    std::vector<Op> inFlight_;
    std::deque<ForcedTile> forced_;
    std::uint64_t nextStamp_ = 1;
};

} // namespace bt
