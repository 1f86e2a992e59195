/*
 * Turns advert calls into overlays by comparing the method name, and passes vibrations on to the
 * rumble member. Drawing a banner, rectangle or curtain depends on the placeholders flag; hiding,
 * toasts and videos do not. The banner and the rectangle live in slots reused from call to call,
 * while curtains, toasts and videos are built anew each time.
 */
#include "engine/platform/HostDesktop.h"

#include "engine/core/Log.h"
#include "engine/platform/HostOverlays.h"
#include "engine/scene/SceneObject.h"

namespace bt {

SceneObject& DesktopHost::root() { return hostui::overlayRoot(root_); }

void DesktopHost::show(Ref<SceneObject>& slot, bool isBanner) {
    SceneObject& r = root();
    // An object already marked for destruction counts as missing, so the slot gets a fresh one.
    if (!slot || slot->isBeingDestroyed()) {
        slot = isBanner ? &hostui::placeholder(r, "Banner", "host.banner", kBannerWidth, kBannerHeight, 0.5f, 0.0f, 0)
                        : &hostui::placeholder(r, "MediumRectangle", "host.mrec", kMrecWidth, kMrecHeight, 0.5f, 0.0f, kMrecBottom);
    }
    slot->setActive(true);
    // A reused object would otherwise keep its old place among its siblings, before overlays made
    // since.
    slot->setAsLastSibling();
}

void DesktopHost::hide(Ref<SceneObject>& slot) {
    if (slot) slot->setActive(false);
}

void DesktopHost::showAdvert(const HostCall& call) {
    const std::string& m = call.method;
    // With placeholders off, a show call still matches its branch and ends quietly instead of
    // reaching the warning.
    const bool drawn = placeholders_;
    if (m == "ShowBannerAd") { if (drawn) show(banner_, true); }
    else if (m == "HideBannerAd") hide(banner_);
    else if (m == "ShowMrecAd") { if (drawn) show(mrec_, false); }
    else if (m == "HideMrecAd") hide(mrec_);
    else if (m == "ShowInterstitialAd") { if (drawn) hostui::fullScreen(root(), "Interstitial", "host.interstitial"); }
    else if (m == "ShowFullInterstitialAd") { if (drawn) hostui::fullScreen(root(), "FullInterstitial", "host.fullInterstitial"); }
    else if (m == "ShowSplashAd") { if (drawn) hostui::fullScreen(root(), "Splash", "host.splash"); }
    else if (m == "ShowToast" && call.args.size() == 1 && std::holds_alternative<std::string>(call.args[0]))
        hostui::toast(root(), std::get<std::string>(call.args[0]));
    else if (m == "ShowVideoAD" && call.args.size() == 1 &&
             std::holds_alternative<std::shared_ptr<HostListener>>(call.args[0]))
        hostui::video(root(), std::get<std::shared_ptr<HostListener>>(call.args[0]));
    else log::warning("host: AD.AdHandle." + m + " does not take these arguments");
}

void DesktopHost::rumble(std::int64_t milliseconds) { rumble_.rumble(milliseconds); }

void DesktopHost::vibrate() { rumble_.rumble(kShortVibrationMs); }

} // namespace bt
