#pragma once
// A walkable surface of the level's floor: a box (its top is walked on, its sides block) or a
// flat plane, in the object's space. The navigation mesh is built from every active one; adding,
// removing, changing or moving one rebuilds the mesh at the next navigation step.
//
// Template fields: "shape" ("Box" or "Plane"), "size" (a plane uses x and z), "center".
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace bt {

class NavWorld;
struct NavGeometry;

enum class NavSurfaceShape { Box, Plane };

class NavSurface final : public Behaviour {
public:
    NavSurfaceShape shape() const { return shape_; }
    void setShape(NavSurfaceShape shape);
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);

    // Adds this surface's triangles, in world space.
    void appendTo(NavGeometry& geometry) const;

    void onEnable() override;
    void onDisable() override;
    void describe(Data& out) const override;

private:
    friend void registerNavigationTypes();
    friend class NavWorld;
    void changed();

    NavSurfaceShape shape_ = NavSurfaceShape::Box;
    Vec3 size_{1, 1, 1};
    Vec3 center_{0, 0, 0};
    NavWorld* world_ = nullptr;
    std::uint32_t builtVersion_ = 0; // transform version the mesh was built with
};

} // namespace bt
