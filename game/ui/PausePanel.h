#pragma once
// The pause menu. While it shows, game time stands still (the engine is paused: the march,
// waits, tweens, animation and physics stop; the UI still answers). Resume, or Esc, closes it;
// settings opens the settings panel above it; quit ends the game.
#include "game/ui/Panel.h"
#include "game/ui/PanelsRes.h"

namespace bt {
class Registry;
}

class PausePanel : public Panel {
public:
    // Registers the type, its designer fields and the operations templates and buttons name.
    static void reflect(bt::Registry& r);
    const PanelRes* Name() const override { return &PanelsRes::PausePanel; }

    void onOpen(const PanelArgs& list) override;
    void onReflesh(const PanelArgs& list) override;
    // Lets time run again and takes away a settings panel opened from the menu.
    void onClose() override;

    void Resume();
    void OpenSet();
    void Quit();
    // Esc while the menu shows: closes the settings panel opened from it, else resumes.
    void Back();

private:
    bool settingsFromMenu = false;
};
