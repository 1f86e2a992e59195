/*
 * Brings up the main scene and checks what exists at which moment. Instantiating it must already
 * give panels, audio, currencies, frame rate and constants, with the banner request to the host as
 * the last step. The first level needs one more frame, and it waits behind the game panel until a
 * click on the start button. Stored values and the frame rate are set before the scene is created,
 * because start-up reads or overwrites them.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/Report.h"
#include "engine/platform/HostScripted.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Template.h"
#include "game/devices/AudioManager.h"
#include "game/economy/Currency.h"
#include "game/foundation/ConstVal.h"
#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PanelsRes.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

using storage::SimpleStorage;

// The real main scene with the real panels and levels.
class Startup : public game::test::GameFixture {
protected:
    bt::SceneObject* loadMain() {
        bt::SceneObject* main = bt::instantiate("scene/Main");
        return main;
    }
    // False in three cases: no panel manager yet, a panel it cannot find, or a panel that is
    // inactive itself or under an inactive parent.
    static bool shown(const PanelRes& res) {
        bt::SceneObject* p = PanelManager::Instance ? PanelManager::Instance->find(res) : nullptr;
        return p && p->activeInHierarchy();
    }
};

TEST_F(Startup, CreatingTheSceneBringsUpTheServicesInOrder) {
    // Saved before the scene exists, so the gold currency must pick up 250 from storage, while
    // diamond, never saved here, reads 0.
    SimpleStorage::save(StorageKey::gold, 250);
    // Starts from a rate other than the expected 60, so the check below proves that start-up sets
    // it.
    engine->clock().setTargetFrameRate(30);
    bt::SceneObject* main = loadMain();

    ASSERT_TRUE(PanelManager::Instance);
    ASSERT_NE(main->find("UI"), nullptr);
    EXPECT_EQ(AudioManager::defaultObj.get(), &bt::Camera::mainCamera()->object());
    EXPECT_TRUE(AudioManager::bgmSource && AudioManager::effectSource);
    EXPECT_EQ(Currency::GetCurrency("gold").Get(), 250);
    EXPECT_EQ(Currency::GetCurrency("diamond").Get(), 0);
    EXPECT_EQ(engine->clock().targetFrameRate(), 60);
    // The whole list is compared, so a second host call during creation would fail here too.
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"AD.AdHandle.ShowBannerAd"});
    ASSERT_TRUE(ConstVal::Instance);
    EXPECT_EQ(ConstVal::Instance->CameraPosition, bt::Vec3(0, 12, -10));
    EXPECT_EQ(ConstVal::Instance->CameraRotation, bt::Vec3(40, 0, 0));
    // The level comes with the manager's first frame, not at creation.
    EXPECT_FALSE(LevelManager::Instance);
}

// The banner is the last step of start-up: when the host hears of it, everything else is up.
struct StartupWitness : bt::ScriptedHost {
    std::string seen;
    // Takes its snapshot inside the host call itself. A service brought up after the banner
    // request would therefore read "no", or give a lower count or the old frame rate, even if it
    // were ready by the time loadMain returns.
    void showAdvert(const bt::HostCall& call) override {
        if (call.method != "ShowBannerAd") return;
        seen = std::string("panels=") + (PanelManager::Instance ? "yes" : "no") +
               " audio=" + (AudioManager::bgmSource ? "yes" : "no") +
               " currencies=" + std::to_string(Currency::Currencys.size()) +
               " fps=" + std::to_string(bt::Engine::current().clock().targetFrameRate());
    }
};

TEST_F(Startup, TheBannerComesAfterEveryOtherService) {
    auto witness = std::make_unique<StartupWitness>();
    // Ownership moves to the installed host on the next line, so this plain pointer is kept for
    // reading the result. It is valid only while that host stays installed.
    StartupWitness* seen = witness.get();
    bt::installHost(std::move(witness));
    engine->clock().setTargetFrameRate(30);
    loadMain();
    EXPECT_EQ(seen->seen, "panels=yes audio=yes currencies=2 fps=60");
}

TEST_F(Startup, TheFirstFrameBuildsTheFirstLevelBehindTheGamePanel) {
    loadMain();
    frames(1);
    ASSERT_TRUE(LevelManager::Instance);
    ASSERT_TRUE(LevelManager::Instance->Level);
    EXPECT_EQ(LevelManager::Instance->Level->object().path(), "Main/LevelManager/Level1");
    EXPECT_TRUE(shown(PanelsRes::LevelInfoPanel));
    EXPECT_TRUE(shown(PanelsRes::GamePanel));
    // The level stands on screen but does not run until the start button is clicked.
    EXPECT_FALSE(LevelManager::Instance->Level->IsStart);

    // Stays empty if no section is called "progress". The expected numbers are 0, so the fallback
    // of -1 keeps an unreadable value from passing as a real zero.
    bt::Data progress;
    for (const auto& [name, value] : bt::report::collect())
        if (name == "progress") progress = value;
    EXPECT_EQ(progress.find("level")->asInt(-1), 0);
    EXPECT_EQ(progress.find("realLevel")->asInt(-1), 0);
    EXPECT_EQ(progress.find("gold")->asInt(-1), 0);
    EXPECT_EQ(progress.find("levelObject")->asString(), "Level1");
}

TEST_F(Startup, StartingTheLevelSendsItsAnalyticsEvent) {
    loadMain();
    // At 60 frames a second this is 2.5 seconds, half a second more than the controls need.
    frames(150); // the game panel's controls come after 2 seconds
    bt::InputEvent click;
    click.type = bt::InputEvent::Type::Click;
    click.target = "Main/UI/Game/Start";
    engine->input().push(click);
    // The click is queued by push, so frames must run before its effects can be checked.
    frames(2);
    EXPECT_EQ(host->analyticsEvents(), std::vector<std::string>{"开始第1关"});
    EXPECT_TRUE(LevelManager::Instance->Level->IsStart);
    EXPECT_FALSE(shown(PanelsRes::GamePanel));
}

} // namespace
