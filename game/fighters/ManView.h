#pragma once
// The behaviour on a fighter's object. It carries out its controller's commands, homes in on the
// nearest enemy while its crowd fights (walking forward while far, steering its navigation agent
// once close), switches between a moving agent and a standing, carving obstacle, and does the
// part of a death and of the victory pose that every kind shares.
//
// The kinds (BlueMan, RedMan, BossMan) override the virtual steps. A fighter made by a gate may
// be commanded before its first frame, so it finds its animator, agent and obstacle as soon as
// its controller is attached, and every command checks that they exist.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/animation/AnimatorFlag.h"
#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"

namespace bt {
class Animator;
class Collider;
class NavAgent;
class NavObstacle;
} // namespace bt
class ManGroup;
class ManController;

class ManView : public bt::Behaviour {
public:
    // Death pops sounding at once, at most.
    static constexpr int kDeathVoices = 4;

    using ManViewDelegate = bt::Event<ManGroup*>;
    using HitWallDelegate = bt::Event<int>;
    using DeadDelegate = bt::Event<ManView*>;

    ManView() : ManView(flagsOf<ManView>()) {}

    // What every frame reads comes first, so that a crowd's pass over its fighters touches few
    // cache lines of each; the events and the other handles follow.
    std::shared_ptr<ManController> controller;
    bt::Ref<bt::Animator> animator;
    float FightDistance = 999;      // to FightPosition, refreshed every frame while homing in
    float FightLimit = 10;          // farther: walk forward; nearer: steer the agent
    float cur = 1.9f;               // seconds gathered towards the next re-targeting
    float dur = 2;                  // re-targeting period
    bt::Vec3 FightPosition{0, 0, 0}; // the nearest enemy at the last re-targeting
    bt::Ref<ManGroup> FightGroupView;
    bt::Ref<bt::NavAgent> agent;
    bt::Ref<bt::NavObstacle> obstacle;
    ManViewDelegate FightEvent;     // raised by Fight with the enemy crowd
    HitWallDelegate HitWallEvent;   // raised by hitWall with the wall's layer
    DeadDelegate DeadEvent;

    // Subscribing to the death event goes through the list the kind keeps (the boss has its own).
    virtual DeadDelegate& DeadEventList() { return DeadEvent; }
    template <class T>
    void AddDeadEvent(T* target, void (T::*handler)(ManView*)) {
        DeadEventList().add(target, handler);
    }
    template <class T>
    void RemoveDeadEvent(T* target, void (T::*handler)(ManView*)) {
        DeadEventList().remove(target, handler);
    }

    void AddController(std::shared_ptr<ManController> controller);
    void MoveToFight(ManGroup* c);
    void setState(bool bo);
    void UpdatePosition(bt::Vec3 val);
    void Fight(ManGroup* gv);
    void StopMove();
    void WinHandler();
    void hitWall(bt::Collider& other);
    void createFloorBlood(const std::string& url);
    void ReadyFight() {}

    virtual void Dead();
    virtual void DeadEnd();
    virtual void Dead(ManGroup* gv);
    virtual void OpenAgent();
    virtual void OpenObstacle();
    virtual void Move(const bt::Vec3& offset);
    virtual void moveFoward();

    // A crowd's step: Move(offset) for each of `fighters` in turn, asking for the memory each
    // move reads a few fighters ahead.
    static void moveAll(const std::vector<ManView*>& fighters, const bt::Vec3& offset);

    // Dead, or on its way out (destroyed at the end of this frame): the contact rules and the
    // boss's attack leave such a fighter alone.
    bool IsGone() const;
    // The animator's flag; false without an animator.
    bool flag(const char* name) const;
    bool flag(const bt::AnimatorFlag& f) const;
    void setFlag(const bt::AnimatorFlag& f, bool value);

    void update() override;
    // The scene dump shows where the fighter is in a fight: homing in, its target and flags.
    void describe(bt::Data& out) const override;

    // The crowd on the parent of the body's object (fighters are children of their crowd), or null.
    static ManGroup* crowdOf(const bt::Collider& body);

protected:
    // The animator's flags, looked up by name once per kind of fighter: the fighters of a kind
    // all play that kind's controller, so one set serves a whole crowd and stays in cache.
    struct Flags {
        bt::AnimatorFlag IsFight{"IsFight"};
        bt::AnimatorFlag IsMove{"IsMove"};
        bt::AnimatorFlag IsWin{"IsWin"};
    };
    template <class Kind>
    static const Flags& flagsOf() {
        static const Flags flags;
        return flags;
    }
    explicit ManView(const Flags& kindFlags) : flags_(kindFlags) {}
    // Last, next to the kind's own first fields (BlueMan's IsJump is read by every crowd move).
    const Flags& flags_;

    // The one-for-one exchange with `enemy` of crowd `gv`: the enemy dies, both crowds enter fight
    // mode against each other, then this fighter dies.
    void trade(ManView& enemy, ManGroup* gv);
    // Turns to face `point` at the fighter's own height (so that steps in its own axes stay level).
    void face(const bt::Vec3& point);
    // The crowd this fighter belongs to.
    ManGroup* ownGroup() const;
    // The common death and leave: the event, the controller, then the object goes.
    void die(bool atFinish);
    void unsubscribe();

private:
    void bind();
    void UpdateFightPosition();
    void moveToFightPosition();
    bt::Task<> moveToTogather();
};
