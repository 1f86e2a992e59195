/*
 * Supplies a walkable plane or box to the navigation mesh as world-space triangles. While enabled,
 * the surface is attached to the NavWorld and reports each real change of shape, size or center to
 * it; appendTo then adds the current geometry to whatever the buffer already holds.
 */
#include "engine/navigation/NavSurface.h"

#include "engine/core/Data.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavWorld.h"
#include "engine/scene/SceneObject.h"

namespace bt {

void NavSurface::setShape(NavSurfaceShape shape) {
    if (shape_ == shape) return;
    shape_ = shape;
    changed();
}

void NavSurface::setSize(const Vec3& size) {
    if (size_ == size) return;
    size_ = size;
    changed();
}

void NavSurface::setCenter(const Vec3& center) {
    if (center_ == center) return;
    center_ = center;
    changed();
}

void NavSurface::changed() {
    // While disabled there is no world to tell; the new values are simply read by the next
    // appendTo.
    if (world_) world_->changed(*this);
}

void NavSurface::onEnable() {
    world_ = &Engine::current().service<NavWorld>();
    world_->attach(*this);
}

void NavSurface::onDisable() {
    if (world_) world_->detach(*this);
    world_ = nullptr;
}

void NavSurface::appendTo(NavGeometry& g) const {
    const Mat4& m = transform().localToWorld();
    const Vec3 h = size_ * 0.5f;
    auto corner = [&](float x, float y, float z) { return g.addVertex(Vec3(m * Vec4(center_ + Vec3(x, y, z), 1.0f))); };
    // The zero w leaves out the translation, so this is a direction that tilts with the object.
    const Vec3 up = glm::normalize(Vec3(m * Vec4(kUp, 0.0f)));
    // A plane ignores size_.y and lies at the center's height.
    if (shape_ == NavSurfaceShape::Plane) {
        const int a = corner(-h.x, 0, -h.z), b = corner(h.x, 0, -h.z), c = corner(h.x, 0, h.z), d = corner(-h.x, 0, h.z);
        g.addTriangle(a, b, c, up);
        g.addTriangle(a, c, d, up);
        return;
    }
    // Eight corners: bit 0 is +x, bit 1 is +y, bit 2 is +z.
    int v[8];
    // For example, corner 5 is binary 101: +x, -y, +z.
    for (int i = 0; i < 8; ++i) v[i] = corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    const Vec3 middle = Vec3(m * Vec4(center_, 1.0f));
    // Each face as four corners; its front faces away from the box's middle.
    constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : kFaces) {
        Vec3 faceMiddle{0, 0, 0};
        for (int k : f) faceMiddle += g.vertex(v[k]);
        const Vec3 outward = faceMiddle * 0.25f - middle;
        // Corners run around the face's rim, so both triangles share the diagonal from the first
        // to the third. Their winding may differ from face to face, because addTriangle flips
        // those facing inward.
        g.addTriangle(v[f[0]], v[f[1]], v[f[2]], outward);
        g.addTriangle(v[f[0]], v[f[2]], v[f[3]], outward);
    }
}

void NavSurface::describe(Data& out) const {
    out["shape"] = shape_ == NavSurfaceShape::Box ? "Box" : "Plane";
}

} // namespace bt
