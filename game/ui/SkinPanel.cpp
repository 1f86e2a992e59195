#include "game/ui/SkinPanel.h"

#include "engine/core/Log.h"

#include "game/devices/AudioManager.h"
#include "game/economy/Currency.h"
#include "game/economy/DecimalText.h"
#include "game/foundation/StorageKey.h"

void SkinPanel::VideoCar::FailCb(int code) {
    if (UseBtn) UseBtn->setActive(false);
}

void SkinPanel::onOpen(const PanelArgs& list) { AndroidHandle::ShowBannerAd(); }

void SkinPanel::ShowVideo() {
    AudioManager::PlayEffect("icon", nullptr);
    AndroidHandle::ShowVideoAD(this);
}

void SkinPanel::SucceedCb() {
    const std::string shown = VideoReward ? VideoReward->text : std::string();
    const auto amount = parseDecimalInt(shown);
    if (!amount) {
        bt::log::error("SkinPanel: the video reward \"" + shown + "\" is not a whole number; no gold paid");
        return;
    }
    Currency::GetCurrency(StorageKey::gold).Set(*amount, "video reward");
}

void SkinPanel::Close() { close(); }

void SkinPanel::ShowBtn() {
    if (BuyBtn) BuyBtn->setActive(true);
    if (VideoBtn) VideoBtn->setActive(true);
    if (useBtn) useBtn->setActive(false);
}

void SkinPanel::HideBtn() {
    if (BuyBtn) BuyBtn->setActive(false);
    if (VideoBtn) VideoBtn->setActive(false);
    if (useBtn) useBtn->setActive(true);
}
