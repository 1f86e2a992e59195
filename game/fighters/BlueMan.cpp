#include "game/fighters/BlueMan.h"

#include "engine/animation/Animator.h"
#include "engine/core/Data.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/effects/EffectLayer.h"
#include "game/fighters/ManController.h"
#include "game/fighters/RedMan.h"
#include "game/foundation/ConstVal.h"
#include "game/foundation/Layers.h"
#include "game/foundation/LevelTimeline.h"

namespace {
constexpr float kLandingHeight = 0.138f;
} // namespace

void BlueMan::onTriggerEnter(bt::Collider& other) {
    const int layer = other.object().layer();
    if (layer == Layers::IgnoredByBlue || layer == Layers::Door) return;
    if (layer == Layers::Deadly) {
        Dead();
        return;
    }
    if (layer == Layers::JumpPad) {
        if (!IsJump && !IsGone()) {
            IsJump = true;
            Jump();
        }
        return;
    }
    if (layer == Layers::RightWall || layer == Layers::LeftWall) {
        hitWall(other);
        return;
    }
    // Anything else is taken for an enemy; a body that is no red fighter, or whose parent holds
    // no crowd, is left alone.
    RedMan* enemy = other.object().getComponent<RedMan>();
    if (!enemy || enemy->IsGone() || IsGone()) return;
    if (ManGroup* gv = crowdOf(other)) trade(*enemy, gv);
}

void BlueMan::describe(bt::Data& out) const {
    ManView::describe(out);
    out["jumping"] = IsJump;
}

void BlueMan::Jump() {
    const ConstVal& c = *ConstVal::Instance;
    if (agent) agent->setEnabled(false);
    recordLevelEvent("jump", bt::Data(object().name()));
    bt::Ref<BlueMan> self(this);
    const bt::Vec3 p = transform().position();
    const float half = c.SkipDur * 0.5f;
    bt::tween::moveZ(object(), p.z + c.SkipZ, c.SkipDur).onComplete([self] {
        if (!self) return;
        self->IsJump = false;
        if (self->agent) self->agent->setEnabled(true);
    });
    // Up slowing, down speeding: the arc of a throw, so a jump reads as one.
    bt::tween::moveY(object(), p.y + c.SkipY, half).setEase(bt::Ease::OutQuad).onComplete([self, half] {
        if (self) bt::tween::moveY(self->object(), kLandingHeight, half).setEase(bt::Ease::InQuad);
    });
}

void BlueMan::Move(const bt::Vec3& offset) {
    bt::Animator* a = animator.get();
    if (IsJump || !a || a->getBool(flags_.IsFight)) return;
    transform().translate(offset, bt::Space::Self);
    if (!a->getBool(flags_.IsMove)) a->setBool(flags_.IsMove, true);
}

void BlueMan::moveFoward() {
    ManView::moveFoward();
    // Far from the enemy the fighter walks straight at where it last saw the nearest one, so
    // one that has passed its enemy turns back instead of walking away for ever.
    face(FightPosition);
    Move(ConstVal::Instance->Speed());
}

void BlueMan::Dead() {
    if (IsGone()) return;
    EffectLayer::Play("Effect/GreenBlood", transform().position());
    createFloorBlood("Effect/GreenBlood01");
    ManView::Dead();
}

void BlueMan::DeadEnd() {
    if (IsGone()) return;
    EffectLayer::Play("Effect/GreenBlood", transform().position());
    createFloorBlood("Effect/GreenBlood01");
    ManView::DeadEnd();
}
