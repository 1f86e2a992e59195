/*
 * Generates the built-in shapes as vertex and index arrays and hands them out by name. Each shape
 * function lays out positions, normals and uvs through a MeshBuilder, which cuts quads and grids
 * into triangles, settles their winding and measures the bounds at the end. The results sit in
 * static tables that are filled on first use and not changed afterwards, so callers can keep the
 * pointers and tell meshes apart by address, as coarseMesh() does.
 */
#include "engine/render/MeshData.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace bt {

namespace {

constexpr float kPi = 3.14159265358979f;

// Indices are 16 bits wide, so one mesh can address at most 65536 vertices. The largest shape
// built here, the capsule, has 18 rows of 25, which is 450.
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name) { mesh_.name = std::move(name); }

    std::uint16_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        mesh_.vertices.push_back({p, n, uv});
        return static_cast<std::uint16_t>(mesh_.vertices.size() - 1);
    }
    void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const Vec3 e = glm::cross(at(b) - at(a), at(c) - at(a));
        // At the bottom pole sin(kPi) is not quite zero in floating point, hence a threshold
        // instead of a test for equality.
        if (glm::dot(e, e) < 1e-12f) return; // degenerate (the poles of a sphere)
        // Seen from the front, a counter-clockwise triangle's cross product points into the
        // surface in this left-handed world; turn the ones that came out the other way.
        const Vec3 n = mesh_.vertices[a].normal + mesh_.vertices[b].normal + mesh_.vertices[c].normal;
        // The plane's first triangle gives (0, -100, 0) against normals that point up, so it stays
        // as it is. Callers need correct normals but may pass the corners in either direction.
        if (glm::dot(e, n) > 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    // The corners go around the edge in order, since the quad is split along the diagonal from a
    // to c.
    void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // A grid of rows x columns quads, from vertices laid out row by row ((columns + 1) per row).
    void grid(std::uint16_t first, int rows, int columns) {
        const int stride = columns + 1;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                // With 24 columns the stride is 25, so row 1, column 2 of a grid starting at
                // vertex 0 joins vertices 27, 28, 53 and 52.
                const auto i = static_cast<std::uint16_t>(first + r * stride + c);
                quad(i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + stride + 1),
                     static_cast<std::uint16_t>(i + stride));
            }
    }
    std::uint16_t next() const { return static_cast<std::uint16_t>(mesh_.vertices.size()); }

    // Moves the mesh out, so the builder is spent after this call.
    MeshData finish() {
        mesh_.computeBounds();
        return std::move(mesh_);
    }

private:
    const Vec3& at(std::uint16_t i) const { return mesh_.vertices[i].position; }
    MeshData mesh_;
};

// Faces share no vertices: each corner is stored three times, once per face normal, 24 in all.
// Shared corners could hold just one normal and one uv, which would blur the edges in the
// lighting.
MeshData makeCube() {
    MeshBuilder b("Cube");
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes across the face.
        const Vec3 u = std::abs(n.x) > 0.5f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
        const Vec3 v = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Vec3 c = n * 0.5f;
        const std::uint16_t i0 = b.vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
        const std::uint16_t i1 = b.vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
        const std::uint16_t i2 = b.vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
        const std::uint16_t i3 = b.vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
        b.quad(i0, i1, i2, i3);
    }
    return b.finish();
}

// A latitude-longitude sphere of radius 0.5; the capsule pulls its halves apart by `stretch`.
MeshData makeRoundShape(std::string name, float stretch, int segments, int rings) {
    MeshBuilder b(std::move(name));
    const std::uint16_t first = b.next();
    // `rings` has to be even, or ring `half` would not lie on the equator.
    const int half = rings / 2;
    // The capsule repeats the equator so that each half keeps its own ring.
    const int rowCount = stretch > 0 ? rings + 2 : rings + 1;
    for (int row = 0; row < rowCount; ++row) {
        // With 16 rings, row 8 is ring 8 moved up and row 9 is ring 8 again moved down; later rows
        // run one ahead of their ring, up to row 17 for ring 16. The quads between rows 8 and 9
        // form the capsule's straight wall.
        const int ring = stretch > 0 && row > half ? row - 1 : row;
        const float lat = kPi * static_cast<float>(ring) / static_cast<float>(rings); // 0 at the top
        const float y = 0.5f * std::cos(lat);
        const float r = 0.5f * std::sin(lat);
        const float offset = stretch > 0 ? (row <= half ? stretch : -stretch) : 0.0f;
        // The last column repeats the first one's position with u = 1 instead of 0. Without it the
        // closing quads would run the texture backwards across a single segment.
        for (int s = 0; s <= segments; ++s) {
            const float lon = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n(std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon));
            const Vec3 p(r * std::cos(lon), y + offset, r * std::sin(lon));
            // For the capsule this is 2, so v goes from 0 at y = -1 to 1 at y = 1, and the two
            // equators get 0.25 and 0.75.
            const float total = 1.0f + 2 * stretch;
            b.vertex(p, n, {static_cast<float>(s) / static_cast<float>(segments), (p.y + total * 0.5f) / total});
        }
    }
    b.grid(first, rowCount - 1, segments);
    return b.finish();
}

