/*
 * Drives the in-game panel the way a player would: a real level manager starts up, buttons are
 * clicked by their path in the scene, and the outcome is read from the panel, the log and the
 * host. start() runs the manager's first frame and returns the panel, so anything a case wants
 * stored has to be saved before it. Waits are counted in frames, sixty to the second. Level here
 * is the log's severity, which is why the game's class is written ::Level.
 */
#include <gtest/gtest.h>

#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"
#include "game/ui/GamePanel.h"
#include "game/ui/LevelInfoPanel.h"
#include "game/ui/PanelsRes.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using game::test::PanelFixture;
using storage::SimpleStorage;
using bt::log::Level;

// The level manager builds its levels from the panels' own two empty level templates.
class GamePanelTest : public PanelFixture {
protected:
    void SetUp() override {
        options.resourceRoots = {BLUETIDE_TEST_FIXTURES_DIR "/panels/levels-root", BLUETIDE_TEST_FIXTURES_DIR,
                                 BLUETIDE_ASSETS_DIR};
        PanelFixture::SetUp();
        LevelManager::Instance.reset();
        initAudio();
    }
    void TearDown() override {
        // The instance is static and outlives a case, so it is emptied on both sides of each one.
        LevelManager::Instance.reset();
        PanelFixture::TearDown();
    }
    // Start-up as far as the panels care: the manager's first frame builds the level and opens
    // the strip and this panel.
    GamePanel* start(int maxLevel = 2) {
        auto* manager = scene().createObject("LevelManager")->addComponent<LevelManager>();
        // Set between adding the component and the first frame, because that frame already builds
        // a level.
        manager->MaxLevel = maxLevel;
        frames(1);
        return PanelManager::GetPanel<GamePanel>(PanelsRes::GamePanel);
    }
    // Reads the group's own flag, so it can be true while the panel around it is hidden.
    bool controlsShown(GamePanel& p) const { return p.btn->activeSelf(); }
};

TEST_F(GamePanelTest, ShowsTheNextLevelNumberAndHoldsTheControlsBackTwoSeconds) {
    GamePanel* panel = start();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Text->text, "1");
    EXPECT_EQ(panel->Level.get(), static_cast<PlayedLevel*>(LevelManager::Instance->Level.get()));
    EXPECT_TRUE(logged(Level::Info, "Level1 (Level)"));
    EXPECT_FALSE(controlsShown(*panel));
    // One frame has gone in start(), so this makes 119, just short of the 120 in two seconds; the
    // next two make it 121.
    frames(118);
    EXPECT_FALSE(controlsShown(*panel));
    frames(2);
    EXPECT_TRUE(controlsShown(*panel));
}

TEST_F(GamePanelTest, TheNumberCountsEveryWinPastTheLastTemplate) {
    // Both stored numbers count from zero: realLevel 11 is shown as 12, while Level 1 picks the
    // second template, Level2.
    SimpleStorage::save(StorageKey::realLevel, 11);
    SimpleStorage::save(StorageKey::Level, 1);
    GamePanel* panel = start();
    EXPECT_EQ(panel->Text->text, "12");
    EXPECT_EQ(LevelManager::Instance->Level->object().name(), "Level2");
}

TEST_F(GamePanelTest, StartBeginsTheLevelTellsAnalyticsAndHides) {
    GamePanel* panel = start();
    ::Level* level = LevelManager::Instance->Level.get();
    ASSERT_FALSE(level->IsStart);
    click("UI/Game/Start");
    EXPECT_TRUE(level->IsStart);
    EXPECT_EQ(host->analyticsEvents(), std::vector<std::string>{"开始第1关"});
    EXPECT_FALSE(panel->object().activeSelf());
    // The level strip stays.
    EXPECT_TRUE(PanelManager::Instance->find(PanelsRes::LevelInfoPanel)->activeSelf());
}

