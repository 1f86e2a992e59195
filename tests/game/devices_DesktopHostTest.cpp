#include <gtest/gtest.h>

#include "engine/platform/HostDesktop.h"
#include "engine/platform/HostOverlays.h"
#include "engine/ui/Text.h"
#include "game/devices/AndroidHandle.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

struct Recorder : AndroidHandle::ICallBackListener {
    std::vector<std::string> heard;
    void SucceedCb() override { heard.push_back("success"); }
    void FailCb(int code) override { heard.push_back("fail " + std::to_string(code)); }
};

// The stand-alone host of a window, driven headless.
class DesktopHost : public game::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        bt::installHost(std::make_unique<bt::DesktopHost>());
    }
    bt::SceneObject* overlay(const std::string& path) { return scene().find(path.empty() ? "HostOverlay" : "HostOverlay/" + path); }
    bool live(const std::string& path) {
        bt::SceneObject* o = overlay(path);
        return o && !o->isBeingDestroyed();
    }
    void click(const std::string& path) {
        bt::InputEvent e;
        e.type = bt::InputEvent::Type::Click;
        e.target = "HostOverlay/" + path;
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
    frames(130);
    EXPECT_FALSE(live("Toast"));
}

} // namespace
