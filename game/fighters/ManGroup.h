#pragma once
// A fighter's crowd as its fighters see it: where the crowd stands (regrouping heads there), the
// objects of its living fighters (an enemy homes in on the nearest of them), the count a death
// lowers, and the screen the level gave the crowd at set-up. The fighters stand below the crowds,
// so they know their crowd only as this; the crowd's view, GroupView, is the one kind.
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "game/fighters/NearestFighter.h"

class FightScreen;

class ManGroup : public bt::Behaviour {
public:
    // Mean world position of the fighters; NaN in every component with none.
    virtual bt::Vec3 GetCenter() = 0;
    // A fighter of the crowd was killed / left the track at the finish.
    virtual void Decrease() = 0;
    virtual void BubbleDecrease() = 0;
    // The objects of the living fighters, in creation order (entries may be gone already).
    virtual const std::vector<bt::Ref<bt::SceneObject>>& fighterObjects() const = 0;
    // The steering panel the level handed the crowd at set-up; null before, or once it is gone.
    virtual FightScreen* fightScreen() const = 0;

    // Where the living fighter nearest to `point` stands (the first of equally near ones in the
    // list), when one is nearer than `within`: what an enemy homing in heads for.
    std::optional<bt::Vec3> nearestFighter(const bt::Vec3& point, float within) {
        return nearest_.find(fighterObjects(), point, within);
    }

private:
    NearestFighter nearest_;
};
