/*
 * Turns world-space triangles into compressed tile layers, from which the tiled mesh is later
 * made. buildNavLayers checks the limits, fixes the grid, marks the walkable triangles once and
 * hands tile numbers to worker threads. Each worker runs buildTile, which voxelizes the triangles
 * near its tile, filters and erodes the walkable cells, and stores one layer per stacked floor.
 * Workers share read-only input and write to separate results, so no locks are needed; after the
 * join the calling thread logs the messages and gathers the layers in tile order, which makes the
 * output independent of thread timing.
 */
#include "engine/navigation/detour/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/navigation/detour/NavTileCacheParts.h"

namespace bt {

// The layer data comes from Detour's allocator, so it has to go back through dtFree and not
// delete.
void DetourFree::operator()(unsigned char* p) const { dtFree(p); }

namespace {

// Recast's messages, kept to be logged on the calling thread once the workers are done.
class NavBuildContext final : public rcContext {
public:
    NavBuildContext() : rcContext(true) { enableTimer(false); }
    std::vector<std::pair<rcLogCategory, std::string>> messages;

protected:
    // Progress messages are dropped. The text is copied by length, with a negative length taken as
    // empty, because Recast's buffer does not outlive the call.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR || category == RC_LOG_WARNING)
            messages.emplace_back(category, std::string(msg, static_cast<std::size_t>(std::max(len, 0))));
    }
};

// Recast's working sets for one tile, freed however the tile ends.
struct TileWork {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcHeightfieldLayerSet* layers = nullptr;
    // The free functions accept null, so this also holds when one of the allocations failed.
    ~TileWork() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeHeightfieldLayerSet(layers);
    }
};

// More floors stacked in one tile than this are dropped (a level is a track, not a tower).
constexpr int kMaxLayersPerTile = 32;
#if BT_HAS_THREADS
// Tiles are built in parallel by at most this many threads.
constexpr unsigned kMaxBuildThreads = 8;
#endif

// What the tiles share: the geometry with its walkable marks and ground-plane bounds.
struct BuildInput {
    // References, not copies: the caller's geometry and settings must stay alive and unchanged
    // until the workers are joined.
    const NavGeometry& geometry;
    const NavSettings& settings;
    NavVoxelParams vox;
    float bmin[3], bmax[3];
    // Side of a tile without its border, in world units.
    float tileWorld;
    std::vector<unsigned char> areas;
    std::vector<float> triBounds; // minX, minZ, maxX, maxZ per triangle
};

// One tile's outcome.
struct TileResult {
    std::vector<NavTileLayerData> layers;
    std::string error;
    std::vector<std::pair<rcLogCategory, std::string>> messages;
};

std::string tileName(int tx, int tz) { return "tile " + std::to_string(tx) + ", " + std::to_string(tz); }

