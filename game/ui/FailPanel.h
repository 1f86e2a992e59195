#pragma once
// The lose panel: retry builds the same level again (a loss does not advance the stored level).
#include "game/ui/Panel.h"
#include "game/ui/PanelsRes.h"

namespace bt {
class Registry;
}

class FailPanel : public Panel {
public:
    // Registers the type, its designer fields and the operations templates and buttons name.
    static void reflect(bt::Registry& r);
    const PanelRes* Name() const override { return &PanelsRes::FailPanel; }

    void onOpen(const PanelArgs& list) override;
    void onReflesh(const PanelArgs& list) override;
    void onClose() override;

    // Interstitial, the "icon" sound, the level built again, then this panel closes.
    void ResetLevel();

private:
    void showing();
};
