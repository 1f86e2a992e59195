#pragma once
// A teleporter: every body entering is sent to the target, with a new velocity if it has a body.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

class Door : public bt::Behaviour {
public:
    bt::Ref<bt::SceneObject> target;
    bt::Vec3 Speed{0, 0, 0};

    void onTriggerEnter(bt::Collider& other) override;
};
