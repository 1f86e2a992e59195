/*
 * Turns a press of either key into opening the pause panel or stepping back in it.
 */
#include "game/ui/PauseKey.h"

#include "engine/scene/Engine.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PausePanel.h"

void PauseKey::update() {
    const bt::InputQueue& input = bt::Engine::current().input();
    if (!(input.keyPressed(key) || input.keyPressed(padKey)) || !PanelManager::Instance) return;
    bt::SceneObject* menu = PanelManager::Instance->find(PanelsRes::PausePanel);
    // A closed panel is still found by its descriptor, so activeSelf tells whether to step back or
    // reopen.
    if (menu && menu->activeSelf()) {
        if (auto* panel = menu->getComponent<PausePanel>()) panel->Back();
        return;
    }
    PanelManager::Open(PanelsRes::PausePanel, {});
}