MeshData makeCylinder(int segments) {
    MeshBuilder b("Cylinder");
    const std::uint16_t side = b.next();
    for (int row = 0; row < 2; ++row) {
        const float y = row == 0 ? 1.0f : -1.0f;
        for (int s = 0; s <= segments; ++s) {
            const float lon = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n(std::cos(lon), 0, std::sin(lon));
            b.vertex({0.5f * n.x, y, 0.5f * n.z}, n, {static_cast<float>(s) / static_cast<float>(segments), row == 0 ? 1.0f : 0.0f});
        }
    }
    b.grid(side, 1, segments);
    // The caps need vertices of their own, because their normals point along y while the side's
    // point outwards.
    for (float y : {1.0f, -1.0f}) {
        const Vec3 n(0, y, 0);
        const std::uint16_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
        const std::uint16_t rim = b.next();
        for (int s = 0; s < segments; ++s) {
            const float lon = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            b.vertex({0.5f * std::cos(lon), y, 0.5f * std::sin(lon)}, n,
                     {0.5f + 0.5f * std::cos(lon), 0.5f + 0.5f * std::sin(lon)});
        }
        // Cap uvs have no seam, so the rim is not repeated and the modulo closes the fan: with 24
        // segments the last triangle joins rim vertices 23 and 0.
        for (int s = 0; s < segments; ++s)
            b.triangle(centre, static_cast<std::uint16_t>(rim + s), static_cast<std::uint16_t>(rim + (s + 1) % segments));
    }
    return b.finish();
}

MeshData makePlane() {
    MeshBuilder b("Plane");
    const Vec3 up(0, 1, 0);
    const std::uint16_t i0 = b.vertex({-5, 0, -5}, up, {0, 0});
    const std::uint16_t i1 = b.vertex({5, 0, -5}, up, {1, 0});
    const std::uint16_t i2 = b.vertex({5, 0, 5}, up, {1, 1});
    const std::uint16_t i3 = b.vertex({-5, 0, 5}, up, {0, 1});
    b.quad(i0, i1, i2, i3);
    return b.finish();
}

MeshData makeQuad() {
    MeshBuilder b("Quad");
    const Vec3 n(0, 0, -1);
    const std::uint16_t i0 = b.vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    const std::uint16_t i1 = b.vertex({0.5f, -0.5f, 0}, n, {1, 0});
    const std::uint16_t i2 = b.vertex({0.5f, 0.5f, 0}, n, {1, 1});
    const std::uint16_t i3 = b.vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    b.quad(i0, i1, i2, i3);
    return b.finish();
}

// std::less<> lets find() take a string_view without building a string first.
const std::map<std::string, std::unique_ptr<MeshData>, std::less<>>& builtins() {
    static const auto meshes = [] {
        std::map<std::string, std::unique_ptr<MeshData>, std::less<>> m;
        auto add = [&](MeshData d) {
            // The key is copied out before the mesh itself is moved away.
            std::string name = d.name;
            m.emplace(std::move(name), std::make_unique<MeshData>(std::move(d)));
        };
        add(makeCube());
        add(makeRoundShape("Sphere", 0, 24, 16));
        add(makeRoundShape("Capsule", 0.5f, 24, 16));
        add(makeCylinder(24));
        add(makePlane());
        add(makeQuad());
        return m;
    }();
    return meshes;
}

} // namespace

// Both radii are measured from the origin, not from the middle of the vertices. The cube gets
// about 0.87 and 0.71; a mesh without vertices gets 0 for both.
void MeshData::computeBounds() {
    boundingRadius = 0;
    footprintRadius = 0;
    for (const MeshVertex& v : vertices) {
        boundingRadius = std::max(boundingRadius, glm::length(v.position));
        footprintRadius = std::max(footprintRadius, std::sqrt(v.position.x * v.position.x + v.position.z * v.position.z));
    }
}

const MeshData* builtinMesh(std::string_view name) {
    const auto& m = builtins();
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.get();
}

// Looks the mesh up by address, so only the very object that builtinMesh() returns is found. A
// copy of the sphere, or a coarse mesh itself, gives null.
const MeshData* coarseMesh(const MeshData& mesh) {
    static const auto coarse = [] {
        std::map<const MeshData*, std::unique_ptr<MeshData>> m;
        m.emplace(builtinMesh("Sphere"), std::make_unique<MeshData>(makeRoundShape("Sphere", 0, 6, 4)));
        m.emplace(builtinMesh("Capsule"), std::make_unique<MeshData>(makeRoundShape("Capsule", 0.5f, 6, 4)));
        m.emplace(builtinMesh("Cylinder"), std::make_unique<MeshData>(makeCylinder(6)));
        return m;
    }();
    const auto it = coarse.find(&mesh);
    return it == coarse.end() ? nullptr : it->second.get();
}

const std::vector<std::string>& builtinMeshNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        // The map is sorted, so the names come out in alphabetical order.
        for (const auto& [name, mesh] : builtins()) n.push_back(name);
        return n;
    }();
    return names;
}

} // namespace bt
