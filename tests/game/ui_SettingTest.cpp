#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "game/devices/AudioManager.h"
#include "game/devices/Vibrate.h"
#include "engine/render/RenderScene.h"
#include "game/foundation/GraphicsQuality.h"
#include "game/foundation/SimpleStorage.h"
#include "game/ui/PanelsRes.h"
#include "engine/platform/Display.h"
#include "game/ui/Setting.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using game::test::PanelFixture;
using storage::SimpleStorage;

class SettingTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        initAudio();
    }
    Setting* open() {
        auto* panel = static_cast<Setting*>(PanelManager::Open(PanelsRes::SetPanel, {}));
        frames(1); // its first frame aligns the switches
        return panel;
    }
    static const char* shown(const Switch& s) {
        const bool on = s.On->object().activeSelf(), off = s.Off->object().activeSelf();
        return on && !off ? "on" : (off && !on ? "off" : "both or none");
    }
    static constexpr const char* musicSwitch = "UI/Setting/Box/Music/Switch";
    static constexpr const char* soundSwitch = "UI/Setting/Box/Sound/Switch";
    static constexpr const char* shockSwitch = "UI/Setting/Box/Shock/Switch";
};

TEST_F(SettingTest, SwitchFlipsItsImagesAndReportsTheNewState) {
    Setting* panel = open();
    Switch& music = *panel->Music;
    std::vector<bool> heard;
    struct Listener : bt::Behaviour {
        std::vector<bool>* heard = nullptr;
        void on(bool v) { heard->push_back(v); }
    };
    auto* listener = scene().createObject("Listener")->addComponent<Listener>();
    listener->heard = &heard;
    music.addSwitchEvent(listener, &Listener::on);
    music.OnClick();
    EXPECT_STREQ(shown(music), "off");
    music.OnClick();
    EXPECT_STREQ(shown(music), "on");
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    music.removeSwitchEvent(listener, &Listener::on);
    music.OnClick();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SettingTest, FreshSettingsShowEverySwitchOn) {
    Setting* panel = open();
    EXPECT_STREQ(shown(*panel->Music), "on");
    EXPECT_STREQ(shown(*panel->Sound), "on");
    EXPECT_STREQ(shown(*panel->Shock), "on");
}

TEST_F(SettingTest, StoredOffSettingsTurnTheSwitchesWithoutWritingAnything) {
    // 5 reads as off like 2 does; a write would store 2.
    SimpleStorage::save("bgmkey", 5);
    SimpleStorage::save("effectKey", 2);
    Setting* panel = open();
    EXPECT_STREQ(shown(*panel->Music), "off");
    EXPECT_STREQ(shown(*panel->Sound), "off");
    EXPECT_EQ(SimpleStorage::loadInt("bgmkey"), 5);
    EXPECT_EQ(SimpleStorage::loadInt("effectKey"), 2);
}

TEST_F(SettingTest, MusicSwitchStopsAndRestartsTheMusicAndStoresIt) {
    AudioManager::PlayBgm("BGM");
    open();
    frames(1);
    ASSERT_TRUE(AudioManager::bgmSource->isPlaying());
    click(musicSwitch);
    EXPECT_FALSE(AudioManager::bgmSource->isPlaying());
    EXPECT_EQ(SimpleStorage::loadInt("bgmkey"), 2);
    click(musicSwitch);
    EXPECT_TRUE(AudioManager::bgmSource->isPlaying());
    EXPECT_EQ(SimpleStorage::loadInt("bgmkey"), 1);
}

TEST_F(SettingTest, EffectSwitchLeavesPlayingSoundsAndGovernsLaterOnes) {
    open();
    int done = 0;
    AudioManager::PlayEffect("win", [&] { ++done; });
    frames(1);
    ASSERT_TRUE(AudioManager::effectSource->isPlaying());
    click(soundSwitch);
    EXPECT_EQ(SimpleStorage::loadInt("effectKey"), 2);
    EXPECT_TRUE(AudioManager::effectSource->isPlaying());
    AudioManager::PlayEffect("icon", [&] { done += 10; });
    frames(300);
    EXPECT_EQ(done, 1); // the effect played before the switch completed; the later one never played
}

