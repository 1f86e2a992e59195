#include "game/fighters/ManView.h"

#include <cmath>
#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/core/Clock.h"
#include "engine/core/Data.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "game/common/Util.h"
#include "game/devices/AudioManager.h"
#include "game/fighters/FightScreen.h"
#include "game/fighters/ManController.h"
#include "game/fighters/ManGroup.h"
#include "game/foundation/ConstVal.h"
#include "game/foundation/Layers.h"
#include "game/foundation/Loader.h"

namespace {

bool isNaN(const bt::Vec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

const ConstVal& constants() {
    if (!ConstVal::Instance) throw std::logic_error("ConstVal is not in the scene");
    return *ConstVal::Instance;
}

} // namespace

void ManView::AddController(std::shared_ptr<ManController> c) {
    controller = std::move(c);
    controller->MoveEvent.add(this, &ManView::MoveToFight);
    controller->PositionEvent.add(this, &ManView::UpdatePosition);
    controller->fightEvent.add(this, &ManView::setState);
    bind();
}

void ManView::bind() {
    animator = object().getComponent<bt::Animator>();
    if (!animator) animator = object().getComponentInChildren<bt::Animator>(true);
    if (object().layer() == Layers::BlueMan)
        if (ManGroup* group = ownGroup(); group && group->fightScreen())
            HitWallEvent.add([crowd = bt::Ref<ManGroup>(group)](int layer) {
                if (FightScreen* screen = crowd ? crowd->fightScreen() : nullptr) screen->HitWall(layer);
            });
    agent = object().getComponent<bt::NavAgent>();
    obstacle = object().getComponent<bt::NavObstacle>();
    OpenAgent();
    if (agent) agent->setSpeed(constants().FightSpeed);
}

bool ManView::IsGone() const {
    return !controller || controller->Data.IsDead || isBeingDestroyed();
}

bool ManView::flag(const char* name) const { return animator && animator->getBool(name); }

bool ManView::flag(const bt::AnimatorFlag& f) const { return animator && animator->getBool(f); }

void ManView::setFlag(const bt::AnimatorFlag& f, bool value) {
    if (animator) animator->setBool(f, value);
}

ManGroup* ManView::ownGroup() const { return controller ? controller->Data.Group.get() : nullptr; }

void ManView::face(const bt::Vec3& point) {
    const bt::Vec3 here = transform().position();
    const bt::Vec3 level(point.x, here.y, point.z);
    if (isNaN(level) || glm::length(level - here) < 1e-5f) return;
    transform().lookAt(level, bt::kUp);
}

void ManView::update() {
    // The model's flag first: a fighter outside a fight has nothing to do, and the animator
    // lies elsewhere in memory.
    if (!controller || !controller->Data.IsFight || flag(flags_.IsFight)) return;
    if (FightDistance > FightLimit) {
        moveFoward();
    } else {
        cur += bt::Engine::current().clock().deltaTime();
        if (cur >= dur) {
            cur = 0;
            UpdateFightPosition();
            moveToFightPosition();
        }
    }
    FightDistance = glm::distance(FightPosition, transform().position());
}

void ManView::describe(bt::Data& out) const {
    out["fighting"] = controller && controller->Data.IsFight;
    out["IsFight"] = flag(flags_.IsFight);
    out["IsMove"] = flag(flags_.IsMove);
    if (const ManGroup* enemy = FightGroupView.get()) out["enemy"] = enemy->object().path();
    out["fightPosition"] = bt::toData(FightPosition);
    out["fightDistance"] = FightDistance;
}

void ManView::moveAll(const std::vector<ManView*>& fighters, const bt::Vec3& offset) {
    // A move is a few dozen instructions and a handful of cache misses, each load depending on
    // the one before: each link of the chain is asked for a few fighters before the next needs
    // it. First the fighter (its placement's pointer, its animator's handle, and its kind's first
    // fields: BlueMan's jump switch), then the placement and the handle's block, then the animator.
    constexpr std::size_t kAhead = 4;
    const std::size_t n = fighters.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 3 * kAhead < n) {
            const ManView* m = fighters[i + 3 * kAhead];
            __builtin_prefetch(m);
            __builtin_prefetch(&m->animator);
            __builtin_prefetch(reinterpret_cast<const char*>(m) + sizeof(ManView));
        }
        if (i + 2 * kAhead < n) {
            const ManView* m = fighters[i + 2 * kAhead];
            m->transform().prefetch();
            m->animator.prefetch();
        }
        if (i + kAhead < n)
            if (const bt::Animator* a = fighters[i + kAhead]->animator.get()) a->prefetchFlags();
        fighters[i]->Move(offset);
    }
}

void ManView::MoveToFight(ManGroup* c) {
    FightGroupView = c;
    UpdateFightPosition();
    FightDistance = glm::distance(FightPosition, transform().position());
    controller->Fight();
    OpenAgent();
    if (agent) {
        // The spot the fighter last stood at is no place to go now: homing in sets the way.
        agent->resetPath();
        agent->setStopped(false);
        agent->setSpeed(constants().FightSpeed);
    }
    cur = 1.9f;
}

