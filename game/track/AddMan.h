#pragma once
// Gates: trigger volumes that enlarge the blue crowd once, by a number of fighters or by a
// factor. Passing one gate spends its twin; the gate's Wall parts disappear when it fires.
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"

class AddMan : public bt::Behaviour {
public:
    enum class AddType { Add = 0, Multiple = 1 };

    AddType addType = AddType::Add; // 增加类型
    int Count = 0;                  // 增加人数
    int Multiple = 0;               // 增加倍数
    bool isAdd = false;             // fired, or spent by its twin
    bt::Ref<AddMan> otherAddMan;    // 双子墙

    // The gate's number: the field its kind reads (Count or Multiple; GateRule).
    int Amount() const;
    // How many fighters the gate asks for from a crowd of `crowd`: Count, or crowd x (Multiple - 1),
    // never below 0 and never beyond what an int holds.
    int Wanted(int crowd) const;
    void HideWall();
    void onTriggerEnter(bt::Collider& other) override;
};

// A part of a gate that is hidden once the gate has fired.
class Wall : public bt::Behaviour {
public:
    void Hide();
};

// Marks objects in templates; does nothing.
class wall : public bt::Behaviour {};