// Runs on several threads at once, so it may read the input but write nowhere except its own
// result. A tile that no triangle touches ends with no layers and no error.
void buildTile(const BuildInput& in, int tx, int tz, TileResult& result) {
    const NavSettings& s = in.settings;
    const NavGeometry& g = in.geometry;
    const int paddedSize = s.tileSize + 2 * in.vox.borderSize;
    const float border = static_cast<float>(in.vox.borderSize) * s.cellSize;
    // The box is widened by the border on x and z, so that erosion and the ledge filter see the
    // floor beyond the tile's edge and do not treat that edge as a drop. A tile size of 48 with a
    // border of 5 gives 58 cells a side. Height covers the whole level.
    float tmin[3] = {in.bmin[0] + tx * in.tileWorld - border, in.bmin[1], in.bmin[2] + tz * in.tileWorld - border};
    float tmax[3] = {in.bmin[0] + (tx + 1) * in.tileWorld + border, in.bmax[1], in.bmin[2] + (tz + 1) * in.tileWorld + border};

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (int t = 0; t < g.triangleCount(); ++t) {
        const float* b = &in.triBounds[4 * static_cast<std::size_t>(t)];
        // Strict comparisons keep a triangle that just touches the padded box. The test uses the
        // bounding rectangle, so a few triangles that miss the tile get through, and rasterizing
        // clips them.
        if (b[0] > tmax[0] || b[2] < tmin[0] || b[1] > tmax[2] || b[3] < tmin[2]) continue;
        const int* tri = &g.triangles[3 * static_cast<std::size_t>(t)];
        tris.insert(tris.end(), tri, tri + 3);
        areas.push_back(in.areas[static_cast<std::size_t>(t)]);
    }
    if (tris.empty()) return;

    NavBuildContext ctx;
    TileWork work;
    work.solid = rcAllocHeightfield();
    work.compact = rcAllocCompactHeightfield();
    work.layers = rcAllocHeightfieldLayerSet();
    const NavVoxelParams& vox = in.vox;
    if (!work.solid || !work.compact || !work.layers) {
        result.error = "out of memory building " + tileName(tx, tz);
    } else if (!rcCreateHeightfield(&ctx, *work.solid, paddedSize, paddedSize, tmin, tmax, s.cellSize, s.cellHeight) ||
               !rcRasterizeTriangles(&ctx, g.vertices.data(), g.vertexCount(), tris.data(), areas.data(),
                                     static_cast<int>(areas.size()), *work.solid, vox.walkableClimb)) {
        result.error = "Recast could not rasterize " + tileName(tx, tz);
    } else {
        // This filter can make low steps walkable again, so it runs first; the next two then clear
        // ledges and spots without headroom from the result.
        rcFilterLowHangingWalkableObstacles(&ctx, vox.walkableClimb, *work.solid);
        rcFilterLedgeSpans(&ctx, vox.walkableHeight, vox.walkableClimb, *work.solid);
        rcFilterWalkableLowHeightSpans(&ctx, vox.walkableHeight, *work.solid);
        // The chain stops at the first failure. Erosion pulls the walkable area back by the agent
        // radius, so an agent's centre can use all that is left, and the layer step trims the
        // border off again.
        if (!rcBuildCompactHeightfield(&ctx, vox.walkableHeight, vox.walkableClimb, *work.solid, *work.compact) ||
            !rcErodeWalkableArea(&ctx, vox.walkableRadius, *work.compact) ||
            !rcBuildHeightfieldLayers(&ctx, *work.compact, vox.borderSize, vox.walkableHeight, *work.layers))
            result.error = "Recast could not build the layers of " + tileName(tx, tz);
    }
    // Taken before the error check, so that a failed tile still has its messages logged.
    result.messages = std::move(ctx.messages);
    if (!result.error.empty()) return;

    const int layerCount = std::min(work.layers->nlayers, kMaxLayersPerTile);
    if (work.layers->nlayers > kMaxLayersPerTile)
        result.messages.emplace_back(RC_LOG_WARNING, tileName(tx, tz) + " has " + std::to_string(work.layers->nlayers) +
                                                         " stacked floors; only " + std::to_string(kMaxLayersPerTile) +
                                                         " are kept");
    NavLayerStore store;
    for (int i = 0; i < layerCount; ++i) {
        const rcHeightfieldLayer& layer = work.layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // Detour calls the second ground axis y; here it is z.
        header.ty = tz;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // The header has one byte for each of these. The 255-cell check in buildNavLayers, made on
        // the wider padded size, keeps them in range.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&store, &header, layer.heights, layer.areas, layer.cons, &data, &size))) {
            result.error = "Detour could not store layer " + std::to_string(i) + " of " + tileName(tx, tz);
            return;
        }
        // The buffer takes over the block and frees it with the layer, so nothing here releases it
        // by hand.
        result.layers.push_back(NavTileLayerData{tx, tz, i, DetourBuffer(data), size});
    }
}

} // namespace

NavVoxelParams voxelParams(const NavSettings& s) {
    NavVoxelParams v;
    v.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    v.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    v.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    v.borderSize = v.walkableRadius + 3;
    return v;
}

