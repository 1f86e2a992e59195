#pragma once
// A level being played headless: the main camera, the tuning constants, the UI root with the
// panel manager, the audio service and the level manager, with the small test levels, fighters
// and effects of tests/fixtures/game/run laid over the game's own assets.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/crowds/GroupController.h"
#include "game/crowds/GroupView.h"
#include "game/devices/AudioManager.h"
#include "game/foundation/ConstVal.h"
#include "game/foundation/LevelTimeline.h"
#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"
#include "game/track/FollowCamera.h"
#include "game/track/TouchPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PanelsRes.h"
#include "tests/game/foundation_GameFixture.h"

namespace game::test {

class RunFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        bt::resources().addOverlay(std::filesystem::path(BLUETIDE_TEST_FIXTURES_DIR) / "game" / "run");
        bt::SceneObject* cam = scene().createObject("Main Camera");
        camera = cam->addComponent<bt::Camera>();
        camera->main = true;
        constants = scene().createObject("ConstVal")->addComponent<ConstVal>();
        constants->CameraPosition = {0, 12, -10};
        constants->CameraRotation = {40, 0, 0};
        bt::SceneObject* ui = scene().createObject("UI");
        ui->addComponent<bt::Canvas>();
        PanelManager::Instance = std::make_unique<PanelManager>(ui);
        AudioManager::Init(camera);
        Currency::AddCurrency(StorageKey::gold);
        Currency::AddCurrency(StorageKey::diamond);
        managerObject = scene().createObject("LevelManager");
    }

    // Builds level `n` of the test levels and runs its first frame.
    Level& build(int n) {
        storage::SimpleStorage::save(StorageKey::Level, n - 1);
        manager = managerObject->addComponent<LevelManager>();
        manager->MaxLevel = 2;
        frames(1);
        return *manager->Level;
    }
    Level& level() const { return *manager->Level; }
    GroupView& blue() const { return *level().Blue; }
    GroupController& blueController() const { return *blue().controller; }
    TouchPanel& touch() const { return *PanelManager::GetPanel<TouchPanel>(PanelsRes::TouchPanel); }
    // Frames until `done` holds, at most `limit`; true when it held.
    template <class Fn>
    bool runUntil(Fn done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    static std::vector<std::string> timelineEvents() {
        std::vector<std::string> out;
        const bt::Data events = levelTimeline();
        for (const bt::Data& e : events.items())
            if (const bt::Data* type = e.find("event")) out.push_back(type->asString());
        return out;
    }

    bt::Camera* camera = nullptr;
    ConstVal* constants = nullptr;
    bt::SceneObject* managerObject = nullptr;
    LevelManager* manager = nullptr;
};

} // namespace game::test
