#pragma once
// The scene's directional light: it shines along its object's forward axis. Lit materials take
// colour * intensity from it, by the angle of their surface, plus the ambient colour everywhere.
// The first enabled light (in the order lights were enabled) is the one used; without any, lit
// surfaces get a soft default light from above and in front.
//
// Designer fields: "color", "intensity", "ambientColor".
#include "engine/scene/Behaviour.h"

namespace bt {

class RenderScene;

class Light : public Behaviour {
public:
    Color color = Color::white();
    float intensity = 1.0f;
    Color ambientColor{0.4f, 0.4f, 0.45f, 1.0f};

    ~Light() override;
    // The direction the light travels, world space, unit length.
    Vec3 direction() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderScene;
    RenderScene* listedIn_ = nullptr;
};

} // namespace bt