// The error text must be empty on entry, because the result is read from it at the end. On false,
// out may still hold the layers of tiles that succeeded, so callers should discard it.
bool buildNavLayers(const NavGeometry& geometry, const NavSettings& s, NavBuildOutput& out, std::string& error) {
    out = NavBuildOutput{};
    if (geometry.empty()) return true;

    BuildInput in{geometry, s, voxelParams(s), {}, {}, static_cast<float>(s.tileSize) * s.cellSize, {}, {}};
    const int paddedSize = s.tileSize + 2 * in.vox.borderSize;
    // A tile of 245 cells with a border of 5 comes to exactly 255 and passes; 246 does not.
    if (paddedSize > 255) {
        error = "a tile of " + std::to_string(s.tileSize) + " cells plus its border of " + std::to_string(in.vox.borderSize) +
                " cells on each side is wider than 255 cells; lower tileSize or agentRadius / cellSize";
        return false;
    }
    if (in.vox.walkableHeight > 255 || in.vox.walkableClimb > 255) {
        error = "agentHeight / cellHeight and agentMaxClimb / cellHeight must stay within 255 cells";
        return false;
    }

    rcCalcBounds(geometry.vertices.data(), geometry.vertexCount(), in.bmin, in.bmax);
    // Recast rounds a flat floor's height up to the next cell; starting the cells just under the
    // lowest floor makes that floor, and every floor a whole number of cells above it, come out
    // where it really is instead of up to a cell higher.
    in.bmin[1] -= 0.99f * s.cellHeight;
    int gridW = 0, gridH = 0;
    rcCalcGridSize(in.bmin, in.bmax, s.cellSize, &gridW, &gridH);
    // Division rounded up, so a partly filled last tile still counts: 100 cells in tiles of 48
    // give 147 / 48 = 3, while 96 give 143 / 48 = 2.
    out.tilesX = (gridW + s.tileSize - 1) / s.tileSize;
    out.tilesZ = (gridH + s.tileSize - 1) / s.tileSize;
    out.tileWorldSize = in.tileWorld;
    // Copied after the floor was lowered, so the origin matches the bounds that the tiles are
    // built with.
    dtVcopy(out.origin, in.bmin);
    dtVcopy(out.boundsMax, in.bmax);

    // Walkable marks and ground-plane bounds per triangle, once for the whole geometry.
    const int triCount = geometry.triangleCount();
    // Zero means not walkable. Recast marks just the triangles within the slope limit and leaves
    // the rest as they are, so the zeros have to be there first.
    in.areas.assign(static_cast<std::size_t>(triCount), 0);
    NavBuildContext ctx;
    rcMarkWalkableTriangles(&ctx, s.agentMaxSlope, geometry.vertices.data(), geometry.vertexCount(),
                            geometry.triangles.data(), triCount, in.areas.data());
    in.triBounds.resize(static_cast<std::size_t>(triCount) * 4);
    for (int t = 0; t < triCount; ++t) {
        float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const float* v = &geometry.vertices[3 * static_cast<std::size_t>(geometry.triangles[3 * t + k])];
            minX = std::min(minX, v[0]);
            maxX = std::max(maxX, v[0]);
            minZ = std::min(minZ, v[2]);
            maxZ = std::max(maxZ, v[2]);
        }
        float* b = &in.triBounds[4 * static_cast<std::size_t>(t)];
        b[0] = minX, b[1] = minZ, b[2] = maxX, b[3] = maxZ;
    }

    // Tiles are independent: a few threads take them in turn; the results keep tile order.
    const int tileCount = out.tilesX * out.tilesZ;
    // Sized once before any thread starts, so the elements never move while workers hold
    // references to them.
    std::vector<TileResult> results(static_cast<std::size_t>(tileCount));
    std::atomic<int> next{0};
    auto worker = [&] {
        // The atomic counter gives each tile to exactly one worker. Numbers run along x first:
        // with 3 tiles across, tile 7 is x 1, z 2.
        for (int i = next++; i < tileCount; i = next++)
            buildTile(in, i % out.tilesX, i / out.tilesX, results[static_cast<std::size_t>(i)]);
    };
#if BT_HAS_THREADS
    // One thread per eight tiles, so that small levels do not pay for starting threads: 20 tiles
    // allow 2. hardware_concurrency may return 0 when it does not know, hence the lower bound of
    // 1.
    const unsigned threads = std::min({std::max(1u, std::thread::hardware_concurrency()), kMaxBuildThreads,
                                       static_cast<unsigned>(std::max(tileCount / 8, 1))});
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well; for 2 threads one is created.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // The workers use locals of this function by reference, so all must finish before the results
    // are read.
    for (std::thread& t : pool) t.join();
#else
    worker();
#endif

    for (TileResult& r : results) {
        for (const auto& [category, text] : r.messages) {
            if (category == RC_LOG_ERROR) log::error("navigation build: " + text);
            else log::warning("navigation build: " + text);
        }
        // The error kept is the first in tile order, not the first to happen, so the same input
        // reports the same tile each time.
        if (!r.error.empty() && error.empty()) error = r.error;
        for (NavTileLayerData& layer : r.layers) out.layers.push_back(std::move(layer));
    }
    return error.empty();
}

} // namespace bt
