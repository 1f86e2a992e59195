#include "game/ui/FailPanel.h"

#include <stdexcept>

#include "engine/core/Registry.h"
#include "game/devices/AndroidHandle.h"
#include "game/devices/AudioManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/ProgressReport.h"

void FailPanel::showing() {
    AudioManager::PlayEffect("lose", [] { AudioManager::PlayBgm(LevelManager::LevelMusic(), 1); });
    AndroidHandle::ShowMrecAd();
    AndroidHandle::ShowBannerAd();
}

void FailPanel::onOpen(const PanelArgs& list) { showing(); }

void FailPanel::onReflesh(const PanelArgs& list) { showing(); }

void FailPanel::onClose() {
    AndroidHandle::HideMrecAd();
    Panel::onClose();
}

void FailPanel::ResetLevel() {
    recordResultChoice("FailPanel", "ResetLevel");
    AndroidHandle::ShowFullInterstitialAd();
    AudioManager::PlayEffect("icon", nullptr);
    LevelManager* manager = LevelManager::Instance.get();
    if (!manager) throw std::logic_error("FailPanel: there is no LevelManager to build the level again");
    manager->Create();
    close();
}

void FailPanel::reflect(bt::Registry& r) {
    r.add<FailPanel, Panel>("FailPanel").op("ResetLevel", &FailPanel::ResetLevel);
}
