/*
 * Runs one level from set-up to outcome. start() launches Init as a detached task, which readies
 * the blue crowd, then the boss if there is one, then each red crowd, and connects the deciding
 * events last. Once the level is started, update() moves the blue crowd, while events from the
 * crowds' controllers tell opponents that a fight has ended and lead to Win or Lose. IsOver, set
 * by whichever of those two runs first, stops the march and turns later outcomes away.
 */
#include "game/levels/Level.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "game/crowds/GroupController.h"
#include "game/crowds/GroupView.h"
#include "game/devices/AudioManager.h"
#include "game/devices/Vibrate.h"
#include "game/effects/EffectLayer.h"
#include "game/fighters/BossMan.h"
#include "game/fighters/ManView.h"
#include "game/foundation/LevelTimeline.h"
#include "game/track/FollowCamera.h"
#include "game/track/TouchPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PanelsRes.h"

void Level::start() { bt::detach(Init()); }

// Gathered afresh on each call, so a crowd that is inactive by then is left out.
std::vector<GroupView*> Level::RedCrowds() const {
    if (!Reds) return {};
    return Reds->getComponentsInChildren<GroupView>(false);
}

FightScreen* Level::SteeringScreen() const {
    bt::SceneObject* touch = PanelManager::Instance ? PanelManager::Instance->find(PanelsRes::TouchPanel) : nullptr;
    return touch ? touch->getComponent<TouchPanel>() : nullptr;
}

GroupView* Level::SteeredCrowd() const { return Blue.get(); }

bool Level::IsSteered(const GroupView& crowd) const { return Blue.get() == &crowd; }

void Level::FollowBoss(bt::SceneObject& boss) {
    FollowCamera* camera = FollowCamera::Instance.get();
    if (!camera) return;
    camera->IsBoss = true;
    camera->MoveToBoss(&boss);
}

void Level::prepare(GroupView& blue, const std::vector<bt::Ref<GroupView>>& reds) {
    AudioManager::PlayBgm(Music, 1);
    object().addComponent<EffectLayer>();
    if (Panel* touch = PanelManager::Open(PanelsRes::TouchPanel, {bt::Ref<bt::Object>(&blue), bt::Ref<bt::Object>(this)})) {
        // Under every other panel: its full-screen press area must not take the taps meant for
        // the game panel's controls.
        touch->object().setAsFirstSibling();
    }
    FollowCamera* camera = FollowCamera::Instance.get();
    if (!camera) throw std::runtime_error(object().name() + ": the level has no FollowCamera");
    camera->InitFollow(blue.object().transform().position());
    // Through their level the crowds reach the steering panel and the camera, and learn which
    // crowd is the player's.
    blue.stage = this;
    if (Boss) Boss->stage = this;
    for (const auto& red : reds) red->stage = this;
}

// Needs the boss crowd's Init to have finished, since it walks the fighters. An empty entry fails
// the cast too, and so throws.
void Level::armBoss() {
    for (const auto& man : Boss->mans) {
        auto* boss = dynamic_cast<BossMan*>(man.get());
        if (!boss)
            throw std::runtime_error(object().name() + ": a fighter of the boss crowd \"" + Boss->object().name() +
                                     "\" is not a BossMan (its template must be on layer 12)");
        boss->CreateBossBlood();
    }
    pairWithBlue(*Boss);
    Boss->CreateFont();
}

// Each controller's FightEndEvent calls the other's handler, so both crowds need their controllers
// before this runs.
void Level::pairWithBlue(GroupView& enemy) {
    Blue->controller->FightEndEvent.add(enemy.controller, &GroupController::FightEndHandler);
    enemy.controller->FightEndEvent.add(Blue->controller, &GroupController::FightEndHandler);
}

bt::Task<> Level::Init() {
    // The task can still be waiting when its level is destroyed, so self is tested after each
    // wait, before any member is touched.
    const bt::Ref<Level> self(this);
    GroupView* blue = Blue.get();
    if (!blue) throw std::runtime_error(object().name() + ": the level has no blue crowd (Level.Blue)");
    // Held as references rather than raw pointers, so that a crowd destroyed during the waits
    // reads as null in the loop below.
    std::vector<bt::Ref<GroupView>> reds;
    for (GroupView* red : RedCrowds()) reds.emplace_back(red);
    prepare(*blue, reds);

    co_await blue->Init();
    if (!self || !Blue) co_return;
    Blue->CreateFont();

    if (Boss) {
        co_await Boss->Init();
        if (!self || !Boss || !Blue) co_return;
        armBoss();
    }

    // This reaches only the fighters in the crowd at this point of the set-up.
    for (const auto& man : Blue->mans)
        if (man) man->AddDeadEvent(this, &Level::RemoveMan);
    if (FollowCamera* follow = FollowCamera::Instance.get()) follow->Follow();

    for (const auto& red : reds) {
        if (!red) continue;
        co_await red->Init();
        if (!self || !Blue) co_return;
        if (!red) continue;
        pairWithBlue(*red);
        red->CreateFont();
    }

    // Connected after the crowds are ready, so a fight that ends during set-up cannot decide the
    // level through these events. Red crowds get no link to Win: beating one does not end the
    // level.
    if (Boss) Boss->controller->FightEndEvent.add(this, &Level::Win);
    Blue->controller->FightEndEvent.add(this, &Level::Lose);
    Blue->controller->WinEndEvent.add(this, &Level::Win);
    recordLevelEvent("setUp");
}

void Level::update() {
    // IsStart is set from outside, so the start is noticed here, and startSeen keeps it to one
    // timeline entry.
    if (IsStart && !startSeen) {
        startSeen = true;
        recordLevelEvent("start");
    }
    if (IsOver || !IsStart) return;
    GroupView* blue = Blue.get();
    if (blue && blue->controller && !blue->controller->Data.IsFight) blue->Move();
}

void Level::RemoveMan(ManView* manView) {
    if (GroupView* blue = Blue.get()) blue->RemoveMan(manView);
}

void Level::Win() {
    if (IsOver) return;
    // Set before the calls below, so that a Win or Lose they bring about returns at once.
    IsOver = true;
    recordLevelEvent("win");
    Vibrate::Rumble(Vibrate::Moment::Win);
    if (Blue) Blue->WinHandler();
    // Raised last, so listeners find the outcome recorded and the blue crowd already told.
    Success.raise();
}

void Level::Lose() {
    if (IsOver) return;
    IsOver = true;
    recordLevelEvent("lose");
    Vibrate::Rumble(Vibrate::Moment::Lose);
    for (GroupView* red : RedCrowds()) red->WinHandler();
    if (Boss) Boss->WinHandler();
    Fail.raise();
}
