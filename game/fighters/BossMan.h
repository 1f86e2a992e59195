#pragma once
// The big enemy of a boss crowd: it has hit points and a health bar on the steering panel, loses
// one point per blue fighter it trades with, and dies with its death animation; its animator's
// DeadState hook removes it afterwards.
#include "engine/core/Object.h"
#include "engine/scene/SceneObject.h"
#include "game/fighters/RedMan.h"

class FightScreen;

class BossMan : public RedMan {
public:
    bt::Ref<bt::SceneObject> BossBlood; // the health bar on the steering panel
    DeadDelegate DeadEvent;             // the boss's own death event

    BossMan() : RedMan(flagsOf<BossMan>()) {}

    DeadDelegate& DeadEventList() override { return DeadEvent; }
    void CreateBossBlood();
    float getRate() const;

    void Dead() override;
    // A hit: one point less; at 0 the boss dies.
    void Dead(ManGroup* gv) override;
    void OpenAgent() override;
    void OpenObstacle() override;
    void onTriggerEnter(bt::Collider& other) override;
    void onDestroy() override;
    // Keeps the bar's numbers on the boss's points and the steered crowd's count, every frame,
    // so every hit and every fighter the boss strikes shows at once.
    void lateUpdate() override;

private:
    // The steering panel, through the crowd the level handed it to.
    FightScreen* screen() const;
    void showBlood();
    void showNumbers();
    bool deathShown_ = false;
};
