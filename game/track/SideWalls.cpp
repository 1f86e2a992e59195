/*
 * Measures how far a crowd may move sideways before a fighter meets a wall. A level's wall
 * colliders are gathered once by use(), which has to come first; roomBeside() then starts from
 * infinite room and narrows it by each wall and fighter pair.
 */
#include "game/track/SideWalls.h"

#include <algorithm>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/foundation/Layers.h"

void SideWalls::use(bt::SceneObject& level) {
    // Kept by reference, not address: a new level may be made where the old one was.
    if (level_.get() == &level) return;
    level_ = bt::Ref<bt::SceneObject>(&level);
    walls_.clear();
    for (bt::Collider* c : level.getComponentsInChildren<bt::Collider>(true)) {
        const int layer = c->object().layer();
        if (layer == Layers::RightWall || layer == Layers::LeftWall) walls_.emplace_back(c);
    }
}

SideWalls::Room SideWalls::roomBeside(const std::vector<bt::Vec3>& fighters) const {
    Room room{-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    for (const auto& ref : walls_) {
        const bt::Collider* wall = ref.get();
        // Checked on each call, not in use(), so a wall switched off or destroyed later stops
        // limiting the crowd.
        if (!wall || !wall->enabled() || !wall->object().activeInHierarchy()) continue;
        const bt::Aabb b = wall->worldShape().bounds();
        const bool right = wall->object().layer() == Layers::RightWall;
        for (const bt::Vec3& p : fighters) {
            if (p.z < b.min.z || p.z > b.max.z) continue; // not beside this wall
            // A right wall with its inner face at x = 4.5 leaves a fighter at 4.2 a room of 0.3;
            // one at 4.6 gets 0, not a push back.
            if (right) room.right = std::min(room.right, std::max(0.0f, b.min.x - p.x));
            else room.left = std::max(room.left, std::min(0.0f, b.max.x - p.x));
        }
    }
    return room;
}