void ManView::UpdateFightPosition() {
    ManGroup* enemy = FightGroupView.get();
    if (!enemy) return;
    FightPosition = enemy->nearestFighter(transform().position(), 9999).value_or(bt::Vec3(0, 0, 0));
}

void ManView::moveToFightPosition() {
    if (flag(flags_.IsFight)) return;
    OpenAgent();
    if (agent) agent->setDestination(FightPosition);
    setFlag(flags_.IsMove, true);
}

void ManView::moveFoward() {
    // Walking at the enemy, the fighter alone decides where it goes: an agent still heading for
    // an earlier destination would pull against the walk (at the same speed: it stood still).
    if (agent && agent->hasDestination()) agent->resetPath();
    setFlag(flags_.IsMove, true);
}

void ManView::Move(const bt::Vec3& offset) {
    if (flag(flags_.IsFight)) return;
    OpenAgent();
    if (agent) agent->move(offset);
    setFlag(flags_.IsMove, true);
}

void ManView::Fight(ManGroup* gv) {
    FightEvent.raise(gv);
    setFlag(flags_.IsFight, true);
    face(FightPosition);
    OpenObstacle();
}

void ManView::setState(bool bo) {
    if (bo || isBeingDestroyed()) return;
    setFlag(flags_.IsFight, false);
    bt::detach(moveToTogather());
    FightDistance = 999;
}

bt::Task<> ManView::moveToTogather() {
    const bt::Ref<ManView> self(this);
    ManGroup* group = ownGroup();
    const bt::Vec3 center = group ? group->GetCenter() : bt::Vec3(NAN);
    OpenAgent();
    if (agent) {
        agent->setSpeed(constants().QueueSpeed);
        if (!isNaN(center)) agent->setDestination(center);
    }
    setFlag(flags_.IsMove, true);
    co_await bt::wait(constants().QueueTime);
    if (!self || self->isBeingDestroyed() || !self->agent) co_return;
    // A fight that began in the meantime has the fighter homing in: it is not stopped here.
    if (self->controller && self->controller->Data.IsFight) co_return;
    self->StopMove();
    self->face(self->transform().position() + bt::Vec3(0, 0, 1));
}

void ManView::StopMove() {
    if (agent) {
        agent->setDestination(transform().position());
        agent->stop();
    }
    OpenObstacle();
}

void ManView::OpenAgent() {
    if (!agent) return;
    if (obstacle) {
        obstacle->setEnabled(false);
        obstacle->setCarving(false);
    }
    agent->setEnabled(true);
}

void ManView::OpenObstacle() {
    if (agent) agent->setEnabled(false);
    if (obstacle) {
        obstacle->setEnabled(true);
        obstacle->setCarving(true);
    }
}

void ManView::UpdatePosition(bt::Vec3 val) { transform().setLocalPosition(val); }

void ManView::hitWall(bt::Collider& other) { HitWallEvent.raise(other.object().layer()); }

void ManView::WinHandler() {
    // The fighter never moves by agent again: later OpenAgent calls find none.
    if (bt::NavAgent* a = agent.get()) object().scene().destroy(a);
    agent.reset();
    setFlag(flags_.IsFight, false);
    setFlag(flags_.IsMove, false);
    setFlag(flags_.IsWin, true);
    transform().setEulerAngles({0, 180, 0});
}

void ManView::createFloorBlood(const std::string& url) {
    if (isBeingDestroyed()) return;
    if (Util::GetRandomInt(0, 1000) >= 100) return;
    bt::SceneObject* mark = bt::instantiate(*Loader::Template(url), object().parent());
    const bt::Vec3 here = transform().position();
    mark->transform().setPosition({here.x, 0.05f, here.z});
}

void ManView::Dead() {
    if (IsGone()) return;
    // A whole crowd can die within a second: a few pops at a time are heard, the rest are not.
    AudioManager::PlayCrowdEffect("pop(1)", kDeathVoices);
    die(false);
}

void ManView::DeadEnd() {
    if (IsGone()) return;
    die(true);
}

void ManView::die(bool atFinish) {
    DeadEvent.raise(this);
    if (atFinish) controller->BubbleDead();
    else controller->Dead();
    unsubscribe();
    object().scene().destroy(&object());
}

void ManView::unsubscribe() {
    controller->MoveEvent.remove(this, &ManView::MoveToFight);
    controller->PositionEvent.remove(this, &ManView::UpdatePosition);
    controller->fightEvent.remove(this, &ManView::setState);
}

ManGroup* ManView::crowdOf(const bt::Collider& body) {
    const bt::SceneObject* parent = body.object().parent();
    return parent ? parent->getComponent<ManGroup>() : nullptr;
}

void ManView::trade(ManView& enemy, ManGroup* gv) {
    ManGroup* own = ownGroup();
    enemy.Dead(own);
    Fight(gv);
    enemy.Fight(own);
    Dead(gv);
}

void ManView::Dead(ManGroup* gv) {
    if (!isBeingDestroyed()) Dead();
}
