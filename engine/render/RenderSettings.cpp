/*
 * Lists the settings with the running scene on enable and delists them on disable or destruction.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderScene.h"

namespace bt {

RenderSettings::~RenderSettings() {
    if (listedIn_) listedIn_->remove(*this);
}

void RenderSettings::onEnable() { RenderScene::current().add(*this); }

void RenderSettings::onDisable() {
    if (listedIn_) listedIn_->remove(*this);
}

} // namespace bt
