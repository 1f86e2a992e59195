#pragma once
// The walkable triangles of a level, in world space, as Recast takes them.
#include <vector>

#include "engine/core/Math.h"

namespace bt {

struct NavGeometry {
    std::vector<float> vertices; // x, y, z per vertex
    std::vector<int> triangles;  // three vertex indices per triangle

    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    bool empty() const { return triangles.empty(); }

    int addVertex(const Vec3& v) {
        vertices.insert(vertices.end(), {v.x, v.y, v.z});
        return vertexCount() - 1;
    }
    Vec3 vertex(int i) const { return {vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]}; }

    // Recast takes a triangle's front from the order of its corners (cross(b - a, c - a)); only
    // a front facing up can be walked on. The corners are ordered so that the front faces
    // `outward`, so that the underside of a box is never walkable.
    void addTriangle(int a, int b, int c, const Vec3& outward) {
        const Vec3 n = glm::cross(vertex(b) - vertex(a), vertex(c) - vertex(a));
        if (glm::dot(n, outward) < 0) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
};

} // namespace bt
