/*
 * Keeps a Detour navigation mesh cut by carving obstacles that come and go. init builds the mesh
 * and a tile cache from prebuilt layers, and nearest and standsOnMesh query the result. addCarve
 * and removeCarve only queue stamped ops. update spends a budget of builds: feed passes a batch of
 * ops to the tile cache, the cache runs until it is up to date, and finishBatch settles the batch.
 * An op waits in ops_ and, once handed over, in inFlight_; the carve's opsPending counts both.
 * When obstacle slots run out, grow makes a bigger cache from the same layers.
 */
#include "engine/navigation/detour/NavTiledMesh.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace bt {

namespace {

// The tile cache's own fixed lists: requests handled per batch and tiles queued per batch.
constexpr int kMaxRequestsPerBatch = 64;
// The tile cache drops tiles past the end of its list without an error, so feed counts them
// beforehand; otherwise a carve could leave a tile uncut.
constexpr int kMaxTilesPerBatch = 64;
constexpr int kMaxObstacleCapacity = 65535; // obstacle ids keep their index in 16 bits

// Rounds up: 100 gives 128, and both 0 and 1 give 1.
unsigned int nextPow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v) p <<= 1;
    return p;
}
// Exact for powers of two, which is what init passes: 128 gives 7.
int ilog2(unsigned int v) {
    int r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

} // namespace

NavTiledMesh::NavTiledMesh() = default;

NavTiledMesh::~NavTiledMesh() {
    // The query points into the mesh, so it goes first. This body runs before the members are
    // destroyed, so the layer buffers the cache points to are still there.
    dtFreeNavMeshQuery(query_);
    dtFreeTileCache(tileCache_);
    dtFreeNavMesh(navMesh_);
}

bool NavTiledMesh::init(NavBuildOutput built, const NavSettings& settings, std::string& error) {
    settings_ = settings;
    // built_ has to live as long as the tile cache, which reads the layers straight from these
    // buffers.
    built_ = std::move(built);
    if (built_.layers.empty()) {
        error = "nothing to walk on";
        return false;
    }

    // Tile and polygon ids share 22 bits of a polygon reference; the rest is the salt that
    // tells a rebuilt tile's polygons from the old ones.
    const unsigned int maxTiles = nextPow2(static_cast<unsigned int>(built_.layers.size()));
    const int tileBits = ilog2(maxTiles);
    // With 100 layers, 128 tiles take 7 bits, and of the 15 left 12 are used, or 4096 polygons a
    // tile. More than 16384 layers need 15 tile bits, leave 7 and are refused below.
    const int polyBits = std::min(22 - tileBits, 12);
    if (polyBits < 8) {
        error = "the level needs " + std::to_string(built_.layers.size()) +
                " navigation tiles, more than a mesh can hold; raise tileSize in the navigation settings";
        return false;
    }
    dtNavMeshParams params{};
    dtVcopy(params.orig, built_.origin);
    params.tileWidth = built_.tileWorldSize;
    params.tileHeight = built_.tileWorldSize;
    params.maxTiles = static_cast<int>(maxTiles);
    params.maxPolys = 1 << polyBits;
    navMesh_ = dtAllocNavMesh();
    if (!navMesh_ || dtStatusFailed(navMesh_->init(&params))) {
        error = "Detour could not make a navigation mesh of " + std::to_string(maxTiles) + " tiles";
        return false;
    }
    if (!makeTileCache(settings_.obstacleCapacity, error)) return false;

    int lastX = -1, lastZ = -1;
    for (const NavTileLayerData& layer : built_.layers) {
        // One call builds all the layers of a tile, so the further layers of the same tile are
        // passed over. This counts on layers of one tile standing next to each other in the list;
        // if they did not, the tile would just be built again.
        if (layer.tileX == lastX && layer.tileZ == lastZ) continue;
        lastX = layer.tileX;
        lastZ = layer.tileZ;
        if (dtStatusFailed(tileCache_->buildNavMeshTilesAt(layer.tileX, layer.tileZ, navMesh_))) {
            error = "Detour could not build navigation tile " + std::to_string(layer.tileX) + ", " + std::to_string(layer.tileZ);
            return false;
        }
    }

    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(navMesh_, 2048))) {
        error = "Detour could not make a navigation query";
        return false;
    }
    // A polygon whose flags are 0 matches no include flag, so the queries never return it.
    filter_.setIncludeFlags(kNavPolyWalk);
    filter_.setExcludeFlags(0);
    return true;
}

