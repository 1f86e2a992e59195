/*
 * Decides by one random draw whether a floor mark stays or shrinks and is then destroyed.
 */
#include "game/effects/FloorBlood.h"

#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/common/Util.h"

void FloorBlood::Init() {
    if (Util::GetRandomInt(0, 1000) >= 500) return;
    // The mark may be gone before the tween ends.
    bt::Ref<FloorBlood> self(this);
    bt::tween::scaleTo(object(), bt::Vec3(0, 0, 0), 8).onComplete([self] {
        if (FloorBlood* mark = self.get()) mark->object().scene().destroy(&mark->object());
    });
}
