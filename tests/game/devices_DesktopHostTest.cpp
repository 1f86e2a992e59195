#include <gtest/gtest.h>

#include "engine/platform/HostDesktop.h"
#include "engine/platform/HostOverlays.h"
#include "engine/ui/StringTable.h"
#include "engine/ui/Text.h"
#include "game/devices/AndroidHandle.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

struct Recorder : AndroidHandle::ICallBackListener {
    std::vector<std::string> heard;
    void SucceedCb() override { heard.push_back("success"); }
    void FailCb(int code) override { heard.push_back("fail " + std::to_string(code)); }
};

// The stand-alone host of a window, driven headless (with its advert placeholders unless a
// test installs it without).
class DesktopHost : public game::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Replaces the host that the base fixture set up, so it has to come after the base SetUp.
        bt::installHost(std::make_unique<bt::DesktopHost>(true));
    }
    bt::SceneObject* overlay(const std::string& path) { return scene().find(path.empty() ? "HostOverlay" : "HostOverlay/" + path); }
    // A destroyed object can still be found for a while, so being found is not enough to count as
    // showing.
    bool live(const std::string& path) {
        bt::SceneObject* o = overlay(path);
        return o && !o->isBeingDestroyed();
    }
    void click(const std::string& path) {
        bt::InputEvent e;
        e.type = bt::InputEvent::Type::Click;
        e.target = "HostOverlay/" + path;
        // The click is only queued here; the frame that follows lets the overlay react to it.
        engine->input().push(e);
        frames(1);
    }
};

TEST_F(DesktopHost, AWatchedVideoSucceedsOnceAfterItsCountdown) {
    Recorder listener;
    AndroidHandle::ShowVideoAD(&listener);
    ASSERT_TRUE(live("RewardedVideo"));
    frames(2);
    EXPECT_EQ(overlay("RewardedVideo/Countdown")->getComponent<bt::Text>()->text, "Rewarded video: 5");
    // The video lasts 5 seconds, or 300 frames, and the countdown rounds up. After 242 frames 0.97
    // seconds remain and it reads 1; after 312 it is over.
    frames(240);
    EXPECT_EQ(overlay("RewardedVideo/Countdown")->getComponent<bt::Text>()->text, "Rewarded video: 1");
    EXPECT_TRUE(listener.heard.empty());
    frames(70);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"success"});
    EXPECT_FALSE(live("RewardedVideo"));
    frames(60);
    EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(DesktopHost, ClosingAVideoEarlyFailsWithCodeOneAndOnlyOnce) {
    Recorder listener;
    AndroidHandle::ShowVideoAD(&listener);
    frames(60);
    click("RewardedVideo/Close");
    frames(1);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"fail 1"});
    EXPECT_FALSE(live("RewardedVideo"));
    // Longer than the 300 frames of a whole video, so a countdown left running after the close
    // would be caught giving a second answer.
    frames(400);
    EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(DesktopHost, PlaceholdersShowAndHideAndFullScreenAdvertsClose) {
    AndroidHandle::ShowBannerAd();
    AndroidHandle::ShowMrecAd();
    frames(1);
    EXPECT_TRUE(overlay("Banner")->activeSelf());
    EXPECT_TRUE(overlay("MediumRectangle")->activeSelf());
    AndroidHandle::HideMrecAd();
    AndroidHandle::ShowBannerAd(); // again: the same placeholder
    frames(1);
    EXPECT_FALSE(overlay("MediumRectangle")->activeSelf());
    // Hiding only deactivates a placeholder, so the hidden rectangle still counts. With the banner
    // that makes two; a second banner object would make three.
    EXPECT_EQ(overlay("")->childCount(), 2u);

    AndroidHandle::ShowFullInterstitialAd();
    frames(1);
    ASSERT_TRUE(live("FullInterstitial"));
    click("FullInterstitial/Close");
    frames(1);
    EXPECT_FALSE(live("FullInterstitial"));

    AndroidHandle::ShowToast("已领取");
    frames(1);
    EXPECT_EQ(overlay("Toast/Label")->getComponent<bt::Text>()->text, "已领取");
    // Toasts leave by themselves, here within 131 frames or about 2.2 seconds, whereas the
    // full-screen advert above needed a click.
    frames(130);
    EXPECT_FALSE(live("Toast"));
}

// By default a desktop player sees no stand-in for adverts the host would show by itself, but
// every call is still made and recorded, and what the player asks for (a rewarded video) shows.
TEST_F(DesktopHost, WithoutPlaceholdersOnlyTheVideoThePlayerAskedForShows) {
    bt::installHost(std::make_unique<bt::DesktopHost>());
    AndroidHandle::ShowBannerAd();
    AndroidHandle::ShowMrecAd();
    AndroidHandle::ShowFullInterstitialAd();
    AndroidHandle::ShowInterstitialAd();
    AndroidHandle::ShowSplashAd();
    frames(1);
    for (const char* advert : {"Banner", "MediumRectangle", "FullInterstitial", "Interstitial", "Splash"})
        EXPECT_FALSE(live(advert)) << advert;
    // The new host starts with an empty record, so five is exactly the calls made above, although
    // none of them drew anything.
    EXPECT_EQ(bt::host().calls().size(), 5u);

    Recorder listener;
    AndroidHandle::ShowVideoAD(&listener);
    frames(1);
    EXPECT_TRUE(live("RewardedVideo"));
}

// The stand-ins speak the player's language.
TEST_F(DesktopHost, OverlayTextsComeFromTheStringTable) {
    ASSERT_TRUE(bt::StringTable::current().setLanguage("zh"));
    AndroidHandle::ShowBannerAd();
    AndroidHandle::ShowFullInterstitialAd();
    Recorder listener;
    AndroidHandle::ShowVideoAD(&listener);
    // Few enough frames that the countdown still reads 5, which also shows the number being put
    // into the translated text.
    frames(2);
    const std::pair<const char*, const char*> cases[] = {
        {"Banner/Label", "横幅广告"},
        {"FullInterstitial/Label", "全屏插屏广告"},
        {"FullInterstitial/Close/Label", "关闭"},
        {"RewardedVideo/Countdown", "激励视频：5"},
        {"RewardedVideo/Close/Label", "关闭（无奖励）"},
    };
    for (const auto& [path, text] : cases) {
        // Stops the test when an overlay is absent, because the next line would follow a null
        // pointer.
        ASSERT_TRUE(live(path)) << path;
        EXPECT_EQ(overlay(path)->getComponent<bt::Text>()->text, text) << path;
    }
}

} // namespace
