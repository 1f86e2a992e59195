#pragma once
// The bridge to the host application around the game (on a phone: the app that embeds it).
//
// The game calls static methods of named host classes ("<package>.AD.AdHandle" "ShowBannerAd")
// with text and integer arguments, and hands the host a HostListener for a rewarded video.
// - A call returns at once and gives no result.
// - The host answers a listener exactly once, on the main thread, in a later frame than the
//   call (answers may be posted from any thread; the engine delivers them in its Waits phase).
// - Every call is recorded in order (the run report's "host" section); every analytics event
//   text too ("analytics"), and each is appended to analytics.jsonl in the persistent data folder.
//
// Which host serves the calls is chosen once at start-up: installHost(makeDesktopHost()) in a
// window, a ScriptedHost in headless runs and tests (the default when nothing was installed).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Data.h"

namespace bt {

// The host interface "ICallBackListener": what the host calls when a rewarded video ends.
class HostListener {
public:
    virtual ~HostListener() = default;
    virtual void succeedCb() = 0;
    virtual void failCb(int code) = 0;
};

using HostArg = std::variant<std::string, std::int64_t, std::shared_ptr<HostListener>>;

struct HostCall {
    std::string className; // full name: the player package, ".", then "AD.AdHandle"
    std::string method;
    std::vector<HostArg> args;
    std::int64_t frame = 0; // the engine frame it was made in (0 outside a running engine)

    // The class name less the player package ("AD.AdHandle").
    std::string shortClassName() const;
    // {"class": ..., "method": ..., "args": [...]}; a listener shows as "ICallBackListener".
    Data toData() const;
};

// Host class names that the host serves, without the player package.
namespace hostclass {
inline constexpr std::string_view Advert = "AD.AdHandle";
inline constexpr std::string_view Analytics = "Talking.TalkingHandle";
inline constexpr std::string_view Vibration = "Vibrate.Vibrate";
} // namespace hostclass

class Host {
public:
    Host();
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host application's player package; every host class name starts with it and a dot.
    static constexpr std::string_view playerPackage = "com.bluetide.player";
    static std::string className(std::string_view shortName);

    // Calls a static method of a host class by name. Unknown classes or methods are logged as
    // warnings and otherwise ignored, as a host without them would.
    void call(std::string className, std::string method, std::vector<HostArg> args = {});

    // The platform's own short vibration (no host class involved).
    virtual void vibrate() = 0;

    const std::vector<HostCall>& calls() const { return calls_; }
    const std::vector<std::string>& analyticsEvents() const { return analytics_; }

    // Answers a listener in a later frame on the main thread. Safe from any thread.
    static void answer(std::shared_ptr<HostListener> listener, bool succeeded, int failCode);

protected:
    // Adverts: ShowBannerAd, HideBannerAd, ShowMrecAd, HideMrecAd, ShowInterstitialAd,
    // ShowFullInterstitialAd, ShowSplashAd, ShowToast(msg), ShowVideoAD(listener).
    virtual void showAdvert(const HostCall& call) = 0;
    // A timed vibration of `milliseconds`.
    virtual void rumble(std::int64_t milliseconds) = 0;

private:
    void serveAnalytics(const HostCall& call);
    std::vector<HostCall> calls_;
    std::vector<std::string> analytics_;
};

// The installed host; a ScriptedHost answering videos with success when none was installed.
Host& host();

// A handle of one host class, through which its static methods are called.
class HostClass {
public:
    explicit HostClass(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void callStatic(std::string method, std::vector<HostArg> args = {}) const {
        host().call(name_, std::move(method), std::move(args));
    }

private:
    std::string name_;
};
// Replaces the host (and its records). The run report's "host" and "analytics" sections read
// the installed host.
void installHost(std::unique_ptr<Host> host);

// How long the platform's own short vibration lasts.
inline constexpr std::int64_t kShortVibrationMs = 400;

} // namespace bt
