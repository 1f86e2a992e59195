#pragma once
// Navigation parameters: how the walkable mesh is built from the level's surfaces, and how the
// runtime (crowd, carving) behaves. They live in the "navigation" section of the project
// settings (assets/project.json); every key is optional and falls back to the value below.
#include <string>
#include <vector>

namespace bt {

class Data;

struct NavSettings {
    // Build: the agent the mesh is made for (metres, degrees).
    float agentRadius = 0.3f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    // Build: voxel size (metres) and tile size (cells along one side).
    float cellSize = 0.15f;
    float cellHeight = 0.1f;
    int tileSize = 48;
    float maxSimplificationError = 1.3f; // how far (cells) a mesh edge may stray from the voxels

    // Runtime.
    float snapDistance = 1.0f;            // an agent placed off the mesh snaps this far at most
    float destinationSnapDistance = 4.0f; // a destination off the mesh snaps this far at most
    float warpDistance = 3.0f;            // a transform moved further than this in one frame warps its agent
    int agentCapacity = 256;              // first crowd size; grows by doubling
    int obstacleCapacity = 512;           // first carving-obstacle capacity; grows by doubling
    int tileUpdatesPerFrame = 5;          // carving work per frame, in rebuilt tiles

    // Reads the keys of `section` over the defaults. Each bad value leaves its default and adds a
    // message naming the key to `errors` (the caller says where the section came from).
    static NavSettings fromData(const Data& section, std::vector<std::string>& errors);
    // The "navigation" section of the "project" settings asset; problems are logged as errors.
    static NavSettings fromProject();
};

} // namespace bt
