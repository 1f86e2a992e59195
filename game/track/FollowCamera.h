#pragma once
// Drives the main camera during a level: it follows the blue crowd's mean z at a fixed height
// and distance (never sideways), glides forward near the end of the track, and flies a curve to
// the boss when the boss fight starts. It also keeps the centre cube on the crowd's centre.
//
// Its tweens are tied to this behaviour, so they end with the level.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"

class GroupView;

class FollowCamera : public bt::Behaviour {
public:
    static inline bt::Ref<FollowCamera> Instance;

    bt::Ref<GroupView> blue;
    bt::Ref<bt::SceneObject> CenterCube;
    bt::Vec3 target{0, 0, 0};
    float hight = 20;
    float distance = 30;
    bt::Vec3 center{0, 0, 0};
    bool IsBoss = false;
    float Y = 0;
    float Z = 0;
    bt::Tween AnimMove;

    bool IsFollow() const { return isFollow; }
    void IsFollow(bool value) { isFollow = value; }

    void InitFollow(const bt::Vec3& target);
    void Follow();
    void MoveToBoss(bt::SceneObject* go);
    void MoveFoward();

    void awake() override;
    void update() override;

private:
    void setPosition();
    void _setPosition();
    // The outcome of the level this camera is part of is decided.
    bool levelIsOver() const;

    bool isFollow = false;
};
