/*
 * Applies a gate to the steered crowd the first time something enters its trigger. The arithmetic
 * comes from GateRule; the gate supplies its number and the crowd's size, then asks the controller
 * for new fighters or kills existing ones. The outcome goes into the level timeline and the gate's
 * walls vanish, while sound, vibration and pop-up follow only if there was a crowd to act on.
 */
#include "game/track/AddMan.h"

#include <vector>

#include "engine/scene/SceneObject.h"
#include "game/crowds/GroupController.h"
#include "game/crowds/GroupView.h"
#include "game/devices/AudioManager.h"
#include "game/devices/Vibrate.h"
#include "game/fighters/ManView.h"
#include "game/foundation/LevelTimeline.h"
#include "game/track/GatePopup.h"
#include "game/track/GateRule.h"
#include "game/ui/PlayedLevel.h"

// The table entry holds a pointer to member, Count or Multiple, which is applied to this gate.
int AddMan::Amount() const { return this->*GateRule::kind(addType).amount; }

int AddMan::Wanted(int crowd) const { return GateRule::wanted(addType, Amount(), crowd); }

int AddMan::Removed(int crowd) const { return GateRule::lost(addType, Amount(), crowd); }

void AddMan::onTriggerEnter(bt::Collider& other) {
    if (isAdd) return;
    // Set before any work, so later bodies entering this gate or its twin find it spent.
    isAdd = true;
    if (AddMan* twin = otherAddMan.get()) twin->isAdd = true;
    bt::SceneObject* parent = object().parent();
    PlayedLevel* level = parent ? parent->getComponent<PlayedLevel>() : nullptr;
    GroupView* blue = level ? level->SteeredCrowd() : nullptr;
    int added = 0;
    int wanted = 0;
    int removed = 0;
    if (blue && blue->controller) {
        const int crowd = static_cast<int>(blue->mans.size());
        // Both changes are worked out from the size before the gate. A x3 gate on 12 fighters
        // wants 36 - 12 = 24; a Divide by 3 on 10 keeps 3 and removes 7.
        wanted = Wanted(crowd);
        // Counts the fighters really made, which may be fewer than wanted when the formation runs
        // out of slots.
        added = static_cast<int>(blue->controller->AddMan(wanted).size());
        removed = RemoveMen(*blue, Removed(crowd));
    }
    bt::Data details = bt::Data::object();
    details["gate"] = object().name();
    details["asked"] = wanted;
    details["added"] = added;
    if (removed > 0) details["removed"] = removed;
    recordLevelEvent("gate", std::move(details));
    HideWall();
    // The gate answers: its change rising from it, a chime and a tick.
    if (blue && blue->controller) {
        AudioManager::PlayEffect("gate", nullptr);
        Vibrate::Rumble(Vibrate::Moment::Gate);
        GatePopup::Show(*this, blue->controller->Data.count);
    }
}

int AddMan::RemoveMen(GroupView& crowd, int count) {
    // The newest fighters go first (they stand on the crowd's outer slots); each dies as any
    // fighter does, so it leaves the crowd's lists, its count and its slot.
    std::vector<bt::Ref<ManView>> doomed;
    // Collected first and killed afterwards, because Dead() takes a fighter out of the list being
    // walked.
    for (auto it = crowd.mans.rbegin(); it != crowd.mans.rend() && static_cast<int>(doomed.size()) < count; ++it)
        if (*it) doomed.push_back(*it);
    int removed = 0;
    for (const auto& man : doomed)
        if (ManView* m = man.get(); m && !m->IsGone()) {
            m->Dead();
            ++removed;
        }
    return removed;
}

void AddMan::HideWall() {
    for (Wall* part : object().getComponentsInChildren<Wall>(false)) part->Hide();
}

void Wall::Hide() { object().setActive(false); }
