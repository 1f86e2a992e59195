#pragma once
// A level's sky: while it is enabled the main camera draws its background as a gradient from
// `bottom` to `top` and the scene's fog takes the colour `fog`; the colours it replaced come back
// when it is disabled or destroyed with its level. Levels carry one, so every theme has its own
// sky without the main scene knowing about themes.
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

class Sky : public bt::Behaviour {
public:
    bt::Color top{0.44f, 0.71f, 0.95f, 1.0f};
    bt::Color bottom{0.87f, 0.93f, 1.0f, 1.0f};
    bt::Color fog{0.87f, 0.93f, 1.0f, 1.0f};

    void onEnable() override;
    void onDisable() override;

private:
    bool applied = false;
    bool savedGradient = false;
    bt::Color savedTop, savedBottom, savedFog;
};
