#pragma once
// Brings up the game's global services when the main scene is loaded: the panel manager on the
// UI root, the audio service on the main camera, the gold and diamond currencies, 60 frames per
// second and the banner advert, after choosing the panels' language. It signs nobody in and shows nothing of its own.
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

class Login : public bt::Behaviour {
public:
    bt::Ref<bt::SceneObject> UI; // the UI root every panel is created under

    void awake() override;
};
