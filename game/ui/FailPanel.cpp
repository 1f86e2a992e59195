/*
 * Runs the lose screen: opening and refreshing share one showing step that plays the sound and
 * brings up the ads, and the retry button rebuilds the level and closes the panel.
 */
#include "game/ui/FailPanel.h"

#include "engine/core/Registry.h"
#include "game/devices/AndroidHandle.h"
#include "game/devices/AudioManager.h"
#include "game/ui/LevelControl.h"
#include "game/ui/ResultRecords.h"

void FailPanel::showing() {
    // The level music is started from the effect's callback, not straight after the call.
    AudioManager::PlayEffect("lose", [] { AudioManager::PlayBgm(LevelControl::LevelMusic(), 1); });
    AndroidHandle::ShowMrecAd();
    AndroidHandle::ShowBannerAd();
}

void FailPanel::onOpen(const PanelArgs& list) { showing(); }

void FailPanel::onReflesh(const PanelArgs& list) { showing(); }

void FailPanel::onClose() {
    // Only the medium rectangle is taken down; the banner from showing() is left up.
    AndroidHandle::HideMrecAd();
    Panel::onClose();
}

void FailPanel::ResetLevel() {
    recordResultChoice("FailPanel", "ResetLevel");
    AndroidHandle::ShowFullInterstitialAd();
    AudioManager::PlayEffect("icon", nullptr);
    LevelControl::Required("FailPanel", "to build the level again").Create();
    close();
}

void FailPanel::reflect(bt::Registry& r) {
    r.add<FailPanel, Panel>("FailPanel").op("ResetLevel", &FailPanel::ResetLevel);
}