bool NavTiledMesh::makeTileCache(int obstacleCapacity, std::string& error) {
    dtTileCacheParams p{};
    dtVcopy(p.orig, built_.origin);
    p.cs = settings_.cellSize;
    p.ch = settings_.cellHeight;
    p.width = settings_.tileSize;
    p.height = settings_.tileSize;
    p.walkableHeight = settings_.agentHeight;
    p.walkableRadius = settings_.agentRadius;
    p.walkableClimb = settings_.agentMaxClimb;
    p.maxSimplificationError = settings_.maxSimplificationError;
    p.maxTiles = static_cast<int>(built_.layers.size());
    p.maxObstacles = obstacleCapacity;
    dtTileCache* cache = dtAllocTileCache();
    if (!cache || dtStatusFailed(cache->init(&p, &arena_, &store_, &flagger_))) {
        dtFreeTileCache(cache);
        error = "Detour could not make a tile cache for " + std::to_string(obstacleCapacity) + " obstacles";
        return false;
    }
    for (NavTileLayerData& layer : built_.layers) {
        // The layers stay ours (flags 0), so that a bigger cache can be made from them later.
        if (dtStatusFailed(cache->addTile(layer.data.get(), layer.size, 0, nullptr))) {
            dtFreeTileCache(cache);
            error = "Detour refused layer " + std::to_string(layer.layer) + " of tile " + std::to_string(layer.tileX) +
                    ", " + std::to_string(layer.tileZ);
            return false;
        }
    }
    // The old cache is replaced only once the new one has taken every layer; an error above leaves
    // tileCache_ and its counters as they were.
    dtFreeTileCache(tileCache_);
    tileCache_ = cache;
    obstacleCapacity_ = obstacleCapacity;
    // The new cache knows no obstacles, and refs from the old one mean nothing to it. grow clears
    // them before calling here.
    obstaclesInCache_ = 0;
    return true;
}

int NavTiledMesh::tileCount() const {
    int n = 0;
    // Through a const pointer on purpose: Detour's non-const getTile is private. Slots without a
    // tile have a null header.
    const dtNavMesh* mesh = navMesh_;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh->getTile(i);
        if (t && t->header && t->header->polyCount > 0) ++n;
    }
    return n;
}

bool NavTiledMesh::nearest(const Vec3& point, float horizontal, float vertical, dtPolyRef& ref, Vec3& onMesh) const {
    const float ext[3] = {horizontal, vertical, horizontal};
    float pt[3];
    ref = 0;
    if (dtStatusFailed(query_->findNearestPoly(&point.x, ext, &filter_, &ref, pt)) || !ref) return false;
    const float dx = pt[0] - point.x, dz = pt[2] - point.z;
    // The search area is a box, so its corners reach too far: with horizontal 1, a hit 0.9 off in
    // both x and z has a squared distance of 1.62 and is rejected. Height is not part of this
    // test.
    if (dx * dx + dz * dz > horizontal * horizontal) {
        ref = 0;
        return false;
    }
    onMesh = Vec3(pt[0], pt[1], pt[2]);
    return true;
}

bool NavTiledMesh::standsOnMesh(const Vec3& point, float vertical, dtPolyRef& ref, Vec3& onMesh) const {
    // A thin upright column: only polygons practically under or over the point are found, and
    // `over` then confirms that the point lies inside the polygon seen from above.
    const float ext[3] = {0.01f, vertical, 0.01f};
    float pt[3];
    bool over = false;
    ref = 0;
    if (dtStatusFailed(query_->findNearestPoly(&point.x, ext, &filter_, &ref, pt, &over)) || !ref || !over) return false;
    onMesh = Vec3(pt[0], pt[1], pt[2]);
    return true;
}

