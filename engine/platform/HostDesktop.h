#pragma once
// The stand-alone host of a desktop window: adverts as placeholders and overlays drawn over the
// game (HostOverlays.h), analytics to analytics.jsonl, vibration as a game-controller rumble.
#include <memory>

#include "engine/core/Object.h"
#include "engine/platform/Host.h"
#include "engine/platform/HostRumble.h"

namespace bt {

class SceneObject;

class DesktopHost : public Host {
public:
    DesktopHost() = default;
    void vibrate() override;

protected:
    void showAdvert(const HostCall& call) override;
    void rumble(std::int64_t milliseconds) override;

private:
    SceneObject& root();
    // Shows the placeholder kept in `slot`, making it when missing.
    void show(Ref<SceneObject>& slot, bool isBanner);
    void hide(Ref<SceneObject>& slot);

    Ref<SceneObject> root_;
    Ref<SceneObject> banner_;
    Ref<SceneObject> mrec_;
    HostRumble rumble_;
};

} // namespace bt
