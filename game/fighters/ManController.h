#pragma once
// A fighter's record and controller. The crowd commands the fighter through the controller; the
// controller turns each command into an event that the fighter's view listens to.
#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class ManGroup;

struct ManModel {
    bt::TemplateRef avatar;
    bool IsFight = false; // homing in on the enemy crowd
    bool IsDead = false;  // set once
    std::int32_t HP = 0;
    std::int32_t MaxHP = 0;
    bt::Ref<ManGroup> Group;
};

class ManController {
public:
    using FightDelegate = bt::Event<bool>;
    using DeadDelegate = bt::Event<>;
    using ManDelegate = bt::Event<ManGroup*>;
    using UpdatePosDelegate = bt::Event<bt::Vec3>;

    ManModel Data;
    FightDelegate fightEvent;
    DeadDelegate DeadEvent; // raised once, at the first Dead or BubbleDead
    ManDelegate MoveEvent;
    UpdatePosDelegate PositionEvent;

    ManController(bt::TemplateRef url, ManGroup* group);

    void MoveToFight(ManGroup* c);
    void Fight();
    void StopFight();
    // The fighter was killed: its crowd's count drops and DeadEvent is raised. A fighter dies
    // once: later calls change nothing (no second count).
    void Dead();
    // The fighter left the track at the finish; the crowd counts it through its finish path.
    void BubbleDead();
    void UpdatePosition(bt::Vec3 val);

private:
    void die(bool atFinish);
};
