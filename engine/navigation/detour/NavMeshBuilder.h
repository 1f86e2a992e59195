#pragma once
// Recast's half of the navigation build: walkable triangles in, one compressed tile-cache layer
// per walkable floor of each tile out. Detour's tile cache (NavTiledMesh) turns the layers into
// navigation-mesh tiles, and rebuilds them when obstacles carve.
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavSettings.h"
#include "engine/navigation/NavGeometry.h"

namespace bt {

// Frees what Detour allocated.
struct DetourFree {
    void operator()(unsigned char* p) const;
};
using DetourBuffer = std::unique_ptr<unsigned char, DetourFree>;

struct NavTileLayerData {
    int tileX = 0, tileZ = 0, layer = 0;
    DetourBuffer data; // dtTileCacheLayerHeader then the layer, as the tile cache reads it
    int size = 0;
};

struct NavBuildOutput {
    float origin[3] = {0, 0, 0}; // the corner of tile (0, 0), at the geometry's lowest point
    float boundsMax[3] = {0, 0, 0};
    int tilesX = 0, tilesZ = 0;
    float tileWorldSize = 0; // metres along one side of a tile
    std::vector<NavTileLayerData> layers;
};

// The cell-unit Recast values derived from the metric settings.
struct NavVoxelParams {
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0, borderSize = 0;
};
NavVoxelParams voxelParams(const NavSettings& settings);

// Builds every tile of `geometry`. False, with `error` set, when the settings cannot describe a
// tile or Recast fails; empty geometry gives true and no layers.
bool buildNavLayers(const NavGeometry& geometry, const NavSettings& settings, NavBuildOutput& out, std::string& error);

} // namespace bt
