#pragma once
// The lose panel: retry builds the same level again (a loss does not advance the stored level).
#include "game/ui/Panel.h"
#include "game/ui/PanelsRes.h"

class FailPanel : public Panel {
public:
    const PanelRes* Name() const override { return &PanelsRes::FailPanel; }

    void onOpen(const PanelArgs& list) override;
    void onReflesh(const PanelArgs& list) override;
    void onClose() override;

    // Interstitial, the "icon" sound, the level built again, then this panel closes.
    void ResetLevel();

private:
    void showing();
};
