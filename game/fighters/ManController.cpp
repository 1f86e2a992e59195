/*
 * Passes the crowd's commands on to a fighter as events, keeping the record in step: flags are set
 * before the event is raised, so listeners read the new state.
 */
#include "game/fighters/ManController.h"

#include "game/fighters/ManGroup.h"

ManController::ManController(bt::TemplateRef url, ManGroup* group) {
    Data.avatar = std::move(url);
    Data.Group = group;
}

void ManController::MoveToFight(ManGroup* c) { MoveEvent.raise(c); }

void ManController::Fight() {
    Data.IsFight = true;
    fightEvent.raise(true);
}

void ManController::StopFight() {
    Data.IsFight = false;
    fightEvent.raise(false);
}

void ManController::Dead() { die(false); }

void ManController::BubbleDead() { die(true); }

void ManController::die(bool atFinish) {
    // Marked first, so that a handler reached from here cannot count the same death again.
    if (Data.IsDead) return;
    Data.IsDead = true;
    if (ManGroup* group = Data.Group.get()) {
        if (atFinish) group->BubbleDecrease();
        else group->Decrease();
    }
    // Raised after the crowd has counted the death, and also when the crowd is already gone.
    DeadEvent.raise();
}

void ManController::UpdatePosition(bt::Vec3 val) { PositionEvent.raise(val); }
