#pragma once
// What the desktop host shows over the game, as engine UI on a canvas of its own above every
// other: banner and medium-rectangle placeholders, full-screen adverts the player closes, the
// rewarded video with its countdown, and toasts. Their texts come from the string tables
// ("host.*"), so they speak the player's language.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/platform/Host.h"
#include "engine/scene/Behaviour.h"

namespace bt {

class SceneObject;
class Text;

// A rewarded video: counts down, then reports success; closing it first reports FailCb(1).
// Either way the listener hears exactly once and the overlay goes.
class HostVideoOverlay : public Behaviour {
public:
    static constexpr float kLengthSeconds = 5.0f;
    // The string table's countdown text, "{0}" the seconds left.
    static constexpr const char* kCountdownKey = "host.videoCountdown";

    std::shared_ptr<HostListener> listener;
    Ref<Text> countdown;
    float remaining = kLengthSeconds;

    void update() override;
    // The close control.
    void Close();
    bool answered() const { return answered_; }

private:
    void finish(bool watched);
    bool answered_ = false;
};

// Removes its object after a while of real time (toasts).
class HostTimedRemoval : public Behaviour {
public:
    float seconds = 2.0f;
    void update() override;
};

namespace hostui {

// The host's own canvas in the running scene, made when missing.
SceneObject& overlayRoot(Ref<SceneObject>& cache);
// A small placeholder (banner, medium rectangle) anchored at (anchorX, anchorY), labelled with
// the string table's `labelKey`.
SceneObject& placeholder(SceneObject& root, const std::string& name, const std::string& labelKey, float width,
                         float height, float anchorX, float anchorY, float offsetY);
// A full-screen advert labelled with `labelKey`, with a close control, which removes it.
SceneObject& fullScreen(SceneObject& root, const std::string& name, const std::string& labelKey);
// The rewarded video overlay.
HostVideoOverlay& video(SceneObject& root, std::shared_ptr<HostListener> listener);
// A short text near the bottom that goes after two seconds.
SceneObject& toast(SceneObject& root, const std::string& message);

} // namespace hostui

// Registers the overlay behaviours (so the scene dump names them).
void registerHostTypes();

} // namespace bt
