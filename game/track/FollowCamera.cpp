/*
 * Places the main camera during a level. InitFollow fixes the height and the distance behind the
 * crowd from the values read in awake(), and update() then moves the camera along with the crowd's
 * z while following is on and IsBoss is not set. MoveFoward and MoveToBoss hand the camera to
 * tweens instead; they leave isFollow and IsBoss untouched, so the caller has to stop the follow.
 */
#include "game/track/FollowCamera.h"

#include <cmath>
#include <memory>

#include "engine/camera/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/common/Util.h"
#include "game/crowds/GroupView.h"
#include "game/foundation/ConstVal.h"
#include "game/ui/PlayedLevel.h"

namespace {

bt::SceneObject* mainCameraObject() {
    bt::Camera* camera = bt::Camera::mainCamera();
    return camera ? &camera->object() : nullptr;
}

} // namespace

void FollowCamera::awake() {
    Instance = this;
    if (const ConstVal* c = ConstVal::Instance.get()) {
        Y = c->CameraPosition.y;
        Z = c->CameraPosition.z;
        if (bt::SceneObject* camera = mainCameraObject()) camera->transform().setLocalEulerAngles(c->CameraRotation);
    }
}

void FollowCamera::update() {
    if (isFollow && !IsBoss) setPosition();
}

// Needs Y and Z from awake() first. With Y = 20, Z = -30 and a start at (0, 0, 5) the height is 20
// and the distance 35, so the camera begins at z = 5 - 35 = -30.
void FollowCamera::InitFollow(const bt::Vec3& t) {
    center = t;
    hight = std::abs(Y - t.y);
    distance = std::abs(t.z - Z);
    _setPosition();
}

void FollowCamera::Follow() {
    setPosition();
    isFollow = true;
}

void FollowCamera::setPosition() {
    // No crowd (or nobody left in it) gives a NaN centre, and the camera stays where it is.
    center = blue ? blue->GetCenter() : bt::Vec3(NAN);
    _setPosition();
}

void FollowCamera::_setPosition() {
    target = bt::Vec3(0, hight, center.z - distance);
    // NaN spreads through arithmetic, so a NaN centre shows up in target.z; returning here keeps
    // it out of both transforms.
    if (std::isnan(target.x) || std::isnan(target.y) || std::isnan(target.z)) return;
    if (CenterCube) CenterCube->transform().setPosition(center);
    if (bt::SceneObject* camera = mainCameraObject()) camera->transform().setPosition(target);
}

bool FollowCamera::levelIsOver() const {
    // The camera is part of its level's template.
    const PlayedLevel* level = object().getComponentInParent<PlayedLevel>();
    return level && level->IsEnded();
}

void FollowCamera::MoveFoward() {
    if (blue) blue->DestoryCenter();
    bt::SceneObject* camera = mainCameraObject();
    const ConstVal* c = ConstVal::Instance.get();
    if (!camera || !c) return;
    const bt::Vec3 p = camera->transform().position();
    bt::tween::moveY(*camera, p.y - 3, c->FowardTime).linkTo(*this);
    // The z tween pauses itself once the level is over, so it needs its own handle.
    auto glide = std::make_shared<bt::Tween>();
    bt::Ref<bt::SceneObject> cam(camera);
    // Linked to this camera, the tween stops once it is gone: `this` holds while it runs.
    *glide = bt::tween::moveZ(*camera, p.z + c->FowardDistance, c->FowardTime).linkTo(*this).onUpdate([this, cam, glide] {
        if (cam) cam->transform().rotate({-0.1f, 0, 0}, bt::Space::Self);
        if (levelIsOver()) glide->pause();
    });
}

void FollowCamera::MoveToBoss(bt::SceneObject* go) {
    if (blue) blue->DestoryCenter();
    bt::SceneObject* camera = mainCameraObject();
    const ConstVal* c = ConstVal::Instance.get();
    if (!camera || !c || !go) return;
    const bt::Vec3 p0 = camera->transform().position();
    // The distance scales just the z offsets; those in x and y are fixed lengths. At d = 40 an
    // EOffsetZ of 0.5 ends the flight 20 further along z.
    const float d = glm::distance(p0, go->transform().position());
    const bt::Vec3 control(p0.x + c->COffsetX, p0.y - c->COffsetY, p0.z + d * c->COffsetZ);
    const bt::Vec3 end(p0.x + c->EOffsetX, p0.y - c->EOffsetY, p0.z + d * c->EOffsetZ);
    bt::Ref<bt::SceneObject> cam(camera);
    bt::Ref<bt::SceneObject> boss(go);
    bt::tween::path(*camera, Util::Bezier2Path(p0, control, end, 20), 3, 10)
        .linkTo(*this)
        .onUpdate([cam, boss] {
            // Aimed again on each tween update, so a moving boss stays in view; either object may
            // be gone before the flight ends.
            if (cam && boss) cam->transform().lookAt(boss->transform().position(), bt::kUp);
        });
}
