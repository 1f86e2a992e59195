#pragma once
// What a gate did, shown where it happened: "+14" or "x3" in the gate's colour and below it the
// crowd it made ("= 42"), rising from the gate for a second and fading, on the steering panel.
// The text is the gate's own rule (GateRule's sign and the gate's number), so every kind of gate
// reads right.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"

namespace bt {
class Image;
class Text;
} // namespace bt

class AddMan;

class GatePopup : public bt::Behaviour {
public:
    static constexpr float kSeconds = 1.1f;
    static constexpr float kRise = 150; // canvas units over kSeconds

    bt::Ref<bt::Text> label;      // "+14"
    bt::Ref<bt::Text> result;     // "= 24"
    bt::Ref<bt::Image> backplate; // keeps the text readable on a bright road

    // The pop-up for `gate` having made a crowd of `crowdAfter`, from the template
    // "prefab/GatePopup" on the steering panel. Null (nothing shown) without that panel.
    static GatePopup* Show(const AddMan& gate, int crowdAfter);
    // "+14", "x3", "-5", "/2": the gate's rule sign and its number.
    static std::string TextOf(const AddMan& gate);

    void lateUpdate() override;

private:
    void place();
    bt::Vec3 anchor_{0, 0, 0}; // the world point it rises from
    bt::Color colour_{1, 1, 1, 1};
    float age_ = 0;
};