// The vibration switch drives Vibrate's stored switch: aligned at creation without a write,
// stored at every tap, and a rumble asked for while it is off never reaches the host.
TEST_F(SettingTest, VibrationSwitchFollowsAndStoresTheVibrationSetting) {
    SimpleStorage::save("vibrateKey", 2);
    Setting* panel = open();
    EXPECT_STREQ(shown(*panel->Shock), "off");
    EXPECT_EQ(SimpleStorage::loadInt("vibrateKey"), 2);
    click(shockSwitch);
    EXPECT_STREQ(shown(*panel->Shock), "on");
    EXPECT_EQ(SimpleStorage::loadInt("vibrateKey"), 1);
    EXPECT_TRUE(Vibrate::OnVibrate());
    click(shockSwitch);
    EXPECT_EQ(SimpleStorage::loadInt("vibrateKey"), 2);
    Vibrate::Play(50);
    const auto calls = hostCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Vibrate.Vibrate.Play"), 0);
    EXPECT_EQ(SimpleStorage::loadInt("bgmkey"), 0);
    EXPECT_EQ(SimpleStorage::loadInt("effectKey"), 0);
}

TEST_F(SettingTest, BannerAtFirstOpeningOnlyAndSwitchesKeptBetweenShowings) {
    Setting* panel = open();
    click(shockSwitch);
    click("UI/Setting/Box/Close");
    EXPECT_FALSE(panel->object().activeSelf());
    open();
    EXPECT_TRUE(panel->object().activeSelf());
    EXPECT_EQ(hostCallCount("ShowBannerAd"), 1);
    EXPECT_STREQ(shown(*panel->Shock), "off");
    // Aligning happens once: a setting changed behind the panel's back is not picked up again.
    SimpleStorage::save("bgmkey", false);
    PanelManager::Close(PanelsRes::SetPanel);
    open();
    EXPECT_STREQ(shown(*panel->Music), "on");
}

// A window's full screen as the settings panel sees it; requests are recorded.
struct FakeDisplay : bt::DisplayControl {
    bool on = false;
    std::vector<bool> asked;
    bool fullscreen() const override { return on; }
    void setFullscreen(bool value) override {
        asked.push_back(value);
        on = value;
    }
};

TEST_F(SettingTest, FullScreenRowOnlyWithAWindowAndTheSwitchFollowsIt) {
    Setting* panel = open();
    EXPECT_FALSE(panel->FullscreenRow->activeSelf()); // headless: nothing to switch
    PanelManager::Close(PanelsRes::SetPanel);

    FakeDisplay display;
    bt::display::install(&display);
    open();
    EXPECT_TRUE(panel->FullscreenRow->activeSelf());
    EXPECT_STREQ(shown(*panel->Fullscreen), "off");
    click("UI/Setting/Box/Fullscreen/Switch");
    EXPECT_EQ(display.asked, std::vector<bool>{true});
    // F11 turned it back behind the panel's back: the next showing follows without asking.
    display.on = false;
    PanelManager::Close(PanelsRes::SetPanel);
    open();
    EXPECT_STREQ(shown(*panel->Fullscreen), "off");
    EXPECT_EQ(display.asked, std::vector<bool>{true});
    bt::display::install(nullptr);
}

// Until the player flips it, the switch shows the level the window draws at (Auto); a flip is
// stored and taken up by the renderer, also at the next start.
TEST_F(SettingTest, GraphicsSwitchShowsTheWindowsPickAndStoresTheChoice) {
    auto& render = bt::Engine::current().service<bt::RenderScene>();
    EXPECT_EQ(render.qualityChoice(), bt::RenderChoice::Auto);
    render.setLevelInUse(bt::RenderLevel::Fast); // this machine could not hold 60 drawn frames
    Setting* panel = open();
    EXPECT_STREQ(shown(*panel->Graphics), "off");
    EXPECT_EQ(SimpleStorage::loadInt("graphicsKey"), 0) << "showing the pick stores nothing";
    click("UI/Setting/Box/Graphics/Switch");
    EXPECT_EQ(render.qualityChoice(), bt::RenderChoice::High);
    EXPECT_EQ(SimpleStorage::loadInt("graphicsKey"), 1);
    click("UI/Setting/Box/Graphics/Switch");
    EXPECT_EQ(render.qualityChoice(), bt::RenderChoice::Fast);
    EXPECT_EQ(SimpleStorage::loadInt("graphicsKey"), 2);

    render.setQualityChoice(bt::RenderChoice::Auto);
    GraphicsQuality::Apply(); // a new start reads it back
    EXPECT_EQ(render.qualityChoice(), bt::RenderChoice::Fast);
}

} // namespace
