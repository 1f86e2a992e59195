#pragma once
// The win panel. It pays the level's gold: "no thanks" pays the base reward (its label says how
// much); the video button stops the multiplier bar and offers a rewarded video, and a watched
// video pays the base reward times the multiplier under the bar. The reward is stored the
// moment it is decided (the press, the video reported watched), with the end of what the win
// owed ("pendingGold"); the coin flight to `goldObj` then only shows it, the balance counting
// up as the coins land, 2 seconds later after a video. When the last coin lands the panel
// closes and the next level is built. Once a choice is made the panel shows only the amount
// paid. One choice per showing: presses after it are ignored; a failed video lets the player
// choose again.
//
// If the coin flight cannot start (no CurrencyFlyAni in the scene, or no coin template), the
// error is logged and the gold paid shows at once, so the player is neither robbed nor stuck.
#include "engine/core/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

#include "game/ui/GoldEvent.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelsRes.h"
#include "game/ui/ResultRecords.h"

namespace bt {
class Registry;
}


class GoldRanPanel : public Panel {
public:
    // Registers the type, its designer fields and the operations templates and buttons name.
    static void reflect(bt::Registry& r);
    bt::Ref<bt::SceneObject> goldObj; // the gold icon the coins fly to
    bt::Ref<bt::SceneObject> point;   // nothing uses it
    bt::Ref<GoldEvent> goldEvent;
    bt::Ref<bt::Text> noThanksText; // "No thanks" with the amount it pays

    const PanelRes* Name() const override { return &PanelsRes::GoldRanPanel; }

    void onOpen(const PanelArgs& list) override;
    void onReflesh(const PanelArgs& list) override;
    // Full-screen interstitial unless a video was watched on this showing; then the medium
    // rectangle goes.
    void onClose() override;

    void NoThinks();
    void Click();
    // Run by name 2 seconds after a watched video: pays the multiplied reward.
    void NextLevel();

private:
    friend void registerPanelTypes();
    // End of the coin flight: close, then build the next level.
    void overHandler();
    // Stores the reward chosen: `amount` in whole coins.
    void pay(int amount, int multiplier);
    // Shows the payout stored by pay().
    void coinFlight();
    void payoutLanded(int shown);
    void showing();
    int baseRewardGold() const;
    int shownMultiple() const { return goldEvent ? goldEvent->multiple : 0; }

    bool isVideo = true; // no video watched to the end on this showing
    bool isOver = false; // the choice of this showing is made
    bool paid = false;   // the reward of this showing is stored
    PayoutRecord payout; // the payout of this showing, for the report
};
