#pragma once
// Gates: trigger volumes that change the blue crowd once. Adding and multiplying gates enlarge
// it; shrinking gates (red glass) take fighters away: `Subtract` removes `Count` fighters (a crowd
// of `Count` or fewer is wiped out), `Divide` leaves the crowd divided by `Multiple`, rounded
// down, and a crowd smaller than `Multiple` keeps one fighter (GateRule). Removed fighters die as
// any fighter does, the newest first, so the count, the end events and the timeline see them.
// Passing one gate spends its twin; the gate's Wall parts disappear when it fires.
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"

class GroupView;

class AddMan : public bt::Behaviour {
public:
    enum class AddType { Add = 0, Multiple = 1, Subtract = 2, Divide = 3 };

    AddType addType = AddType::Add; // 增加类型
    int Count = 0;                  // 增加人数 (Subtract: fighters removed)
    int Multiple = 0;               // 增加倍数 (Divide: the divisor)
    bool isAdd = false;             // fired, or spent by its twin
    bt::Ref<AddMan> otherAddMan;    // 双子墙

    // The gate's number: the field its kind reads (Count or Multiple; GateRule).
    int Amount() const;
    // How many fighters the gate asks for from a crowd of `crowd`: Count, or crowd x (Multiple - 1),
    // never below 0 and never beyond what an int holds; 0 for a shrinking gate.
    int Wanted(int crowd) const;
    // How many fighters a shrinking gate takes from a crowd of `crowd`; 0 for the others.
    int Removed(int crowd) const;
    void HideWall();
    void onTriggerEnter(bt::Collider& other) override;

private:
    // Kills up to `count` of the crowd's fighters, the newest first; how many died.
    static int RemoveMen(GroupView& crowd, int count);
};

// A part of a gate that is hidden once the gate has fired.
class Wall : public bt::Behaviour {
public:
    void Hide();
};

// Marks objects in templates; does nothing.
class wall : public bt::Behaviour {};
