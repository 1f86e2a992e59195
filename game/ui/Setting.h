#pragma once
// The settings panel: music, sound effects and vibration switches. Music and effects write
// through to the audio service; the vibration switch only changes its own images.
#include "engine/core/Object.h"

#include "game/ui/Panel.h"
#include "game/ui/PanelsRes.h"
#include "game/ui/Switch.h"

class Setting : public Panel {
public:
    bt::Ref<Switch> Music;
    bt::Ref<Switch> Sound;
    bt::Ref<Switch> Shock;

    const PanelRes* Name() const override { return &PanelsRes::SetPanel; }

    // Shows the banner advert (first opening only).
    void onOpen(const PanelArgs& list) override;
    // Turns the switches to the stored settings before subscribing, so that aligning them
    // writes nothing.
    void start() override;
    void onClose() override {}

    void CloseSelf();
    void OnMusic(bool on);
    void OnSound(bool on);
    void OnShock(bool on) {}
};
