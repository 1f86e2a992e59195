/*
 * Three one-shot triggers drive the end of the track through physics callbacks. Each keeps its own
 * latch, so a second collider entering the same trigger changes nothing. They reach the camera,
 * the touch panel and the crowd by lookup at the moment of contact, and skip whatever is not
 * found.
 */
#include "game/track/TrackTriggers.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/crowds/GroupView.h"
#include "game/devices/AudioManager.h"
#include "game/fighters/BlueMan.h"
#include "game/foundation/Layers.h"
#include "game/foundation/LevelTimeline.h"
#include "game/track/FollowCamera.h"
#include "game/track/TouchPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PanelsRes.h"
#include "game/ui/PlayedLevel.h"

namespace {

// Following is switched off before the forward move starts. Without a follow camera it does
// nothing.
void glide() {
    FollowCamera* camera = FollowCamera::Instance.get();
    if (!camera) return;
    camera->IsFollow(false);
    camera->MoveFoward();
}

} // namespace

// The music changes at the first contact, whatever touched; the glide needs a BlueMan or
// FinishBody collider.
void QueueCamera::onTriggerEnter(bt::Collider& other) {
    if (isTrriger) return;
    isTrriger = true;
    AudioManager::PlayBgm("FillProgress");
    const std::string& name = other.object().name();
    const int layer = other.object().layer();
    bt::log::info("-------------1" + name);
    if (layer == Layers::BlueMan) {
        bt::log::info("-------------2" + name);
        glide();
        return;
    }
    bt::log::info("-------------3" + name);
    if (layer != Layers::FinishBody) return;
    bt::log::info("-------------4" + name);
    glide();
}

void ReQueue::onTriggerEnter(bt::Collider& other) {
    // The layer is tested before the latch is set, so other colliders leave the trigger armed for
    // the finish body.
    if (other.object().layer() != Layers::FinishBody || isTrriger) return;
    isTrriger = true;
    if (PanelManager::Instance)
        if (bt::SceneObject* root = PanelManager::Instance->find(PanelsRes::TouchPanel))
            if (auto* touch = root->getComponent<TouchPanel>()) touch->IsStop = true;
    // The trigger is part of its level's template.
    const PlayedLevel* level = object().getComponentInParent<PlayedLevel>();
    // A missing touch panel does not stop the crowd from lining up, and the level event is
    // recorded either way.
    if (GroupView* blue = level ? level->SteeredCrowd() : nullptr) blue->ReQueue();
    recordLevelEvent("reQueue");
}

void EndBall::onTriggerEnter(bt::Collider& other) {
    if (IsTrriger) return;
    IsTrriger = true;
    if (other.object().layer() != Layers::BlueMan) return;
    transform().setEulerAngles({90, 0, 0});
    if (auto* man = other.object().getComponent<BlueMan>()) man->DeadEnd();
}
