#pragma once
// Esc (or a game controller's Start) opens the pause menu; again while it shows it goes back one
// step (PausePanel::Back). It keeps watching while the game is paused, being the menu's own way
// out.
#include "engine/scene/Behaviour.h"

class PauseKey : public bt::Behaviour {
public:
    static inline const char* const key = "Escape";
    static inline const char* const padKey = "PadStart";

    bool runsWhilePaused() const override { return true; }
    void update() override;
};