// --- carving ---------------------------------------------------------------------------------

int NavTiledMesh::tileX(float x) const {
    // A bare cast would round towards zero and put points just outside the origin in tile 0. With
    // tiles of 10 m, x 3 m below the origin gives -0.3 and so tile -1.
    return static_cast<int>(std::floor((x - built_.origin[0]) / built_.tileWorldSize));
}
int NavTiledMesh::tileZ(float z) const {
    return static_cast<int>(std::floor((z - built_.origin[2]) / built_.tileWorldSize));
}

void NavTiledMesh::boundsOf(const NavCarveShape& s, float* bmin, float* bmax) const {
    // As the tile cache bounds its obstacles, so that the tiles we count are the ones it touches.
    const float bottom = s.center.y - s.height * 0.5f;
    if (!s.box) {
        bmin[0] = s.center.x - s.radius, bmin[1] = bottom, bmin[2] = s.center.z - s.radius;
        bmax[0] = s.center.x + s.radius, bmax[1] = bottom + s.height, bmax[2] = s.center.z + s.radius;
        return;
    }
    float rx = s.halfExtents.x, rz = s.halfExtents.z;
    // 1.41 is about the square root of 2, so the square holds the box at any yaw: half extents of
    // 2 and 1 give 2.82 each way.
    if (s.yawRadians != 0) rx = rz = 1.41f * std::max(s.halfExtents.x, s.halfExtents.z);
    bmin[0] = s.center.x - rx, bmin[1] = s.center.y - s.halfExtents.y, bmin[2] = s.center.z - rz;
    bmax[0] = s.center.x + rx, bmax[1] = s.center.y + s.halfExtents.y, bmax[2] = s.center.z + rz;
}

NavTiledMesh::TileRange NavTiledMesh::tilesOf(const NavCarveShape& s) const {
    float bmin[3], bmax[3];
    boundsOf(s, bmin, bmax);
    return TileRange{tileX(bmin[0]), tileZ(bmin[2]), tileX(bmax[0]), tileZ(bmax[2])};
}

// Only queues the cut; the mesh changes in later calls of update. The returned id is an index into
// carves_ and is handed out again after the carve is released, so a caller must forget it once it
// has called removeCarve.
int NavTiledMesh::addCarve(const NavCarveShape& shape) {
    int id;
    if (!freeCarves_.empty()) {
        id = freeCarves_.back();
        freeCarves_.pop_back();
    } else {
        id = static_cast<int>(carves_.size());
        carves_.emplace_back();
    }
    Carve& c = carves_[static_cast<std::size_t>(id)];
    c = Carve{};
    c.shape = shape;
    // Worked out once, since pendingNear tests these tiles for each queued op.
    c.tiles = tilesOf(shape);
    c.wanted = true;
    c.opsPending = 1;
    ops_.push_back(Op{id, nextStamp_++});
    ++liveCarves_;
    return id;
}

void NavTiledMesh::removeCarve(int id) {
    if (id < 0 || id >= static_cast<int>(carves_.size())) return;
    Carve& c = carves_[static_cast<std::size_t>(id)];
    // A second removal of the same carve does nothing, so liveCarves_ and opsPending are not
    // counted twice.
    if (!c.wanted) return;
    c.wanted = false;
    --liveCarves_;
    ++c.opsPending;
    ops_.push_back(Op{id, nextStamp_++});
}

void NavTiledMesh::release(int id) {
    Carve& c = carves_[static_cast<std::size_t>(id)];
    // ops_ and inFlight_ hold indices into carves_, so a slot must not be reused while an op still
    // names it, nor while its obstacle is in the cache.
    if (c.wanted || c.ref || c.opsPending > 0) return;
    c = Carve{};
    freeCarves_.push_back(id);
}

