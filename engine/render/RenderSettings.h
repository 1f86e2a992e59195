#pragma once
// Scene-wide render settings: linear distance fog and the ground that blob shadows lie on.
// The first enabled one (in the order they were enabled) applies.
//
// Designer fields: "fog", "fogColor", "fogStart", "fogEnd" (distances from the camera in metres:
// no fog nearer than the start, only fog beyond the end), "shadowGround" (the height of the ground
// for blob shadows), "shadowColor" (its alpha is the darkness right under an object).
#include "engine/scene/Behaviour.h"

namespace bt {

class RenderScene;

class RenderSettings : public Behaviour {
public:
    bool fog = false;
    Color fogColor{0.75f, 0.85f, 0.95f, 1.0f};
    float fogStart = 30.0f;
    float fogEnd = 120.0f;
    float shadowGround = 0.0f;
    Color shadowColor{0, 0, 0, 0.35f};

    ~RenderSettings() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderScene;
    RenderScene* listedIn_ = nullptr;
};

} // namespace bt
