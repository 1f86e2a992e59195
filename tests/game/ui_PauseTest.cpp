#include <gtest/gtest.h>

#include "engine/core/Task.h"
#include "engine/tween/Tweens.h"
#include "game/ui/PanelsRes.h"
#include "game/ui/PauseKey.h"
#include "game/ui/PausePanel.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using game::test::PanelFixture;

// The UI root carries the Esc watch, as in the main scene.
class PauseTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        ui->addComponent<PauseKey>();
    }
    void key(const char* name, bool down) {
        bt::InputEvent e;
        e.type = bt::InputEvent::Type::Key;
        e.key = name;
        e.down = down;
        engine->input().push(e);
    }
    // Esc pressed and let go, one frame each.
    void escape() {
        key("Escape", true);
        frames(1);
        key("Escape", false);
        frames(1);
    }
    bool shown(const PanelRes& res) {
        bt::SceneObject* root = PanelManager::Instance->find(res);
        return root && root->activeSelf();
    }
};

bt::Task<> markAfter(int ms, bool* done) {
    co_await bt::wait(ms);
    *done = true;
}

TEST_F(PauseTest, EscapeStopsGameTimeUntilEscapeAgain) {
    bt::SceneObject* mover = scene().createObject("Mover");
    bt::tween::moveZ(*mover, 10.0f, 1.0f);
    bool done = false;
    bt::detach(markAfter(500, &done));
    frames(6);
    escape();
    ASSERT_TRUE(shown(PanelsRes::PausePanel));
    EXPECT_TRUE(engine->paused());
    const float z = mover->transform().position().z;
    EXPECT_GT(z, 0.0f);
    frames(120); // twice the tween, four times the wait
    EXPECT_EQ(mover->transform().position().z, z);
    EXPECT_FALSE(done);

    escape();
    EXPECT_FALSE(shown(PanelsRes::PausePanel));
    EXPECT_FALSE(engine->paused());
    frames(60);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(mover->transform().position().z, 10.0f);
}

TEST_F(PauseTest, TheMenusButtonsResumeOpenTheSettingsAndQuit) {
    escape();
    click("UI/Pause/Box/Resume");
    EXPECT_FALSE(shown(PanelsRes::PausePanel));
    EXPECT_FALSE(engine->paused());

    // Settings open above the menu and work while paused; Esc takes them away first.
    escape();
    click("UI/Pause/Box/Settings");
    ASSERT_TRUE(shown(PanelsRes::SetPanel));
    frames(1);
    click("UI/Setting/Box/Shock/Switch");
    EXPECT_FALSE(Vibrate::OnVibrate());
    escape();
    EXPECT_FALSE(shown(PanelsRes::SetPanel));
    EXPECT_TRUE(shown(PanelsRes::PausePanel));
    EXPECT_TRUE(engine->paused());
    escape();
    EXPECT_FALSE(shown(PanelsRes::PausePanel));
    EXPECT_FALSE(engine->paused());

    escape();
    EXPECT_FALSE(engine->quitRequested());
    click("UI/Pause/Box/Quit");
    EXPECT_TRUE(engine->quitRequested());
}

// Resuming does not take away a settings panel the player had opened before pausing.
TEST_F(PauseTest, ResumingLeavesASettingsPanelOpenedFromTheGame) {
    PanelManager::Open(PanelsRes::SetPanel, {});
    frames(1);
    escape();
    escape();
    EXPECT_TRUE(shown(PanelsRes::SetPanel));
    EXPECT_FALSE(shown(PanelsRes::PausePanel));
}

} // namespace