void NavTiledMesh::grow() {
    // Doubles up to the limit: 1000 becomes 2000, while 40000 becomes 65535.
    const int capacity = std::min(obstacleCapacity_ * 2, kMaxObstacleCapacity);
    // Every tile the old cache has carved is rebuilt, and every carve still wanted is queued again.
    const std::uint64_t stamp = nextStamp_++;
    for (Carve& c : carves_) {
        if (!c.ref) continue;
        // The new cache starts uncut, so these tiles must be rebuilt from it. A tile shared by two
        // carves is listed twice.
        for (int z = c.tiles.minZ; z <= c.tiles.maxZ; ++z)
            for (int x = c.tiles.minX; x <= c.tiles.maxX; ++x) forced_.push_back(ForcedTile{x, z, stamp});
        // A carve whose removal is still queued loses its ref as well; that op then finds nothing
        // to take out and is dropped by feed.
        c.ref = 0;
    }
    for (const Op& op : inFlight_) --carves_[static_cast<std::size_t>(op.carve)].opsPending;
    inFlight_.clear();
    std::string error;
    if (!makeTileCache(capacity, error)) {
        log::error("navigation: " + error);
        return;
    }
    for (std::size_t i = 0; i < carves_.size(); ++i) {
        Carve& c = carves_[i];
        // A carve whose add is still queued has opsPending above 0 and is passed over, or it would
        // be queued twice. One the old cache refused has none and gets another try.
        if (c.wanted && c.opsPending == 0) {
            ++c.opsPending;
            ops_.push_front(Op{static_cast<int>(i), stamp});
        } else if (!c.wanted) {
            release(static_cast<int>(i));
        }
    }
}

bool NavTiledMesh::feed() {
    dtCompressedTileRef batchTiles[kMaxTilesPerBatch];
    int batchTileCount = 0;
    int requests = 0;
    bool progressed = false;
    // Adds a carve's tiles to the batch's; false when they would not fit in the cache's list.
    auto fitTiles = [&](const dtCompressedTileRef* tiles, int n) {
        int added = 0;
        dtCompressedTileRef fresh[DT_MAX_TOUCHED_TILES];
        for (int i = 0; i < n; ++i) {
            if (std::find(batchTiles, batchTiles + batchTileCount, tiles[i]) == batchTiles + batchTileCount &&
                std::find(fresh, fresh + added, tiles[i]) == fresh + added)
                fresh[added++] = tiles[i];
        }
        // All or nothing: with 60 tiles in the batch, a carve touching 6 of which 3 are already
        // listed makes 63 and fits. When it does not fit, the list is left unchanged.
        if (batchTileCount + added > kMaxTilesPerBatch) return false;
        std::copy(fresh, fresh + added, batchTiles + batchTileCount);
        batchTileCount += added;
        return true;
    };

    while (!ops_.empty() && requests < kMaxRequestsPerBatch) {
        const Op op = ops_.front();
        Carve& c = carves_[static_cast<std::size_t>(op.carve)];
        // What to do follows from the carve's present state, not from the op: wanted without an
        // obstacle means add, unwanted with one means remove, and anything else has nothing left
        // to do.
        if (c.wanted && !c.ref) {
            if (obstaclesInCache_ >= obstacleCapacity_) {
                if (requests > 0) break; // removals in this batch may free room
                if (obstacleCapacity_ >= kMaxObstacleCapacity) {
                    log::error("navigation: more than " + std::to_string(kMaxObstacleCapacity) +
                               " carving obstacles at once; the rest wait");
                    return progressed;
                }
                // Nothing of this batch has been handed to the old cache yet, as requests is 0
                // here.
                grow();
                progressed = true;
                // grow may have put other ops at the front, so the front is read afresh.
                continue;
            }
            float bmin[3], bmax[3];
            boundsOf(c.shape, bmin, bmax);
            dtCompressedTileRef tiles[DT_MAX_TOUCHED_TILES];
            int n = 0;
            tileCache_->queryTiles(bmin, bmax, tiles, &n, DT_MAX_TOUCHED_TILES);
            // The op is not popped yet, so it opens the next batch. The first carve of a batch
            // always fits, as one carve touches far fewer tiles than the list holds.
            if (!fitTiles(tiles, n)) break;
            dtObstacleRef ref = 0;
            dtStatus status;
            if (!c.shape.box) {
                // The cache wants the middle of the cylinder's base, not its centre: a centre at
                // height 2 with height 3 gives 0.5.
                const float bottom[3] = {c.shape.center.x, bmin[1], c.shape.center.z};
                status = tileCache_->addObstacle(bottom, c.shape.radius, c.shape.height, &ref);
            } else if (c.shape.yawRadians == 0) {
                status = tileCache_->addBoxObstacle(bmin, bmax, &ref);
            } else {
                status = tileCache_->addBoxObstacle(&c.shape.center.x, &c.shape.halfExtents.x, c.shape.yawRadians, &ref);
            }
            ops_.pop_front();
            progressed = true;
            if (dtStatusFailed(status) || !ref) {
                log::error("navigation: the tile cache refused an obstacle");
                // The carve stays wanted without an obstacle, and only grow queues it again.
                --c.opsPending;
                continue;
            }
            c.ref = ref;
            ++obstaclesInCache_;
            ++requests;
            inFlight_.push_back(op);
        } else if (!c.wanted && c.ref) {
            const dtTileCacheObstacle* ob = tileCache_->getObstacleByRef(c.ref);
            // A removal rebuilds the tiles the cache recorded when it made the cut, so those are
            // counted rather than queried anew.
            if (ob && !fitTiles(ob->touched, ob->ntouched)) break;
            ops_.pop_front();
            progressed = true;
            tileCache_->removeObstacle(c.ref);
            ++requests;
            // c.ref stays set until finishBatch, because the cache gives the slot back only after
            // the tiles are rebuilt.
            inFlight_.push_back(Op{op.carve, op.stamp, true});
        } else {
            // Added and removed before it reached the cache, or the second op of a pair.
            ops_.pop_front();
            progressed = true;
            --c.opsPending;
            release(op.carve);
        }
    }
    return progressed;
}

