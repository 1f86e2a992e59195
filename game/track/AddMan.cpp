#include "game/track/AddMan.h"

#include "engine/scene/SceneObject.h"
#include "game/crowds/GroupController.h"
#include "game/crowds/GroupView.h"
#include "game/devices/AudioManager.h"
#include "game/devices/Vibrate.h"
#include "game/levels/Level.h"
#include "game/levels/LevelTimeline.h"
#include "game/track/GatePopup.h"
#include "game/track/GateRule.h"

int AddMan::Amount() const { return this->*GateRule::kind(addType).amount; }

int AddMan::Wanted(int crowd) const { return GateRule::wanted(addType, Amount(), crowd); }

void AddMan::onTriggerEnter(bt::Collider& other) {
    if (isAdd) return;
    isAdd = true;
    if (AddMan* twin = otherAddMan.get()) twin->isAdd = true;
    bt::SceneObject* parent = object().parent();
    Level* level = parent ? parent->getComponent<Level>() : nullptr;
    GroupView* blue = level ? level->Blue.get() : nullptr;
    int added = 0;
    int wanted = 0;
    if (blue && blue->controller) {
        wanted = Wanted(static_cast<int>(blue->mans.size()));
        added = static_cast<int>(blue->controller->AddMan(wanted).size());
    }
    bt::Data details = bt::Data::object();
    details["gate"] = object().name();
    details["asked"] = wanted;
    details["added"] = added;
    recordLevelEvent("gate", std::move(details));
    HideWall();
    // The gate answers: its change rising from it, a chime and a tick.
    if (blue && blue->controller) {
        AudioManager::PlayEffect("gate", nullptr);
        Vibrate::Rumble(Vibrate::Moment::Gate);
        GatePopup::Show(*this, blue->controller->Data.count);
    }
}

void AddMan::HideWall() {
    for (Wall* part : object().getComponentsInChildren<Wall>(false)) part->Hide();
}

void Wall::Hide() { object().setActive(false); }
