#pragma once
// Triangle meshes on the CPU side, and the built-in shapes every template can name:
// "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad".
//
// Sizes follow the usual unit shapes: the cube, sphere (diameter 1), capsule (height 2,
// diameter 1) and cylinder (height 2, diameter 1) are centred on the origin; the plane is 10 x 10
// on y = 0 facing up; the quad is 1 x 1 in the xy plane facing -z (towards a camera looking
// along +z). Triangles wind counter-clockwise on the screen when seen from the front, which is
// OpenGL's front face: a left-handed view maps world x and y to the screen unmirrored.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace bt {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices; // triangles
    // A sphere around the origin that holds every vertex (for culling).
    float boundingRadius = 0;
    // The widest extent in x and z from the origin (for blob shadows).
    float footprintRadius = 0;

    void computeBounds();
};

// The built-in mesh of that name, or null when there is none. Built once, shared.
const MeshData* builtinMesh(std::string_view name);
// A coarse version of a built-in round shape (sphere, capsule, cylinder: 6 facets around
// instead of 24, and 4 rings instead of 16) for things drawn far away, where a software
// rasteriser's cost is its triangles; null for the other meshes.
const MeshData* coarseMesh(const MeshData& mesh);
const std::vector<std::string>& builtinMeshNames();

} // namespace bt