void NavTiledMesh::finishBatch() {
    for (const Op& op : inFlight_) {
        Carve& c = carves_[static_cast<std::size_t>(op.carve)];
        --c.opsPending;
        // A carve taken back while its cut was being made keeps its obstacle until its own
        // removal, still queued, takes it out.
        if (op.removal) {
            // The slot is free only now, so obstaclesInCache_ must not drop any earlier or feed
            // would count on room the cache does not have.
            c.ref = 0;
            --obstaclesInCache_;
        }
        release(op.carve);
    }
    inFlight_.clear();
}

int NavTiledMesh::update(int maxTileBuilds) {
    int builds = 0;
    while (builds < maxTileBuilds) {
        // Forced tiles go before any batch, and each entry costs one build even if the tile has
        // several layers.
        if (!forced_.empty()) {
            const ForcedTile f = forced_.front();
            forced_.pop_front();
            tileCache_->buildNavMeshTilesAt(f.x, f.z, navMesh_);
            ++builds;
            continue;
        }
        if (inFlight_.empty()) {
            if (ops_.empty() || !feed()) break;
            // feed may have only dropped ops that cancelled out, or grown the cache; that costs no
            // build, so the loop looks again.
            if (inFlight_.empty()) continue;
        }
        bool upToDate = false;
        // The first call of a batch takes in its requests, and each call rebuilds at most one
        // tile. Only when the cache reports that nothing is left may the batch be settled.
        tileCache_->update(0, navMesh_, &upToDate);
        ++builds;
        if (upToDate) finishBatch();
    }
    return builds;
}

bool NavTiledMesh::pendingNear(const Vec3& point, std::uint64_t stamp) const {
    // Tells whether a change queued no later than `stamp` has still to reach the tile under the
    // point. Newer changes are ignored, so a caller waiting on an old stamp is not held up by
    // carves added since.
    const int x = tileX(point.x), z = tileZ(point.z);
    for (const ForcedTile& f : forced_)
        if (f.stamp <= stamp && f.x == x && f.z == z) return true;
    for (const Op& op : inFlight_)
        if (op.stamp <= stamp && carves_[static_cast<std::size_t>(op.carve)].tiles.contains(x, z)) return true;
    for (const Op& op : ops_)
        if (op.stamp <= stamp && carves_[static_cast<std::size_t>(op.carve)].tiles.contains(x, z)) return true;
    return false;
}

} // namespace bt
