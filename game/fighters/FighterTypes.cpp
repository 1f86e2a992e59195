/*
 * Makes the fighters, the boss's bar, the melee parts and the animation hooks known to the engine
 * by name. Each type is added with its base class, and the fields and operations listed with it
 * are the ones reachable by name.
 */
#include "game/fighters/FighterTypes.h"

#include "engine/animation/Animator.h"
#include "engine/animation/StateHook.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/fighters/Blood.h"
#include "game/fighters/BlueMan.h"
#include "game/fighters/BossMan.h"
#include "game/fighters/DeadState.h"
#include "game/fighters/MeleeAttack.h"
#include "game/fighters/RedMan.h"

void registerFighterTypes() {
    bt::Registry& r = bt::registry();
    // The kinds are added by the formation slots, never by templates; registered so that the
    // dump and delayed calls know them.
    r.add<ManView, bt::Behaviour>("ManView").op("ReadyFight", &ManView::ReadyFight);
    // A base is added before the kinds derived from it: ManView, then RedMan, then BossMan.
    r.add<BlueMan, ManView>("BlueMan");
    r.add<RedMan, ManView>("RedMan");
    r.add<BossMan, RedMan>("BossMan");
    // Blood checks each of these references before use, so one left unset only drops its part of
    // the bar.
    r.add<Blood, bt::Behaviour>("Blood")
        .field("blood", &Blood::blood)
        .field("hpText", &Blood::hpText)
        .field("crowd", &Blood::crowd)
        .field("crowdText", &Blood::crowdText)
        .op("Set", &Blood::Set);
    r.add<AtkCollider, bt::Behaviour>("AtkCollider").field("Owner", &AtkCollider::Owner);
    r.add<AttackEvent, bt::Behaviour>("AttackEvent")
        .op("BeginAtk", &AttackEvent::BeginAtk)
        .op("Atk", &AttackEvent::Atk)
        .op("AtkEnd", &AttackEvent::AtkEnd);
    // State hooks are no behaviours and go through their own registration call.
    bt::registerStateHook<Atk>("Atk");
    bt::registerStateHook<DeadState>("DeadState");
}
