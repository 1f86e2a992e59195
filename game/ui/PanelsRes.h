#pragma once
// The table of every panel of the game, one shared descriptor per panel.
#include "game/ui/PanelRes.h"

class PanelsRes {
public:
    PanelsRes() = delete;

    static inline const PanelRes GamePanel{"panels/Game", ""};
    static inline const PanelRes TouchPanel{"panels/Touch", ""};
    static inline const PanelRes FailPanel{"panels/FailPanel", "panels/BlackGround"};
    static inline const PanelRes SetPanel{"panels/Setting"};
    static inline const PanelRes GoldRanPanel{"panels/GoldRanPanel"};
    static inline const PanelRes SkinPanel{"panels/Skin"};
    static inline const PanelRes LevelInfoPanel{"panels/LevelInfoPanel"};
    // Esc in a running game (PauseKey).
    static inline const PanelRes PausePanel{"panels/Pause"};
};
