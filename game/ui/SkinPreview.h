#pragma once
// A skin shown on the real fighter: the crowd's own fighter template wearing the skin, on a
// small stage of its own far from the track, turning slowly, drawn by the game's renderer into
// this UI object's rectangle through an overlay camera (Camera::overlay). The skin panel's
// preview and each of its cells carry one.
//
// While a full-screen host overlay (a rewarded video) shows, the stage is hidden: the overlay
// camera draws over every canvas.
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

namespace bt {
class Camera;
}

class SkinPreview : public bt::Behaviour {
public:
    // Designer fields.
    bt::TemplateRef avatar{"prefab/BlueMan"};
    float turnSpeed = 40;     // degrees a second; 0: stands still
    float cameraDistance = 2.6f;
    float fieldOfView = 34;

    // Dresses the fighter in `key` (the default skin: its own look).
    void Show(const std::string& key);
    const std::string& shown() const { return key_; }
    // The fighter on the stage; null before the first showing.
    bt::SceneObject* fighter() const { return fighter_.get(); }
    bt::Camera* camera() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;
    void lateUpdate() override;

private:
    void build();

    std::string key_;
    bt::Ref<bt::SceneObject> stage_;
    bt::Ref<bt::SceneObject> fighter_;
    float yaw_ = 200;
};
