#pragma once
// The settings panel: music, sound effects, vibration, the language, in a window full screen,
// and high detail graphics. Music and effects write through to the audio service, vibration to
// Vibrate's stored switch, the language to Language (LanguageChoice buttons), full screen to the
// window, graphics to GraphicsQuality.
#include "engine/core/Object.h"
#include "engine/scene/SceneObject.h"

#include "game/ui/Panel.h"
#include "game/ui/PanelsRes.h"
#include "game/ui/Switch.h"

namespace bt {
class Registry;
}

class Setting : public Panel {
public:
    // Registers the type, its designer fields and the operations templates and buttons name.
    static void reflect(bt::Registry& r);
    bt::Ref<Switch> Music;
    bt::Ref<Switch> Sound;
    bt::Ref<Switch> Shock;
    bt::Ref<Switch> Fullscreen;
    // The full-screen row, hidden where there is no window to switch (headless runs).
    bt::Ref<bt::SceneObject> FullscreenRow;
    // On: high detail; off: fast drawing. Until the player flips it, it shows what the window
    // picked to keep 60 drawn frames a second.
    bt::Ref<Switch> Graphics;

    const PanelRes* Name() const override { return &PanelsRes::SetPanel; }

    // Shows the banner advert (first opening only).
    void onOpen(const PanelArgs& list) override;
    // Full screen may have changed since (F11), and the window's pick of graphics: the switches
    // follow.
    void onReflesh(const PanelArgs& list) override;
    // Turns the switches to the stored settings before subscribing, so that aligning them
    // writes nothing.
    void start() override;
    void onClose() override {}

    void CloseSelf();
    void OnMusic(bool on);
    void OnSound(bool on);
    void OnShock(bool on);
    void OnFullscreen(bool on);
    void OnGraphics(bool on);

private:
    void showFullscreen();
    void showGraphics();
};
