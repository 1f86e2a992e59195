/*
 * Swaps the main camera's background and the scene's fog for a level's colours on enable and puts
 * the old values back on disable. The applied flag pairs the two, so nothing is restored without
 * an earlier save.
 */
#include "game/levels/Sky.h"

#include "engine/camera/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Engine.h"

namespace {

bt::RenderSettings* sceneSettings() {
    auto* scene = bt::Engine::current().findService<bt::RenderScene>();
    return scene ? scene->settings() : nullptr;
}

} // namespace

void Sky::onEnable() {
    bt::Camera* camera = bt::Camera::mainCamera();
    // A second enable without a disable between would save this sky's own colours as the ones to
    // restore. Without a main camera the fog is left alone too.
    if (!camera || applied) return;
    applied = true;
    savedGradient = camera->useGradient;
    savedTop = camera->gradientTop;
    savedBottom = camera->gradientBottom;
    camera->useGradient = true;
    camera->gradientTop = top;
    camera->gradientBottom = bottom;
    if (bt::RenderSettings* settings = sceneSettings()) {
        savedFog = settings->fogColor;
        settings->fogColor = fog;
    }
}

void Sky::onDisable() {
    if (!applied) return;
    applied = false;
    // Camera and settings are looked up afresh; either may be missing by now, and the other is
    // still restored.
    if (bt::Camera* camera = bt::Camera::mainCamera()) {
        camera->useGradient = savedGradient;
        camera->gradientTop = savedTop;
        camera->gradientBottom = savedBottom;
    }
    if (bt::RenderSettings* settings = sceneSettings()) settings->fogColor = savedFog;
}
