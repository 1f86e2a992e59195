/*
 * Follows the player's progression from level to level. LevelManager picks a template by the
 * stored "level" index, which wraps at MaxLevel, while "realLevel" goes on counting wins. An
 * outcome is recorded at once and its result panel opens two seconds later, but the next level is
 * built only when Create is called. The fixture prepares the panels and the currency first,
 * start() adds the manager, and finish() takes one level through outcome, panel and rebuild.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/ui/Canvas.h"
#include "game/economy/Currency.h"
#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PanelsRes.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

using bt::log::Level;
using storage::SimpleStorage;

// The real level templates, with bare panels in their place so only the progression is tested.
class Progression : public game::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Added before any panel is opened, so that the bare panels are the ones loaded.
        bt::resources().addOverlay(std::filesystem::path(BLUETIDE_TEST_FIXTURES_DIR) / "game" / "overlay");
        bt::SceneObject* ui = scene().createObject("UI");
        ui->addComponent<bt::Canvas>();
        // Building a level opens panels through this global pointer, so it must be set before the
        // manager's first frame. Replacing it also drops the panels of an earlier test.
        PanelManager::Instance = std::make_unique<PanelManager>(ui);
        // A win that is never paid (bare panels) is paid with the next one.
        Currency::AddCurrency(StorageKey::gold);
        managerObject = scene().createObject("LevelManager");
    }

    // Adds the manager; its first frame builds the level.
    LevelManager& start(int maxLevel = 3) {
        manager = managerObject->addComponent<LevelManager>();
        // Set between adding the component and its first frame, because the first build already
        // uses it to wrap the index.
        manager->MaxLevel = maxLevel;
        frames(1);
        return *manager;
    }
    std::string levelName() const {
        return manager->Level ? manager->Level->object().name() : std::string("none");
    }
    // Skips children already marked for destruction, which can still hang under the manager until
    // the engine removes them.
    std::vector<std::string> liveChildren() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < managerObject->childCount(); ++i)
            if (!managerObject->child(i)->isBeingDestroyed()) out.push_back(managerObject->child(i)->name());
        return out;
    }
    static bool shown(const PanelRes& res) {
        bt::SceneObject* p = PanelManager::Instance->find(res);
        return p && p->activeSelf();
    }
    static std::vector<std::string> openedUrls() {
        std::vector<std::string> out;
        for (const auto& [res, root] : PanelManager::Instance->opened()) out.push_back(res->url);
        return out;
    }
    // Win or lose the current level, let the result panel open, then build the next level.
    void finish(bool won) {
        if (won) manager->Level->Success.raise();
        else manager->Level->Fail.raise();
        // The panel is due after 120 frames, two seconds at 60 a second, so one more makes sure it
        // has opened before Create replaces the level.
        frames(121);
        manager->Create();
        frames(1);
    }

    bt::SceneObject* managerObject = nullptr;
    LevelManager* manager = nullptr;
};

TEST_F(Progression, AFreshInstallationBuildsTheFirstLevelAndOpensItsPanels) {
    start();
    EXPECT_EQ(LevelManager::Instance.get(), manager);
    EXPECT_EQ(levelName(), "Level1");
    EXPECT_EQ(&manager->Level->object(), managerObject->child(0));
    // The level's own first frame opens the steering panel.
    EXPECT_EQ(openedUrls(), (std::vector<std::string>{"panels/LevelInfoPanel", "panels/Game", "panels/Touch"}));
    EXPECT_TRUE(shown(PanelsRes::LevelInfoPanel) && shown(PanelsRes::GamePanel));
    // Building a level leaves the index alone; it takes a win to advance it.
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::Level), 0);
}

TEST_F(Progression, TheStoredIndexWrapsAtMaxLevelInsideCreate) {
    // The template number is the index plus one, so 2 of 3 builds "Level3". An index equal to
    // MaxLevel is the normal state after the last level is won and wraps to 0 silently. Beyond
    // that, or below zero, it also goes back to 0 but with a warning: 7 of 3 and INT_MIN both
    // build "Level1".
    struct Case {
        int stored, maxLevel;
        const char* built;
        int storedAfter;
        bool warned; // an index outside the templates, not the one after the last
    };
    for (const Case& c : {Case{0, 3, "Level1", 0, false}, Case{2, 3, "Level3", 2, false}, Case{3, 3, "Level1", 0, false},
                          Case{7, 3, "Level1", 0, true}, Case{2, 2, "Level1", 0, false}, Case{-4, 3, "Level1", 0, true},
                          Case{-1, 3, "Level1", 0, true}, Case{INT_MIN, 3, "Level1", 0, true}}) {
        SimpleStorage::save(StorageKey::Level, c.stored);
        // The first case is built twice, by start() and again by Create below. It must therefore
        // hold an index that needs no correction: with 7 first, start() would already store 0, and
        // Create would find nothing to warn about.
        if (!manager) start(c.maxLevel);
        manager->MaxLevel = c.maxLevel;
        // Cleared after start(), so the log checks see just the Create that follows.
        bt::log::clearCaptured();
        manager->Create();
        EXPECT_EQ(levelName(), c.built) << c.stored << " of " << c.maxLevel;
        EXPECT_EQ(SimpleStorage::loadInt(StorageKey::Level), c.storedAfter);
        EXPECT_EQ(logged(Level::Warning, "the stored level index " + std::to_string(c.stored) + " is outside 0 to"), c.warned)
            << c.stored;
        EXPECT_FALSE(logged(Level::Error, "")) << c.stored;
    }
}

TEST_F(Progression, TheWonCountStopsAtItsLargestValue) {
    // One more win would overflow the int, so the count has to stay put, while the level index
    // still moves from 1 to 2.
    SimpleStorage::save(StorageKey::realLevel, INT_MAX);
    SimpleStorage::save(StorageKey::Level, 1);
    start();
    manager->Level->Success.raise();
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::realLevel), INT_MAX);
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::Level), 2);
    EXPECT_EQ(host->analyticsEvents(), std::vector<std::string>{"第2147483647关成功"}) << "the number stops there too";
}

TEST_F(Progression, WinsLoopTheTemplatesWhileTheWonCountGoesOn) {
    start();
    std::vector<std::string> built{levelName()};
    for (int i = 0; i < 4; ++i) {
        finish(true);
        built.push_back(levelName());
    }
    // Four wins on three templates: the index goes 1, 2, 3, which Create wraps to 0, and then 1.
    // The won count does not wrap and ends at 4, which is why the fourth event says 4 although
    // "Level1" was played again.
    EXPECT_EQ(built, (std::vector<std::string>{"Level1", "Level2", "Level3", "Level1", "Level2"}));
    EXPECT_EQ(host->analyticsEvents(),
              (std::vector<std::string>{"第1关成功", "第2关成功", "第3关成功", "第4关成功"}));
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::realLevel), 4);
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::Level), 1);
    EXPECT_EQ(liveChildren(), std::vector<std::string>{"Level2"}); // earlier levels are gone
}

TEST_F(Progression, AWinRecordsAtOnceAndShowsTheWinPanelTwoSecondsLater) {
    start();
    manager->Level->Success.raise();
    EXPECT_EQ(host->analyticsEvents(), std::vector<std::string>{"第1关成功"});
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::Level), 1); // "level" may hold MaxLevel until Create
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::realLevel), 1);
    // One frame short of the two seconds, so the panel must not even exist yet. The two frames
    // after it step past the limit.
    frames(119);
    EXPECT_EQ(PanelManager::Instance->find(PanelsRes::GoldRanPanel), nullptr);
    EXPECT_TRUE(shown(PanelsRes::LevelInfoPanel));
    frames(2);
    EXPECT_TRUE(shown(PanelsRes::GoldRanPanel));
    EXPECT_FALSE(shown(PanelsRes::LevelInfoPanel));
    EXPECT_EQ(PanelManager::Instance->find(PanelsRes::FailPanel), nullptr);
    EXPECT_TRUE(logged(Level::Info, "******打开胜利界面*********"));
}

TEST_F(Progression, ALossRebuildsTheSameLevelAndReportsTheSameNumber) {
    start();
    finish(false);
    EXPECT_TRUE(shown(PanelsRes::FailPanel));
    EXPECT_EQ(PanelManager::Instance->find(PanelsRes::GoldRanPanel), nullptr);
    EXPECT_EQ(levelName(), "Level1");
    finish(false);
    finish(true);
    manager->Level->Fail.raise();
    // Losses leave the number alone: two losses and the win that follows report level 1, and the
    // loss after that win reports level 2.
    EXPECT_EQ(host->analyticsEvents(),
              (std::vector<std::string>{"第1关失败", "第1关失败", "第1关成功", "第2关失败"}));
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::realLevel), 1);
}

TEST_F(Progression, ACreateWithinTheTwoSecondsDoesNotStopTheResultPanel) {
    start();
    manager->Level->Success.raise();
    frames(30);
    // Called 30 frames into the wait. The 100 frames that follow bring the total to 130, past the
    // 120 at which the panel is due, so the new level must not have cancelled it.
    manager->Create();
    EXPECT_EQ(levelName(), "Level2");
    frames(100);
    EXPECT_TRUE(shown(PanelsRes::GoldRanPanel));
    EXPECT_FALSE(shown(PanelsRes::LevelInfoPanel));
}

TEST_F(Progression, AMissingTemplateStopsAfterRemovingTheOldLevel) {
    SimpleStorage::save(StorageKey::Level, 998);
    // MaxLevel is 1000 so that index 998 is in range and does not wrap. Here the build runs inside
    // a frame, where the error ends up in the log and the test goes on.
    start(1000); // "levels/Level999" does not exist
    EXPECT_TRUE(logged(Level::Error, "加载预制体路径不存在：levels/Level999"));
    EXPECT_EQ(levelName(), "none");
    EXPECT_TRUE(openedUrls().empty());

    SimpleStorage::save(StorageKey::Level, 0);
    manager->Create();
    ASSERT_EQ(levelName(), "Level1");
    SimpleStorage::save(StorageKey::Level, 998);
    // Called directly, the same failure reaches the caller as an exception. The old level is given
    // up before the template is looked up, so none is left standing.
    EXPECT_THROW(manager->Create(), std::runtime_error);
    frames(1);
    EXPECT_EQ(levelName(), "none");
    EXPECT_TRUE(liveChildren().empty());
}

TEST_F(Progression, ATemplateWithoutItsLevelIsAClearError) {
    SimpleStorage::save(StorageKey::Level, 3);
    // Index 3 means "levels/Level4", and a MaxLevel of 6 keeps it from wrapping to the first
    // level.
    start(6);
    EXPECT_TRUE(logged(Level::Error, "levels/Level4: the root object \"Broken\" has no Level behaviour"));
    // Gives the engine a frame to remove the rejected object; neither it nor any opened panel may
    // remain.
    frames(1);
    EXPECT_TRUE(liveChildren().empty());
    EXPECT_TRUE(openedUrls().empty());
}

} // namespace
