#include "game/ui/SkinPreview.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/SkinLook.h"
#include "game/economy/SkinStore.h"
#include "game/foundation/Loader.h"

namespace {

// Stages stand in a row far to the side of every track, out of the main camera's view, 40 m
// apart so no preview camera sees its neighbour.
constexpr float kStageX = 6000, kStageSpacing = 40;
int stagesMade = 0;

// The host's full-screen overlays (a rewarded video, a curtain) cover everything; the preview
// camera draws after every canvas, so it keeps out of their way.
bool fullScreenHostOverlay(bt::Scene& scene) {
    bt::SceneObject* host = scene.find("HostOverlay");
    if (!host || !host->activeInHierarchy()) return false;
    const bt::Engine& e = bt::Engine::current();
    for (std::size_t i = 0; i < host->childCount(); ++i) {
        bt::SceneObject* o = host->child(i);
        if (!o->activeInHierarchy()) continue;
        const bt::Rect r = bt::rectTransformOf(*o).screenRect();
        if (r.size.x >= static_cast<float>(e.screenWidth()) && r.size.y >= static_cast<float>(e.screenHeight())) return true;
    }
    return false;
}

} // namespace

bt::Camera* SkinPreview::camera() const {
    const bt::SceneObject* stage = stage_.get();
    return stage ? stage->getComponentInChildren<bt::Camera>(true) : nullptr;
}

void SkinPreview::build() {
    bt::Scene& scene = object().scene();
    bt::SceneObject* stage = scene.createObject("SkinPreviewStage");
    stage->setActive(false); // nothing on it wakes up before it is stripped down to its looks
    stage->transform().setPosition({kStageX + kStageSpacing * static_cast<float>(stagesMade++), 0, 0});
    stage_ = stage;

    bt::SceneObject* view = scene.createObject("Camera", stage);
    view->transform().setLocalPosition({0, 0.95f, -cameraDistance});
    view->transform().setLocalEulerAngles({10, 0, 0});
    auto* cam = view->addComponent<bt::Camera>();
    cam->main = false;
    cam->overlay = true;
    cam->fieldOfView = fieldOfView;
    cam->nearPlane = 0.1f;
    cam->farPlane = cameraDistance + 3;

    // The fighter is the crowd's own, less what makes it a fighter: no trigger, agent or obstacle.
    bt::SceneObject* f = bt::instantiate(*Loader::Template(avatar.path), stage);
    f->setLayer(0);
    for (auto* c : f->getComponentsInChildren<bt::Collider>(true)) scene.destroy(c);
    for (auto* c : f->getComponentsInChildren<bt::NavAgent>(true)) scene.destroy(c);
    for (auto* c : f->getComponentsInChildren<bt::NavObstacle>(true)) scene.destroy(c);
    fighter_ = f;
}

void SkinPreview::Show(const std::string& key) {
    if (!stage_) build();
    key_ = key;
    if (bt::SceneObject* f = fighter_.get()) {
        SkinLook::TakeOff(*f);
        SkinLook::Wear(*f, key);
    }
}

void SkinPreview::onEnable() {
    if (bt::SceneObject* s = stage_.get()) s->setActive(true);
}

void SkinPreview::onDisable() {
    if (bt::SceneObject* s = stage_.get()) s->setActive(false);
}

void SkinPreview::onDestroy() {
    if (bt::SceneObject* s = stage_.get(); s && !s->isBeingDestroyed()) s->scene().destroy(s);
}

void SkinPreview::update() {
    if (bt::SceneObject* f = fighter_.get()) {
        yaw_ += turnSpeed * bt::Engine::current().clock().unscaledDeltaTime();
        if (yaw_ >= 360) yaw_ -= 360;
        f->transform().setLocalEulerAngles({0, yaw_, 0});
    }
}

void SkinPreview::lateUpdate() {
    bt::SceneObject* stage = stage_.get();
    if (!stage) return;
    const bool covered = fullScreenHostOverlay(object().scene());
    if (stage->activeSelf() == covered) stage->setActive(!covered);
    if (bt::Camera* cam = camera()) {
        const bt::Rect r = bt::rectTransformOf(object()).screenRect();
        cam->overlayRect = {r.min.x, r.min.y, r.size.x, r.size.y};
    }
}
