/*
 * Turns the player's choice on the win panel into stored gold, a coin flight and the next level.
 * Both choices go through pay(), which stores the reward and fills `payout`, and then
 * coinFlight(), which only displays it; the video route puts a delay between the two. `isOver`
 * guards the choice and `paid` guards the payment. The flight's end, or its fallback, always leads
 * to overHandler(), which closes the panel and builds the next level.
 */
#include "game/ui/GoldRanPanel.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"

#include "game/devices/AndroidHandle.h"
#include "game/devices/AudioManager.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyFlyAni.h"
#include "game/economy/CurrencyType.h"
#include "game/foundation/StorageKey.h"
#include "game/ui/LevelControl.h"

namespace {
// Seconds between the stored video reward and the flight that shows it.
constexpr float kVideoRewardDelay = 2.0f;
const char* const kPanel = "GoldRanPanel";

int goldNow() { return Currency::GetCurrency(StorageKey::gold).Get(); }
} // namespace

void GoldRanPanel::showing() {
    AudioManager::PlayEffect("win", [] { AudioManager::PlayBgm(LevelControl::LevelMusic(), 1); });
    AndroidHandle::ShowBannerAd();
    AndroidHandle::ShowMrecAd();
    // Clears the last showing's payment, so NextLevel() cannot take it for this one's.
    paid = false;
    if (goldEvent) goldEvent->Offer();
    // "No thanks" says what it pays (a panel shown without a level manager keeps its template's text).
    if (noThanksText && LevelControl::Current)
        noThanksText->setKey("win.noThanks", {std::to_string(LevelControl::Current->RewardGold())});
}

void GoldRanPanel::onOpen(const PanelArgs& list) {
    showing();
    // Until the swing's first zone event sets a real multiplier, the bar counts as 1.
    if (goldEvent) goldEvent->multiple = 1;
    isOver = false;
}

void GoldRanPanel::onReflesh(const PanelArgs& list) {
    showing();
    // A video watched on the previous showing left this false, which would suppress the
    // interstitial when this showing closes.
    isVideo = true;
    isOver = false;
}

void GoldRanPanel::onClose() {
    if (isVideo) AndroidHandle::ShowFullInterstitialAd();
    AndroidHandle::HideMrecAd();
    Panel::onClose();
}

// A press after the choice is made is still recorded, with the last argument true, but pays
// nothing.
void GoldRanPanel::NoThinks() {
    if (isOver) {
        recordResultChoice(kPanel, "NoThinks", shownMultiple(), true);
        return;
    }
    // Set before paying, so a second press during the flight cannot pay again.
    isOver = true;
    recordResultChoice(kPanel, "NoThinks", shownMultiple());
    pay(baseRewardGold(), 1);
    coinFlight();
}

void GoldRanPanel::Click() {
    if (isOver) {
        recordResultChoice(kPanel, "Click", shownMultiple(), true);
        return;
    }
    isOver = true;
    // Stopping the swing fixes `multiple`: no further zone event can change it while the video
    // plays, so the callbacks see the multiplier the player stopped on.
    if (goldEvent) goldEvent->Pause();
    recordResultChoice(kPanel, "Click", shownMultiple());
    // The video can outlast the panel, so both callbacks test this reference before touching any
    // member.
    bt::Ref<GoldRanPanel> self(this);
    AndroidHandle::ShowVideoAD(
        [self] {
            if (!self) return;
            recordResultChoice(kPanel, "videoSucceeded", self->shownMultiple());
            self->isVideo = false;
            // Stored as soon as the video is reported watched; the flight 2 seconds later shows it.
            self->pay(self->baseRewardGold() * self->shownMultiple(), self->shownMultiple());
            // NextLevel is named by a string here, so renaming the method means changing this too.
            self->invoke("NextLevel", kVideoRewardDelay);
        },
        [self](int) {
            if (!self) return;
            recordResultChoice(kPanel, "videoFailed", self->shownMultiple());
            // The bar swings again and the choice reopens, so the player can try the video once
            // more or decline. Nothing has been paid at this point.
            if (self->goldEvent) self->goldEvent->Play();
            self->isOver = false;
        });
}

void GoldRanPanel::NextLevel() {
    // After a watched video the reward is already stored and this is skipped; it pays only when
    // the operation is run without that payment. With no `goldEvent`, shownMultiple() is 0 and so
    // is the amount.
    if (!paid) pay(baseRewardGold() * shownMultiple(), shownMultiple());
    coinFlight();
}

