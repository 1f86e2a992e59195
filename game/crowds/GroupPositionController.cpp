#include "game/crowds/GroupPositionController.h"

#include "engine/navigation/NavWorld.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "game/crowds/GroupView.h"
#include "game/economy/SkinLook.h"
#include "game/economy/SkinStore.h"
#include "game/fighters/BlueMan.h"
#include "game/fighters/BossMan.h"
#include "game/fighters/ManController.h"
#include "game/fighters/RedMan.h"
#include "game/foundation/Layers.h"
#include "game/foundation/Loader.h"

namespace {
constexpr float kSpawnReach = 20; // metres searched for the floor around a new fighter's slot
} // namespace

GroupPositionController::GroupPositionController(int ID, const bt::Vec3& p, bt::TemplateRef avatar,
                                                 bt::SceneObject* parent, GroupView* group, int hp) {
    Data.ID = ID;
    Data.Val = p;
    Data.avatar = std::move(avatar);
    Data.Parent = parent;
    Data.Group = group;
    Data.HP = hp;
}

ManView* GroupPositionController::Create() {
    GroupView* group = Data.Group.get();
    if (!group || group->isBeingDestroyed()) return nullptr;
    auto man = std::make_shared<ManController>(Data.avatar, group);
    bt::SceneObject* made = bt::instantiate(*Loader::Template(Data.avatar.path), Data.Parent.get());
    ManView* view = nullptr;
    switch (made->layer()) {
    case Layers::RedMan: view = made->addComponent<RedMan>(); break;
    case Layers::Boss: view = made->addComponent<BossMan>(); break;
    default:
        view = made->addComponent<BlueMan>();
        SkinLook::Wear(*made, SkinStore::Worn());
        break;
    }
    view->AddController(man);
    man->Data.HP = Data.HP;
    man->Data.MaxHP = Data.HP;
    made->transform().setLocalPosition(Data.Val);
    Data.controller = man;
    man->DeadEvent.add(shared_from_this(), &GroupPositionController::RemoveMan);
    return view;
}

ManView* GroupPositionController::CreateByAdd(const bt::Vec3& p) {
    ManView* view = Create();
    if (!view) return nullptr;
    bt::Vec3 at = Data.Val + p;
    // A wide formation beside a crowd at the track's edge puts some slots off the track: such a
    // fighter stands at the nearest point of the walkable floor instead, since one off the floor
    // could never reach an enemy (and a fight it is part of could never end).
    if (auto* nav = bt::Engine::current().findService<bt::NavWorld>())
        if (const auto onFloor = nav->nearestPoint(at, kSpawnReach)) at = bt::Vec3(onFloor->x, at.y, onFloor->z);
    view->transform().setPosition(at);
    return view;
}

void GroupPositionController::RemoveMan() { Data.controller.reset(); }

void GroupPositionController::AddMan(const std::shared_ptr<ManController>& man) {
    Data.controller = man;
    man->UpdatePosition(Data.Val);
}
