#pragma once
// The boss's health bar: its fill shows the share of hit points left.
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"

namespace bt {
class Image;
}

class Blood : public bt::Behaviour {
public:
    bt::Ref<bt::Image> blood; // the fill

    // Rates outside 0..1 are ignored, so the bar stays empty once the points go below zero.
    void Set(float rate);
};