void GoldRanPanel::overHandler() {
    // Closing comes first, so onClose() deals with the ads before the next level is built.
    close();
    LevelControl::Required("GoldRanPanel", "to build the next level").Create();
}

int GoldRanPanel::baseRewardGold() const {
    return LevelControl::Required("GoldRanPanel", "to give the base reward").BaseReward();
}

void GoldRanPanel::pay(int amount, int multiplier) {
    payout = PayoutRecord{};
    payout.frame = bt::time::frameCount();
    payout.amount = amount;
    payout.multiplier = multiplier;
    // Has to be read before Change() below, or the record would show the new balance on both
    // sides.
    payout.goldBefore = goldNow();
    // What the 20 coins carry (the remainder of amount div 20 is not paid), stored with the end
    // of the reward the win owed, before a coin flies: closing the game from here on loses nothing.
    const int coins = amount / CurrencyFlyAni::kCoins * CurrencyFlyAni::kCoins;
    // For an amount of 150 and 20 coins, 150 / 20 is 7 per coin, so 140 is paid; an amount under
    // 20 pays nothing. Removing pendingGold travels in the same batch as the new balance, so the
    // win is not owed again once it has been paid.
    const CurrencyResult result = Currency::GetCurrency(StorageKey::gold)
                                      .Change(coins, "payout", storage::SimpleStorage::Batch().remove(StorageKey::pendingGold),
                                              true);
    // From here on `paid` holds what the currency reports as added, while `amount` keeps the sum
    // before rounding.
    payout.paid = result.added;
    payout.stored = result.stored;
    payout.goldAfter = goldNow();
    paid = true;
    // From here the panel shows only what is paid.
    if (goldEvent) goldEvent->Settle(result.added, multiplier > 1);
}

void GoldRanPanel::coinFlight() {
    bt::Engine& engine = bt::Engine::current();
    const bt::Vec3 start(static_cast<float>(engine.screenWidth() / 2), static_cast<float>(engine.screenHeight() / 2), 0);
    // Without a gold icon the coins end where they start, at the screen's centre, and the flight
    // still runs to its callback.
    const bt::Vec3 end = goldObj ? goldObj->transform().position() : start;
    bt::Ref<GoldRanPanel> self(this);
    if (CurrencyFlyAni* fly = CurrencyFlyAni::Instance.get()) {
        try {
            // Subscribed before the flight starts, so no landing can be missed. The catch below
            // must undo it, or a later flight's landing would report this payout.
            fly->Landed.add(this, &GoldRanPanel::payoutLanded);
            fly->PlayPaid(CurrencyType::Gold, start, end, [self] { if (self) self->overHandler(); }, payout.amount);
            return;
        } catch (const std::exception& e) {
            fly->Landed.remove(this, &GoldRanPanel::payoutLanded);
            bt::log::error(std::string("GoldRanPanel: the coin flight cannot start (") + e.what() +
                           "); the gold paid shows at once");
        }
    } else {
        bt::log::error("GoldRanPanel: there is no CurrencyFlyAni in the scene; the gold paid shows at once");
    }
    // The fallback does by hand what the flight would have done, in the same order: show the gold,
    // record the landing, then close and move on.
    Currency::GetCurrency(StorageKey::gold).ShowArrived(payout.paid);
    payoutLanded(payout.paid);
    overHandler();
}

void GoldRanPanel::payoutLanded(int) {
    // Unsubscribes on the first landing, so a payout is reported once and later flights do not
    // reach this panel.
    if (CurrencyFlyAni* fly = CurrencyFlyAni::Instance.get()) fly->Landed.remove(this, &GoldRanPanel::payoutLanded);
    payout.landedFrame = bt::time::frameCount();
    recordPayout(payout);
}

void GoldRanPanel::reflect(bt::Registry& r) {
    r.add<GoldRanPanel, Panel>("GoldRanPanel")
        .field("goldObj", &GoldRanPanel::goldObj)
        .field("point", &GoldRanPanel::point)
        .field("goldEvent", &GoldRanPanel::goldEvent)
        .field("noThanksText", &GoldRanPanel::noThanksText)
        .op("NoThinks", &GoldRanPanel::NoThinks)
        .op("Click", &GoldRanPanel::Click)
        .op("NextLevel", &GoldRanPanel::NextLevel);
}
