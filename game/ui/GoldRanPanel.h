#pragma once
// The win panel. It pays the level's gold: "no thanks" pays the base reward; the video button
// stops the multiplier bar and offers a rewarded video, and a watched video pays the base
// reward times the multiplier under the bar 2 seconds later. The gold arrives as a coin flight
// to `goldObj`; when the last coin lands the panel closes and the next level is built. One
// choice per showing: presses after it are ignored; a failed video lets the player choose again.
//
// If the coin flight cannot start (no CurrencyFlyAni in the scene, or no coin template), the
// error is logged and the gold is paid at once, so the player is neither robbed nor stuck.
#include "engine/core/Object.h"
#include "engine/scene/SceneObject.h"

#include "game/levels/ProgressReport.h"
#include "game/ui/GoldEvent.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelsRes.h"

class GoldRanPanel : public Panel {
public:
    bt::Ref<bt::SceneObject> goldObj; // the gold icon the coins fly to
    bt::Ref<bt::SceneObject> point;   // nothing uses it
    bt::Ref<GoldEvent> goldEvent;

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
    void coinFlight(int amount, int multiplier);
    void payoutLanded(int paid);
    void showing();
    int baseRewardGold() const;
    int shownMultiple() const { return goldEvent ? goldEvent->multiple : 0; }

    bool isVideo = true; // no video watched to the end on this showing
    bool isOver = false; // the choice of this showing is made
    PayoutRecord pending; // the flight on its way, for the report
};
