#pragma once
// The behaviour on the root object of every level template. Before the level's first frame it
// sets its crowds up one after another and wires their end events; while the level runs it
// marches the blue crowd; it decides the outcome and raises Success or Fail, to which the level
// progression listens. A level reports one outcome: the first of Win and Lose stands.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "game/crowds/CrowdStage.h"
#include "game/ui/PlayedLevel.h"

class GroupView;
class ManView;

class Level : public bt::Behaviour, public CrowdStage, public PlayedLevel {
public:
    using LevelDelegate = bt::Event<>;
    // The designer's tag of how the level ends; nothing reads it.
    enum class LevelType { Bubble = 0, BOSS = 1 };

    LevelDelegate Success;
    LevelDelegate Fail;
    bt::Ref<GroupView> Blue;          // the player's crowd
    bt::Ref<bt::SceneObject> Reds;    // parent of the red crowds
    bool IsStart = false;             // set by the game panel's start control
    bt::Ref<GroupView> Boss;          // absent in levels that end at the finish
    LevelType levelType = LevelType::BOSS;
    bool IsOver = false;
    // The music the level plays from its set-up (a sound under audio/); each theme has its own.
    std::string Music = "BGM";

    // The set-up sequence; started before the first frame, awaited by nobody.
    bt::Task<> Init();
    void RemoveMan(ManView* manView);
    void Win();
    void Lose();

    // Every active crowd at or below Reds, in hierarchy order.
    std::vector<GroupView*> RedCrowds() const;

    // What its crowds need of the level (handed to each at set-up): the touch panel, which crowd
    // is the player's, and the follow camera's turn to the boss.
    FightScreen* SteeringScreen() const override;
    bool IsSteered(const GroupView& crowd) const override;
    void FollowBoss(bt::SceneObject& boss) override;

    // What the panels and the track need of the level being played.
    bool IsStarted() const override { return IsStart; }
    void Begin() override { IsStart = true; }
    bool IsEnded() const override { return IsOver; }
    GroupView* SteeredCrowd() const override;
    bt::SceneObject& LevelRoot() override { return object(); }
    const std::string& BackgroundMusic() const override { return Music; }

    void start() override;
    void update() override;

private:
    // The set-up's steps: music, effects, steering panel, camera and the hand-over to the crowds;
    // the boss's health bars and fight pairing once its fighters stand; one enemy crowd's pairing
    // with the blue crowd (each regroups when the other is wiped out).
    void prepare(GroupView& blue, const std::vector<bt::Ref<GroupView>>& reds);
    void armBoss();
    void pairWithBlue(GroupView& enemy);

    bool startSeen = false;
};
