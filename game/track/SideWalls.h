#pragma once
// The side walls of a level as the steering step meets them: the trigger volumes on the wall
// layers, and how far the blue crowd has to go sideways before its outermost fighter beside a
// wall reaches that wall's inner face (SteeringStep::withinWalls cuts a step there).
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace bt {
class Collider;
class SceneObject;
} // namespace bt

class SideWalls {
public:
    // Metres to the left wall (0 or less) and to the right wall (0 or more); infinite where no
    // wall stands beside the fighters, 0 on a side where a fighter is already at or past a face.
    struct Room {
        float left;
        float right;
    };

    // The walls under `level`, looked up once and kept while that level is the one used.
    void use(bt::SceneObject& level);
    // The room of fighters standing at `fighters` (world positions) between the walls beside them.
    Room roomBeside(const std::vector<bt::Vec3>& fighters) const;

private:
    bt::Ref<bt::SceneObject> level_;
    std::vector<bt::Ref<bt::Collider>> walls_;
};
