#pragma once
// One formation slot: makes its fighter and forgets it when the fighter dies.
#include <memory>

#include "game/crowds/GroupModel.h"

class ManView;

class GroupPositionController : public std::enable_shared_from_this<GroupPositionController> {
public:
    GroupPosition Data;

    GroupPositionController(int ID, const bt::Vec3& p, bt::TemplateRef avatar, bt::SceneObject* parent, GroupView* group,
                            int hp);

    // Makes a fighter in this slot (null when the crowd is gone). The kind follows the layer of the
    // new object: 8 RedMan, 12 BossMan, any other BlueMan. The slot holds the fighter only once
    // its object exists, so a template that cannot be made leaves the slot free.
    ManView* Create();
    // Create(), then the fighter stands at the world position Val + p.
    ManView* CreateByAdd(const bt::Vec3& p);
    // Subscribed to the occupant's DeadEvent.
    void RemoveMan();
    // Gives the slot to `man`, whose view moves to the slot's place.
    void AddMan(const std::shared_ptr<ManController>& man);
    bool IsEmpty() const { return !Data.controller; }
};
