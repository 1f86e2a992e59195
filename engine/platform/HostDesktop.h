#pragma once
// The stand-alone host of a desktop window: analytics to analytics.jsonl, vibration as a
// game-controller rumble, and adverts drawn over the game (HostOverlays.h). A desktop player has
// no advert network, so by default only what the player asks for is drawn: the rewarded video's
// stand-in with its countdown, and toasts. With placeholders on (`--ads placeholder`, for
// layout checks) the banner and the medium rectangle show as placeholders and interstitials
// and splash adverts as curtains to close. Every call is recorded either way.
#include <memory>

#include "engine/core/Object.h"
#include "engine/platform/Host.h"
#include "engine/platform/HostRumble.h"

namespace bt {

class SceneObject;

class DesktopHost : public Host {
public:
    // The placeholders, in canvas units of the 720 x 1280 design canvas: the banner along the
    // bottom edge, the medium rectangle just above it. Panels keep their controls clear of both.
    static constexpr float kBannerWidth = 640, kBannerHeight = 100;
    static constexpr float kMrecWidth = 600, kMrecHeight = 500, kMrecBottom = 110;

    explicit DesktopHost(bool placeholders = false) : placeholders_(placeholders) {}
    bool placeholders() const { return placeholders_; }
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
    bool placeholders_ = false;
};

} // namespace bt
