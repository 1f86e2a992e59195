/*
 * Runs one crowd: it fills formation slots with fighters, counts losses, and leads the crowd into
 * and out of a fight. Fighters report back through events that enlist connects. When the count
 * reaches zero, IsOver is set and a delayed end event follows, its kind depending on which call
 * took the last fighter. The delayed tasks hold only a weak pointer, so a controller must be owned
 * by a shared_ptr.
 */
#include "game/crowds/GroupController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/crowds/GroupPositionController.h"
#include "game/crowds/GroupView.h"
#include "game/devices/AudioManager.h"
#include "game/devices/Vibrate.h"
#include "game/fighters/ManController.h"
#include "game/fighters/ManView.h"
#include "game/foundation/Layers.h"
#include "game/foundation/LevelTimeline.h"

namespace {
bool isPlayersCrowd(const GroupView* view) { return view && view->stage && view->stage->IsSteered(*view); }
} // namespace

GroupController::GroupController(std::string id, int layer) {
    Data.ID = std::move(id);
    Data.layer = layer;
}

// Every new fighter must pass through here, or its fight contact and death go unnoticed by the
// crowd. shared_from_this throws when no shared_ptr owns the controller, so this cannot run in the
// constructor.
void GroupController::enlist(ManView& man) {
    man.FightEvent.add(shared_from_this(), &GroupController::FightCommond);
    if (GroupView* view = groupView.get()) man.AddDeadEvent(view, &GroupView::RemoveMan);
}

// Uses slot ids 0 to count - 1 and skips missing ids and failed creations, so fewer fighters than
// asked may come back. Unlike AddMan, it leaves the view's lists to others.
std::vector<ManView*> GroupController::Create(int count) {
    std::vector<ManView*> made;
    for (int id = 0; id < count; ++id) {
        auto slot = Data.positions.find(id);
        if (slot == Data.positions.end()) continue;
        ManView* man = slot->second->Create();
        if (!man) continue;
        enlist(*man);
        ++Data.count;
        made.push_back(man);
    }
    if (GroupView* view = groupView.get()) view->updateTextCount();
    return made;
}

// Fills empty slots until count is used up: asked for 5 with two slots empty, it makes 2 and drops
// the rest. Without a view, or once the crowd is over, it makes none.
std::vector<ManView*> GroupController::AddMan(int count) {
    std::vector<ManView*> made;
    GroupView* view = groupView.get();
    if (view && count > 0 && !Data.IsOver) {
        for (auto& [id, slot] : Data.positions) {
            if (count <= 0) break;
            if (!slot->IsEmpty()) continue;
            const bt::Vec3 p = view->GetCenter();
            // A centre that is not a number gives no place to start from.
            if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) break;
            ManView* man = slot->CreateByAdd(p);
            if (!man) break;
            enlist(*man);
            made.push_back(man);
            view->manObjects.emplace_back(&man->object());
            view->mans.emplace_back(man);
            ++Data.count;
            --count;
        }
    }
    if (view) view->updateTextCount();
    return made;
}

// Returns true only for the call that ends the crowd. With one fighter left, the count drops to 0,
// IsOver is set and the result is true; later calls find IsOver set and return false, so a second
// end event is not started.
bool GroupController::countDown() {
    if (Data.count > 0) --Data.count;
    if (Data.count > 0 || Data.IsOver) return false;
    Data.IsOver = true;
    recordLevelEvent("crowdOver", bt::Data(Data.ID));
    return true;
}

void GroupController::Decrease() {
    if (countDown()) bt::detach(FireEnd());
}

void GroupController::BubbleDecrease() {
    if (countDown()) bt::detach(WinEnd());
}

bt::Task<> GroupController::FireEnd() {
    // The controller may be destroyed during the wait, so no member is touched afterwards until
    // this has been checked.
    const std::weak_ptr<GroupController> self = weak_from_this();
    co_await bt::wait(100);
    if (self.expired()) co_return;
    FightEndEvent.raise();
}

bt::Task<> GroupController::WinEnd() {
    const std::weak_ptr<GroupController> self = weak_from_this();
    AudioManager::PauseBgm();
    co_await bt::wait(100);
    if (self.expired()) co_return;
    bt::log::info("========胜利事件发送=========");
    WinEndEvent.raise();
}

void GroupController::FightCommond(ManGroup* c) {
    // Many fighters can report contact; the first sets the flag, and the rest stop here until
    // leaveFight clears it.
    if (Data.IsFight) return;
    Data.IsFight = true;
    recordLevelEvent("fightStart", bt::Data(Data.ID));
    if (isPlayersCrowd(groupView.get())) {
        Vibrate::Rumble(Vibrate::Moment::FightContact);
        AudioManager::PlayCrowdEffect("hit", 1); // the clash, once per fight
    }
    MoveCamera();
    // A copy: a command may kill a fighter, and its slot changes under the walk.
    std::vector<std::shared_ptr<ManController>> men;
    for (const auto& [id, slot] : Data.positions)
        if (slot->Data.controller) men.push_back(slot->Data.controller);
    for (const auto& man : men) man->MoveToFight(c);
}

void GroupController::MoveCamera() {
    GroupView* view = groupView.get();
    // Only a crowd on the boss layer turns the camera.
    if (!view || view->object().layer() != Layers::Boss) return;
    if (view->stage) view->stage->FollowBoss(view->object());
}

void GroupController::FightEndHandler() { bt::detach(leaveFight()); }

// Stops the fighters at once but keeps IsFight set through the wait, so contacts reported
// meanwhile do not start a new fight.
bt::Task<> GroupController::leaveFight() {
    const std::weak_ptr<GroupController> self = weak_from_this();
    std::vector<std::shared_ptr<ManController>> men;
    for (const auto& [id, slot] : Data.positions)
        if (slot->Data.controller) men.push_back(slot->Data.controller);
    for (const auto& man : men) man->StopFight();
    co_await bt::wait(500);
    if (self.expired()) co_return;
    Data.IsFight = false;
    recordLevelEvent("fightEnd", bt::Data(Data.ID));
}

// Closes the gaps in the formation while keeping the fighters' order: with slots 0 to 4 and
// fighters in 1, 3 and 4, they end up in 0, 1 and 2. All slots are emptied first so that no
// fighter is held by two.
void GroupController::ReQueue() {
    std::vector<std::shared_ptr<ManController>> men;
    for (auto& [id, slot] : Data.positions) {
        if (slot->Data.controller) men.push_back(slot->Data.controller);
        slot->Data.controller.reset();
    }
    auto next = men.begin();
    for (auto& [id, slot] : Data.positions) {
        if (next == men.end()) break;
        slot->AddMan(*next++);
    }
}
