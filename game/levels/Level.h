#pragma once
// The behaviour on the root object of every level template. It raises Success when the level is
// won and Fail when it is lost; the level progression listens to both.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

class GroupView;

class Level : public bt::Behaviour {
public:
    using LevelDelegate = bt::Event<>;
    // The designer's tag of how the level ends; nothing reads it.
    enum class LevelType { Bubble = 0, BOSS = 1 };

    LevelDelegate Success;
    LevelDelegate Fail;
    bt::Ref<GroupView> Blue;          // the player's crowd
    bt::Ref<bt::SceneObject> Reds;    // parent of the red crowds
    bool IsStart = false;             // set by the game panel's start control
    bt::Ref<GroupView> Boss;          // absent in levels that end at the finish
    LevelType levelType = LevelType::BOSS;
    bool IsOver = false;
};
