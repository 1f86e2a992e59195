/*
 * Carries the player's quality choice between storage and the renderer, which holds the value that
 * High() reads back.
 */
#include "game/foundation/GraphicsQuality.h"

#include "engine/render/RenderScene.h"
#include "engine/scene/Engine.h"
#include "game/foundation/SimpleStorage.h"

namespace {
// These numbers are what storage holds, so changing them would misread choices already saved.
constexpr int kHigh = 1;
constexpr int kFast = 2;

bt::RenderScene& renderScene() { return bt::Engine::current().service<bt::RenderScene>(); }
} // namespace

void GraphicsQuality::Apply() {
    const int stored = storage::SimpleStorage::loadInt(graphicsKey);
    // A stored 1 gives High and 2 gives Fast; any other number, such as 7, falls to Auto.
    renderScene().setQualityChoice(stored == kHigh   ? bt::RenderChoice::High
                                   : stored == kFast ? bt::RenderChoice::Fast
                                                     : bt::RenderChoice::Auto);
}

bool GraphicsQuality::High() {
    const bt::RenderScene& scene = renderScene();
    switch (scene.qualityChoice()) {
    case bt::RenderChoice::High: return true;
    case bt::RenderChoice::Fast: return false;
    case bt::RenderChoice::Auto: break;
    }
    // Under Auto the answer follows the level the renderer is using.
    return scene.levelInUse() == bt::RenderLevel::High;
}

void GraphicsQuality::High(bool on) {
    // Turning it off stores 2, an explicit Fast, not a return to Auto.
    storage::SimpleStorage::save(graphicsKey, on ? kHigh : kFast);
    renderScene().setQualityChoice(on ? bt::RenderChoice::High : bt::RenderChoice::Fast);
}
