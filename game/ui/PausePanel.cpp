/*
 * Keeps the engine paused from each opening of the menu until it closes. Resume goes through the
 * panel manager to onClose, which ends the pause; settingsFromMenu marks a settings panel opened
 * from here, so that Back and onClose close it too.
 */
#include "game/ui/PausePanel.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/scene/Engine.h"
#include "game/ui/PanelManager.h"

namespace {
bool shown(const PanelRes& res) {
    bt::SceneObject* root = PanelManager::Instance ? PanelManager::Instance->find(res) : nullptr;
    return root && root->activeSelf();
}
} // namespace

void PausePanel::onOpen(const PanelArgs& list) { bt::Engine::current().setPaused(true); }

// Later openings run this instead of onOpen, and onClose has lifted the pause in between, so it
// must be set again.
void PausePanel::onReflesh(const PanelArgs& list) { bt::Engine::current().setPaused(true); }

void PausePanel::onClose() {
    if (settingsFromMenu && shown(PanelsRes::SetPanel)) PanelManager::Close(PanelsRes::SetPanel);
    settingsFromMenu = false;
    bt::Engine::current().setPaused(false);
    Panel::onClose();
}

void PausePanel::Resume() { close(); }

void PausePanel::OpenSet() {
    settingsFromMenu = true;
    PanelManager::Open(PanelsRes::SetPanel, {});
}

void PausePanel::Quit() {
    bt::log::info("quit from the pause menu");
    bt::Engine::current().requestQuit();
}

void PausePanel::Back() {
    // The flag stays true if the settings panel was closed some other way, so shown() is checked
    // too; otherwise this step would close nothing.
    if (settingsFromMenu && shown(PanelsRes::SetPanel)) {
        PanelManager::Close(PanelsRes::SetPanel);
        settingsFromMenu = false;
        return;
    }
    Resume();
}

void PausePanel::reflect(bt::Registry& r) {
    r.add<PausePanel, Panel>("PausePanel")
        .op("Resume", &PausePanel::Resume)
        .op("OpenSet", &PausePanel::OpenSet)
        .op("Quit", &PausePanel::Quit);
}
