#pragma once
// Adverts through the host class "AD.AdHandle": banner, medium rectangle, interstitials, splash,
// rewarded video and toast. A rewarded video's outcome comes back, on the main thread, to the
// listener given to ShowVideoAD, exactly once.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/platform/Host.h"

class AndroidHandle {
public:
    AndroidHandle() = delete;

    using SucceedCb = std::function<void()>;
    using FailCb = std::function<void(int code)>;

    // The game-side receiver of a rewarded video's outcome.
    class ICallBackListener {
    public:
        virtual ~ICallBackListener() = default;
        virtual void SucceedCb() = 0;
        virtual void FailCb(int code) = 0;
    };

    // A pair of callbacks as a listener.
    class CallBackListener : public ICallBackListener {
    public:
        CallBackListener(AndroidHandle::SucceedCb succeedCb, AndroidHandle::FailCb failCb)
            : succeedCb(std::move(succeedCb)), failCb(std::move(failCb)) {}
        AndroidHandle::SucceedCb succeedCb;
        AndroidHandle::FailCb failCb;
        void SucceedCb() override {
            if (succeedCb) succeedCb();
        }
        void FailCb(int code) override {
            if (failCb) failCb(code);
        }
    };

    // What the host is handed: logs the outcome and forwards it to its own listener. A listener
    // that is an engine object (a panel) is held weakly: if it is gone by the time the host
    // answers, the outcome is logged and goes nowhere.
    class ListenerAdapter : public bt::HostListener {
    public:
        explicit ListenerAdapter(ICallBackListener* listener);
        explicit ListenerAdapter(std::unique_ptr<ICallBackListener> owned);
        ICallBackListener* listener = nullptr;
        void succeedCb() override;
        void failCb(int code) override;

    private:
        ICallBackListener* target() const;
        std::unique_ptr<ICallBackListener> owned_;
        bt::Ref<bt::Object> object_;
        bool isObject_ = false;
    };

    // Made at the first use of any operation.
    static std::optional<bt::HostClass> handle;

    static void ShowToast(const std::string& msg);
    static void ShowVideoAD(ICallBackListener* listener);
    static void ShowVideoAD(SucceedCb succeedCb, FailCb failCb);
    static void ShowSplashAd();
    static void ShowInterstitialAd();
    static void ShowFullInterstitialAd();
    static void ShowBannerAd();
    static void HideBannerAd();
    static void ShowMrecAd();
    static void HideMrecAd();

private:
    static const bt::HostClass& Handle();
};
