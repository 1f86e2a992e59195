#pragma once
// The fighter of a crowd nearest to a point, for the many fighters of the enemy crowd that home in
// on it (each asks every two seconds, and a whole crowd often asks in one frame).
//
// It answers exactly what a walk over the crowd's list in order answers (the first of equally near
// fighters, the distance measured as glm::distance measures it, fighters gone skipped), from
// positions it keeps side by side between asks: a kept position is read again only when its
// fighter's transform version says the fighter (or its crowd) may have moved, or when the list
// holds another object at that place. Each ask still looks at every fighter's handle and
// transform (any code may move a fighter between two asks), but no longer at the handle's life
// block, the object or its world matrix, and takes the square root only of distances that may
// beat the best so far.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace bt {
class SceneObject;
class Transform;
} // namespace bt

class NearestFighter {
public:
    // Where the first of `fighters` nearest to `point` stands, when it is nearer than `within`.
    std::optional<bt::Vec3> find(const std::vector<bt::Ref<bt::SceneObject>>& fighters, const bt::Vec3& point,
                                 float within);

private:
    // What was read of the object at one place of the list.
    struct Seen {
        const void* identity = nullptr;           // the handle's; null: gone, or not read yet
        const bt::Transform* transform = nullptr; // null: gone, or not read yet
        std::uint32_t serial = 0;  // the transform's, to tell it from one made later at its address
        std::uint32_t version = 0; // the transform's version when `position` was read
        bt::Vec3 position{0, 0, 0};
    };
    std::vector<Seen> seen_; // parallel to the list
};
