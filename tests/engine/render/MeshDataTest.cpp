/*
 * Compares the built-in meshes with sizes worked out by hand, then walks their indices and
 * vertices to see that triangles are whole, indices stay in range and normals have unit length. A
 * name that isn't built in gives null.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MeshData.h"

namespace bt {
namespace {

TEST(BuiltinMeshes, HaveTheirUnitSizesAndOutwardNormals) {
    struct Case {
        const char* name;
        float boundingRadius;
        float footprintRadius;
        bool closed; // normals point away from the centre
    };
    // The bounding radius reaches the farthest corner, the footprint leaves out the height. A unit
    // cube has sqrt(3 * 0.25) and sqrt(2 * 0.25); a cylinder of radius 0.5 and half height 1 has
    // sqrt(0.25 + 1) and 0.5.
    const Case cases[] = {
        {"Cube", std::sqrt(0.75f), std::sqrt(0.5f), true},
        {"Sphere", 0.5f, 0.5f, true},
        {"Capsule", 1.0f, 0.5f, true},
        {"Cylinder", std::sqrt(1.25f), 0.5f, true},
        {"Plane", std::sqrt(50.0f), std::sqrt(50.0f), false},
        {"Quad", std::sqrt(0.5f), 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData* mesh = builtinMesh(c.name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_NEAR(mesh->boundingRadius, c.boundingRadius, 1e-3f);
        EXPECT_NEAR(mesh->footprintRadius, c.footprintRadius, 1e-3f);
        ASSERT_FALSE(mesh->indices.empty());
        EXPECT_EQ(mesh->indices.size() % 3, 0u);
        for (std::uint16_t i : mesh->indices) ASSERT_LT(i, mesh->vertices.size());
        for (const MeshVertex& v : mesh->vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
            // This works because these shapes are convex around the origin; flat meshes have no
            // inside to point away from.
            if (c.closed) {
                EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f) << "a normal points inwards";
            }
        }
    }
    EXPECT_EQ(builtinMesh("Plane")->vertices[0].normal, Vec3(0, 1, 0));
    EXPECT_EQ(builtinMesh("Quad")->vertices[0].normal, Vec3(0, 0, -1)); // towards a camera looking along +z
    EXPECT_EQ(builtinMesh("Teapot"), nullptr);
    EXPECT_EQ(builtinMeshNames().size(), 6u);
}

} // namespace
} // namespace bt
