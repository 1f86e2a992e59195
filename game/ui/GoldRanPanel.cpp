#include "game/ui/GoldRanPanel.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

#include "game/devices/AndroidHandle.h"
#include "game/devices/AudioManager.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyFlyAni.h"
#include "game/economy/CurrencyType.h"
#include "game/foundation/StorageKey.h"
#include "game/levels/LevelManager.h"

namespace {
constexpr float kVideoRewardDelay = 2.0f;
const char* const kPanel = "GoldRanPanel";

int goldNow() { return Currency::GetCurrency(StorageKey::gold).Get(); }
} // namespace

void GoldRanPanel::showing() {
    AudioManager::PlayEffect("win", [] { AudioManager::PlayBgm(LevelManager::LevelMusic(), 1); });
    AndroidHandle::ShowBannerAd();
    AndroidHandle::ShowMrecAd();
}

void GoldRanPanel::onOpen(const PanelArgs& list) {
    showing();
    if (goldEvent) goldEvent->multiple = 1;
    isOver = false;
}

void GoldRanPanel::onReflesh(const PanelArgs& list) {
    showing();
    isVideo = true;
    isOver = false;
}

void GoldRanPanel::onClose() {
    if (isVideo) AndroidHandle::ShowFullInterstitialAd();
    AndroidHandle::HideMrecAd();
    Panel::onClose();
}

void GoldRanPanel::NoThinks() {
    if (isOver) {
        recordResultChoice(kPanel, "NoThinks", shownMultiple(), true);
        return;
    }
    isOver = true;
    recordResultChoice(kPanel, "NoThinks", shownMultiple());
    coinFlight(baseRewardGold(), 1);
}

void GoldRanPanel::Click() {
    if (isOver) {
        recordResultChoice(kPanel, "Click", shownMultiple(), true);
        return;
    }
    isOver = true;
    if (goldEvent) goldEvent->Pause();
    recordResultChoice(kPanel, "Click", shownMultiple());
    bt::Ref<GoldRanPanel> self(this);
    AndroidHandle::ShowVideoAD(
        [self] {
            if (!self) return;
            recordResultChoice(kPanel, "videoSucceeded", self->shownMultiple());
            self->isVideo = false;
            self->invoke("NextLevel", kVideoRewardDelay);
        },
        [self](int) {
            if (!self) return;
            recordResultChoice(kPanel, "videoFailed", self->shownMultiple());
            if (self->goldEvent) self->goldEvent->Play();
            self->isOver = false;
        });
}

void GoldRanPanel::NextLevel() { coinFlight(baseRewardGold() * shownMultiple(), shownMultiple()); }

void GoldRanPanel::overHandler() {
    close();
    LevelManager* manager = LevelManager::Instance.get();
    if (!manager) throw std::logic_error("GoldRanPanel: there is no LevelManager to build the next level");
    manager->Create();
}

int GoldRanPanel::baseRewardGold() const {
    LevelManager* manager = LevelManager::Instance.get();
    if (!manager) throw std::logic_error("GoldRanPanel: there is no LevelManager to give the base reward");
    return manager->BaseRewardGold;
}

void GoldRanPanel::coinFlight(int amount, int multiplier) {
    pending = PayoutRecord{};
    pending.frame = bt::time::frameCount();
    pending.amount = amount;
    pending.multiplier = multiplier;
    pending.goldBefore = goldNow();

    bt::Engine& engine = bt::Engine::current();
    const bt::Vec3 start(static_cast<float>(engine.screenWidth() / 2), static_cast<float>(engine.screenHeight() / 2), 0);
    const bt::Vec3 end = goldObj ? goldObj->transform().position() : start;
    bt::Ref<GoldRanPanel> self(this);
    if (CurrencyFlyAni* fly = CurrencyFlyAni::Instance.get()) {
        try {
            fly->Landed.add(this, &GoldRanPanel::payoutLanded);
            fly->Play(CurrencyType::Gold, start, end, [self] { if (self) self->overHandler(); }, amount);
            return;
        } catch (const std::exception& e) {
            fly->Landed.remove(this, &GoldRanPanel::payoutLanded);
            bt::log::error(std::string("GoldRanPanel: the coin flight cannot start (") + e.what() +
                           "); the gold is paid at once");
        }
    } else {
        bt::log::error("GoldRanPanel: there is no CurrencyFlyAni in the scene; the gold is paid at once");
    }
    // What the 20 coins would have paid, in one step.
    const int paid = amount / CurrencyFlyAni::kCoins * CurrencyFlyAni::kCoins;
    Currency::GetCurrency(StorageKey::gold).Set(paid, "payout");
    payoutLanded(paid);
    overHandler();
}

void GoldRanPanel::payoutLanded(int paid) {
    if (CurrencyFlyAni* fly = CurrencyFlyAni::Instance.get()) fly->Landed.remove(this, &GoldRanPanel::payoutLanded);
    pending.landedFrame = bt::time::frameCount();
    pending.paid = paid;
    pending.goldAfter = goldNow();
    recordPayout(pending);
}
