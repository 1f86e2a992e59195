#pragma once
// The boss's health bar: its fill shows the share of hit points left, a label on it the hit
// points themselves, and a pill beside it the living count of the crowd that fights the boss,
// so the player can size the boss up.
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace bt {
class Image;
class Text;
} // namespace bt

class Blood : public bt::Behaviour {
public:
    bt::Ref<bt::Image> blood;       // the fill
    bt::Ref<bt::Text> hpText;       // the hit points left, on the bar (may be absent)
    bt::Ref<bt::SceneObject> crowd; // the pill beside the bar (may be absent)
    bt::Ref<bt::Text> crowdText;    // the crowd's count in it

    // Rates outside 0..1 are ignored, so the bar stays empty once the points go below zero.
    void Set(float rate);
    // The boss's hit points (never shown below 0) and the crowd's living count; a count below 0
    // hides the pill (while the crowd's own count label still shows).
    void ShowNumbers(int hp, int crowdCount);
};
