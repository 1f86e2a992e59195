#pragma once
// Esc opens the pause menu; Esc while it shows goes back one step (PausePanel::Back). It keeps
// watching while the game is paused, being the menu's own way out.
#include "engine/scene/Behaviour.h"

class PauseKey : public bt::Behaviour {
public:
    static inline const char* const key = "Escape";

    bool runsWhilePaused() const override { return true; }
    void update() override;
};
