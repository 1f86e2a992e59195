/*
 * Lists a light in the current render scene when it is enabled and takes it out on disabling or
 * destruction.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderScene.h"
#include "engine/scene/SceneObject.h"

namespace bt {

Light::~Light() {
    if (listedIn_) listedIn_->remove(*this);
}

Vec3 Light::direction() const { return glm::normalize(transform().forward()); }

void Light::onEnable() { RenderScene::current().add(*this); }

void Light::onDisable() {
    if (listedIn_) listedIn_->remove(*this);
}

} // namespace bt