TEST_F(GamePanelTest, RestartBuildsTheLevelAgainAndShowsThePanelAgain) {
    GamePanel* panel = start();
    frames(60);
    ::Level* first = LevelManager::Instance->Level.get();
    click("UI/Game/Restart");
    EXPECT_EQ(sounding(), std::vector<std::string>{"audio/icon"});
    EXPECT_FALSE(controlsShown(*panel)); // hidden again by the new showing
    EXPECT_NE(LevelManager::Instance->Level.get(), first);
    EXPECT_EQ(panel->Level.get(), static_cast<PlayedLevel*>(LevelManager::Instance->Level.get()));
    EXPECT_EQ(panel->Text->text, "1");
    EXPECT_EQ(hostCallCount("ShowBannerAd"), 0); // only start-up and some panels show it
    // The first showing's wait ends first and shows the group while the second still runs.
    frames(61);
    // 1 + 60 + 61 frames is past the first wait's 120, while the second wait is only about 61
    // frames old.
    EXPECT_TRUE(controlsShown(*panel));
    // The level strip was refreshed, not rebuilt.
    EXPECT_EQ(PanelManager::GetPanel<LevelInfoPanel>(PanelsRes::LevelInfoPanel)->items().size(), 5u);
}

TEST_F(GamePanelTest, AShowingClosedEarlyStillBringsTheGroupBack) {
    GamePanel* panel = start();
    // Closed one frame in, with nearly the whole wait to go: closing must not cancel the step that
    // shows the group again.
    PanelManager::Close(PanelsRes::GamePanel);
    frames(121);
    EXPECT_FALSE(panel->object().activeSelf());
    EXPECT_TRUE(controlsShown(*panel));
}

TEST_F(GamePanelTest, RefreshHidesTheAssignedHint) {
    GamePanel* panel = start();
    // guide and Guide are two fields: the refresh hides what the first points at, here the object
    // held by the second.
    panel->guide = panel->Guide; // nothing in the game assigns it; the refresh honours it
    PanelManager::Open(PanelsRes::GamePanel, {});
    EXPECT_FALSE(panel->Guide->activeSelf());
}

TEST_F(GamePanelTest, SettingsAndSkinsOpenAboveAndCloseBackToIt) {
    GamePanel* panel = start();
    // Lets the two-second wait run out, so the controls are shown before they are clicked.
    frames(120);
    click("UI/Game/Buttons/Settings");
    bt::SceneObject* settings = PanelManager::Instance->find(PanelsRes::SetPanel);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->siblingIndex(), static_cast<int>(ui->childCount()) - 1);
    EXPECT_TRUE(panel->object().activeSelf());
    click("UI/Setting/Box/Close");
    EXPECT_FALSE(settings->activeSelf());

    click("UI/Game/Buttons/Skin");
    bt::SceneObject* skins = PanelManager::Instance->find(PanelsRes::SkinPanel);
    ASSERT_NE(skins, nullptr);
    EXPECT_TRUE(skins->activeSelf());
    EXPECT_TRUE(panel->object().activeSelf());
    click("UI/Skin/Close");
    EXPECT_FALSE(skins->activeSelf());
    EXPECT_TRUE(panel->object().activeSelf());
}

TEST_F(GamePanelTest, VideoFailureIsLoggedWithItsCode) {
    GamePanel* panel = start();
    panel->FailCb(3);
    EXPECT_TRUE(logged(Level::Info, "播放视频回调，失败：3"));
}

TEST_F(GamePanelTest, StartWithoutALevelIsRefusedAndThePanelStays) {
    GamePanel* panel = start();
    panel->Level = nullptr;
    // Called directly, with the handle cleared. The refusal comes before the analytics event and
    // the hiding, so neither happens.
    panel->OnClick();
    EXPECT_TRUE(logged(Level::Error, "no level to start"));
    EXPECT_TRUE(panel->object().activeSelf());
    EXPECT_TRUE(host->analyticsEvents().empty());
}

} // namespace
