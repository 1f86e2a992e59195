#pragma once
// A blood mark on the floor: half of them shrink away over 8 seconds, the others stay.
#include "engine/scene/Behaviour.h"

class FloorBlood : public bt::Behaviour {
public:
    void Init();
    void start() override { Init(); }
};
