#include "engine/navigation/detour/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/navigation/detour/NavTileCacheParts.h"

namespace bt {

void DetourFree::operator()(unsigned char* p) const { dtFree(p); }

namespace {

// Recast's messages go to our log.
class NavBuildContext final : public rcContext {
public:
    NavBuildContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        const std::string text = "navigation build: " + std::string(msg, static_cast<std::size_t>(std::max(len, 0)));
        if (category == RC_LOG_ERROR) log::error(text);
        else if (category == RC_LOG_WARNING) log::warning(text);
    }
};

// Recast's working sets for one tile, freed however the tile ends.
struct TileWork {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcHeightfieldLayerSet* layers = nullptr;
    ~TileWork() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeHeightfieldLayerSet(layers);
    }
};

// More floors stacked in one tile than this are dropped (a level is a track, not a tower).
constexpr int kMaxLayersPerTile = 32;

} // namespace

NavVoxelParams voxelParams(const NavSettings& s) {
    NavVoxelParams v;
    v.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    v.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    v.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    v.borderSize = v.walkableRadius + 3;
    return v;
}

bool buildNavLayers(const NavGeometry& geometry, const NavSettings& s, NavBuildOutput& out, std::string& error) {
    out = NavBuildOutput{};
    if (geometry.empty()) return true;

    const NavVoxelParams vox = voxelParams(s);
    const int paddedSize = s.tileSize + 2 * vox.borderSize;
    if (paddedSize > 255) {
        error = "a tile of " + std::to_string(s.tileSize) + " cells plus its border of " + std::to_string(vox.borderSize) +
                " cells on each side is wider than 255 cells; lower tileSize or agentRadius / cellSize";
        return false;
    }
    if (vox.walkableHeight > 255 || vox.walkableClimb > 255) {
        error = "agentHeight / cellHeight and agentMaxClimb / cellHeight must stay within 255 cells";
        return false;
    }

    float bmin[3], bmax[3];
    rcCalcBounds(geometry.vertices.data(), geometry.vertexCount(), bmin, bmax);
    // Recast rounds a flat floor's height up to the next cell; starting the cells just under the
    // lowest floor makes that floor, and every floor a whole number of cells above it, come out
    // where it really is instead of up to a cell higher.
    bmin[1] -= 0.99f * s.cellHeight;
    const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    int gridW = 0, gridH = 0;
    rcCalcGridSize(bmin, bmax, s.cellSize, &gridW, &gridH);
    out.tilesX = (gridW + s.tileSize - 1) / s.tileSize;
    out.tilesZ = (gridH + s.tileSize - 1) / s.tileSize;
    out.tileWorldSize = tileWorld;
    dtVcopy(out.origin, bmin);
    dtVcopy(out.boundsMax, bmax);

    // Walkable marks per triangle, once for the whole geometry.
    const int triCount = geometry.triangleCount();
    std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), 0);
    NavBuildContext ctx;
    rcMarkWalkableTriangles(&ctx, s.agentMaxSlope, geometry.vertices.data(), geometry.vertexCount(),
                            geometry.triangles.data(), triCount, areas.data());

    // Triangle bounds on the ground plane, to hand each tile only what overlaps it.
    std::vector<float> triBounds(static_cast<std::size_t>(triCount) * 4);
    for (int t = 0; t < triCount; ++t) {
        float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const float* v = &geometry.vertices[3 * static_cast<std::size_t>(geometry.triangles[3 * t + k])];
            minX = std::min(minX, v[0]);
            maxX = std::max(maxX, v[0]);
            minZ = std::min(minZ, v[2]);
            maxZ = std::max(maxZ, v[2]);
        }
        float* b = &triBounds[4 * static_cast<std::size_t>(t)];
        b[0] = minX, b[1] = minZ, b[2] = maxX, b[3] = maxZ;
    }

    NavLayerStore store;
    std::vector<int> tileTris;
    std::vector<unsigned char> tileAreas;
    const float border = static_cast<float>(vox.borderSize) * s.cellSize;

    for (int tz = 0; tz < out.tilesZ; ++tz) {
        for (int tx = 0; tx < out.tilesX; ++tx) {
            float tmin[3] = {bmin[0] + tx * tileWorld - border, bmin[1], bmin[2] + tz * tileWorld - border};
            float tmax[3] = {bmin[0] + (tx + 1) * tileWorld + border, bmax[1], bmin[2] + (tz + 1) * tileWorld + border};

            tileTris.clear();
            tileAreas.clear();
            for (int t = 0; t < triCount; ++t) {
                const float* b = &triBounds[4 * static_cast<std::size_t>(t)];
                if (b[0] > tmax[0] || b[2] < tmin[0] || b[1] > tmax[2] || b[3] < tmin[2]) continue;
                tileTris.insert(tileTris.end(), &geometry.triangles[3 * static_cast<std::size_t>(t)],
                                &geometry.triangles[3 * static_cast<std::size_t>(t)] + 3);
                tileAreas.push_back(areas[static_cast<std::size_t>(t)]);
            }
            if (tileTris.empty()) continue;

            TileWork work;
            work.solid = rcAllocHeightfield();
            work.compact = rcAllocCompactHeightfield();
            work.layers = rcAllocHeightfieldLayerSet();
            if (!work.solid || !work.compact || !work.layers) {
                error = "out of memory building tile " + std::to_string(tx) + ", " + std::to_string(tz);
                return false;
            }
            if (!rcCreateHeightfield(&ctx, *work.solid, paddedSize, paddedSize, tmin, tmax, s.cellSize, s.cellHeight) ||
                !rcRasterizeTriangles(&ctx, geometry.vertices.data(), geometry.vertexCount(), tileTris.data(),
                                      tileAreas.data(), static_cast<int>(tileAreas.size()), *work.solid,
                                      vox.walkableClimb)) {
                error = "Recast could not rasterize tile " + std::to_string(tx) + ", " + std::to_string(tz);
                return false;
            }
            rcFilterLowHangingWalkableObstacles(&ctx, vox.walkableClimb, *work.solid);
            rcFilterLedgeSpans(&ctx, vox.walkableHeight, vox.walkableClimb, *work.solid);
            rcFilterWalkableLowHeightSpans(&ctx, vox.walkableHeight, *work.solid);
            if (!rcBuildCompactHeightfield(&ctx, vox.walkableHeight, vox.walkableClimb, *work.solid, *work.compact) ||
                !rcErodeWalkableArea(&ctx, vox.walkableRadius, *work.compact) ||
                !rcBuildHeightfieldLayers(&ctx, *work.compact, vox.borderSize, vox.walkableHeight, *work.layers)) {
                error = "Recast could not build the layers of tile " + std::to_string(tx) + ", " + std::to_string(tz);
                return false;
            }

            const int layerCount = std::min(work.layers->nlayers, kMaxLayersPerTile);
            if (work.layers->nlayers > kMaxLayersPerTile)
                log::warning("navigation build: tile " + std::to_string(tx) + ", " + std::to_string(tz) + " has " +
                             std::to_string(work.layers->nlayers) + " stacked floors; only " +
                             std::to_string(kMaxLayersPerTile) + " are kept");
            for (int i = 0; i < layerCount; ++i) {
                const rcHeightfieldLayer& layer = work.layers->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                header.ty = tz;
                header.tlayer = i;
                dtVcopy(header.bmin, layer.bmin);
                dtVcopy(header.bmax, layer.bmax);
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
                    error = "Detour could not store layer " + std::to_string(i) + " of tile " + std::to_string(tx) + ", " +
                            std::to_string(tz);
                    return false;
                }
                out.layers.push_back(NavTileLayerData{tx, tz, i, DetourBuffer(data), size});
            }
        }
    }
    return true;
}

} // namespace bt
