#pragma once
// Draws a built-in mesh with a material at its object's placement.
//
// Designer fields: "mesh" (Cube, Sphere, Capsule, Cylinder, Plane, Quad), "material" (resource
// path of a Material; the white default when absent), "color" (replaces the material's colour
// for this object only; null keeps it) and "castShadow" (a soft round blob on the ground below).
// Renderers with the same mesh and material are drawn together in one instanced draw call,
// whatever their colours, so a crowd costs a handful of draw calls.
#include <cstdint>
#include <string>

#include "engine/core/FieldReader.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/Behaviour.h"

namespace bt {

// A built-in mesh named in a template; an unknown name is an error at that place of the file.
struct MeshRef {
    const MeshData* data = nullptr;
};
template <>
struct FieldCodec<MeshRef> {
    static void read(FieldReader& r, MeshRef& m) {
        const std::string name = r.readString();
        m.data = builtinMesh(name);
        if (!m.data) r.fail("unknown mesh \"" + name + "\" (Cube, Sphere, Capsule, Cylinder, Plane or Quad)");
    }
};

// A colour that is either set or left to the material; null in a template leaves it unset.
struct ColorOverride {
    bool set = false;
    Color value = Color::white();
};
template <>
struct FieldCodec<ColorOverride> {
    static void read(FieldReader& r, ColorOverride& c) {
        c.set = r.kind() != ValueKind::Null;
        if (c.set) FieldCodec<Color>::read(r, c.value);
    }
};

class MeshRenderer : public Behaviour {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    const MeshData& mesh() const { return *mesh_.data; }
    // False (with a warning naming the object) when there is no such built-in mesh; the
    // renderer then keeps the mesh it had.
    bool setMesh(std::string_view name);

    const std::shared_ptr<Material>& material() const { return material_.asset ? material_.asset : defaultMaterial(); }
    void setMaterial(std::shared_ptr<Material> material);

    // The colour drawn: the override when set, else the material's.
    Color color() const { return color_.set ? color_.value : material()->color; }
    void setColor(const Color& c);
    void resetColor();
    bool hasColorOverride() const { return color_.set; }
    // "color" (r, g, b, a) sets the override, so clip animations and fades can tint a mesh.
    bool setAnimatedProperty(std::string_view property, const Vec4& value) override;

    bool castShadow() const { return castShadow_; }
    void setCastShadow(bool on);
    // What the render list keeps of it beside its placement.
    InstanceLook look() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend void registerRenderTypes();
    friend class RenderScene;

    MeshRef mesh_;
    AssetRef<Material> material_;
    ColorOverride color_;
    bool castShadow_ = false;
    void relist();
    void restyle();
    RenderScene* listedIn_ = nullptr;
    std::uint32_t bucket_ = 0; // where RenderScene keeps it
    std::uint32_t slot_ = 0;
};

} // namespace bt
