/*
 * Keeps a renderer's entry in the RenderScene in step with its fields. Enabling lists it in the
 * current scene; disabling or destroying it takes it out of the scene it was listed in. While
 * listed, a change of mesh or material removes and adds it again, whereas colour and shadow
 * changes just restyle the entry in place. While unlisted, setters only store their values.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/SceneObject.h"

namespace bt {

// mesh() dereferences this pointer unchecked, so it starts out valid.
MeshRenderer::MeshRenderer() { mesh_.data = builtinMesh("Cube"); }

MeshRenderer::~MeshRenderer() {
    if (listedIn_) listedIn_->remove(*this);
}

bool MeshRenderer::setMesh(std::string_view name) {
    const MeshData* data = builtinMesh(name);
    if (!data) {
        log::warning("MeshRenderer on " + object().path() + ": no built-in mesh \"" + std::string(name) + "\"");
        return false;
    }
    mesh_.data = data;
    relist();
    return true;
}

void MeshRenderer::setMaterial(std::shared_ptr<Material> material) {
    // The path is read before the move below empties the pointer.
    material_.path = material ? material->path : std::string();
    material_.asset = std::move(material);
    relist();
}

// A listed renderer moves to the bucket of its new mesh and material.
void MeshRenderer::relist() {
    if (!listedIn_) return;
    RenderScene* scene = listedIn_;
    scene->remove(*this);
    scene->add(*this);
}

void MeshRenderer::setColor(const Color& c) {
    color_ = {true, c};
    restyle();
}

void MeshRenderer::resetColor() {
    color_ = {};
    restyle();
}

void MeshRenderer::setCastShadow(bool on) {
    castShadow_ = on;
    restyle();
}

InstanceLook MeshRenderer::look() const {
    return {color_.set ? packColor(color_.value) : 0xFFFFFFFFu, color_.set, castShadow_};
}

void MeshRenderer::restyle() {
    if (listedIn_) listedIn_->restyle(*this);
}

bool MeshRenderer::setAnimatedProperty(std::string_view property, const Vec4& value) {
    if (property != "color") return false;
    setColor(Color(value.x, value.y, value.z, value.w));
    return true;
}

void MeshRenderer::onEnable() { RenderScene::current().add(*this); }

void MeshRenderer::onDisable() {
    if (listedIn_) listedIn_->remove(*this);
}

} // namespace bt
