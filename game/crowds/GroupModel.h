#pragma once
// The data of one crowd and of one formation slot.
#include <map>
#include <memory>
#include <string>

#include "engine/core/FieldReader.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneObject.h"

class GroupView;
class ManController;
class GroupPositionController;

struct GroupModel {
    // Slots by id; only ever added, in ascending id order.
    std::map<int, std::shared_ptr<GroupPositionController>> positions;
    bool IsFight = false; // fight mode
    bool IsOver = false;  // the count reached 0; set once
    int count = 0;        // living fighters
    std::string ID;       // the crowd object's name at creation
    int layer = 0;        // the crowd object's layer at creation
};

struct GroupPosition {
    int ID = 0;
    bt::Vec3 Val{0, 0, 0};          // local to the crowd's object
    bt::TemplateRef avatar;         // fighter template
    bt::Ref<bt::SceneObject> Parent; // parent of fighters made here
    int HP = 0;
    std::shared_ptr<ManController> controller; // the occupant; none when free
    bt::Ref<GroupView> Group;
};
