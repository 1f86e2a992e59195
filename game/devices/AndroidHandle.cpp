/*
 * Forwards advert and toast requests to static methods of one host class and brings a rewarded
 * video's outcome back to game code. Requests go through Handle(), which creates the shared class
 * handle on first use. Both ShowVideoAD forms wrap their receiver in a ListenerAdapter, which logs
 * the outcome before asking target() whether anyone is left to tell.
 */
#include "game/devices/AndroidHandle.h"

#include "engine/core/Log.h"

std::optional<bt::HostClass> AndroidHandle::handle;

// isObject_ records that the listener was an engine object, since an emptied object_ looks the
// same as one never set. Any other listener passed by pointer is not tracked and must outlive the
// host's answer.
AndroidHandle::ListenerAdapter::ListenerAdapter(ICallBackListener* listener) : listener(listener) {
    if (auto* o = dynamic_cast<bt::Object*>(listener)) {
        object_ = o;
        isObject_ = true;
    }
}

// The header declares listener before owned_, so the pointer is read before the move empties
// owned.
AndroidHandle::ListenerAdapter::ListenerAdapter(std::unique_ptr<ICallBackListener> owned)
    : listener(owned.get()), owned_(std::move(owned)) {}

AndroidHandle::ICallBackListener* AndroidHandle::ListenerAdapter::target() const {
    if (isObject_ && !object_) {
        bt::log::warning("rewarded video: its listener is gone");
        return nullptr;
    }
    return listener;
}

void AndroidHandle::ListenerAdapter::succeedCb() {
    bt::log::info("视频播放完成，发放奖励");
    if (ICallBackListener* l = target()) l->SucceedCb();
}

void AndroidHandle::ListenerAdapter::failCb(int code) {
    bt::log::info("视频播放失败，不发放奖励");
    if (ICallBackListener* l = target()) l->FailCb(code);
}

const bt::HostClass& AndroidHandle::Handle() {
    if (!handle) handle.emplace(bt::Host::className(bt::hostclass::Advert));
    return *handle;
}

void AndroidHandle::ShowToast(const std::string& msg) {
    bt::log::info("ShowToast++++++" + msg);
    Handle().callStatic("ShowToast", {msg});
}

void AndroidHandle::ShowVideoAD(ICallBackListener* listener) {
    Handle().callStatic("ShowVideoAD", {std::make_shared<ListenerAdapter>(listener)});
}

void AndroidHandle::ShowVideoAD(SucceedCb succeedCb, FailCb failCb) {
    auto pair = std::make_unique<CallBackListener>(std::move(succeedCb), std::move(failCb));
    Handle().callStatic("ShowVideoAD", {std::make_shared<ListenerAdapter>(std::move(pair))});
}

void AndroidHandle::ShowSplashAd() { Handle().callStatic("ShowSplashAd"); }
void AndroidHandle::ShowInterstitialAd() { Handle().callStatic("ShowInterstitialAd"); }
void AndroidHandle::ShowFullInterstitialAd() { Handle().callStatic("ShowFullInterstitialAd"); }
void AndroidHandle::ShowBannerAd() { Handle().callStatic("ShowBannerAd"); }
void AndroidHandle::HideBannerAd() { Handle().callStatic("HideBannerAd"); }
void AndroidHandle::ShowMrecAd() { Handle().callStatic("ShowMrecAd"); }
void AndroidHandle::HideMrecAd() { Handle().callStatic("HideMrecAd"); }
