/*
 * On leaving the death state, starts a detached 5000 ms wait that destroys the animator's object,
 * unless it is already gone by then.
 */
#include "game/fighters/DeadState.h"

#include "engine/animation/Animator.h"
#include "engine/core/Task.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace {

bt::Task<> DestroyBoss(bt::Ref<bt::Animator> animator) {
    co_await bt::wait(5000);
    if (bt::Animator* a = animator.get()) a->object().scene().destroy(&a->object());
}

} // namespace

void DeadState::onStateExit(bt::Animator& animator) { bt::detach(DestroyBoss(bt::Ref<bt::Animator>(&animator))); }
