#include "game/fighters/NearestFighter.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

std::optional<bt::Vec3> NearestFighter::find(const std::vector<bt::Ref<bt::SceneObject>>& fighters,
                                             const bt::Vec3& point, float within) {
    const std::size_t n = fighters.size();
    if (seen_.size() != n) seen_.resize(n);
    const bt::Ref<bt::SceneObject>* list = fighters.data();
    Seen* seen = seen_.data();
    const Seen* found = nullptr;
    float best = within;
    // Distances compared squared first: a square at or above the best one's gives a distance
    // at or above the best (the square root rounds monotonically), so only nearer squares need
    // the root that decides, as the walk over the list decides.
    float bestSquare = INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        const bt::Ref<bt::SceneObject>& fighter = list[i];
        Seen& s = seen[i];
        // The handle names the object read last time, whose transform is still there (it goes
        // with its object, and one made later at its address has another serial, so an object
        // made later with the same identity fails here), not moved since: the kept position is
        // the one it would give now, and the handle's object need not be read.
        if (fighter.identity() != s.identity || !bt::Transform::alive(s.transform, s.serial) ||
            s.transform->version() != s.version) {
            const bt::SceneObject* o = fighter.get();
            if (!o) {
                s.identity = nullptr;
                s.transform = nullptr;
                continue;
            }
            const bt::Transform& t = o->transform();
            s.identity = fighter.identity();
            s.transform = &t;
            s.serial = t.serial();
            s.version = t.version();
            s.position = t.position();
        }
        const bt::Vec3 v = point - s.position;
        const float square = glm::dot(v, v);
        if (square >= bestSquare) continue;
        const float d = std::sqrt(square);
        if (d < best) {
            best = d;
            bestSquare = square;
            found = &s;
        }
    }
    if (!found) return std::nullopt;
    return found->position;
}
