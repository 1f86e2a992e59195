#pragma once
// The game fixture with a UI root (a canvas on the 720 x 1280 reference screen), the panel
// manager on it and both currencies registered, as start-up leaves them.
#include "engine/audio/AudioService.h"
#include "engine/camera/Camera.h"
#include "engine/core/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/devices/AudioManager.h"
#include "game/economy/Currency.h"
#include "game/foundation/StorageKey.h"
#include "game/ui/PanelManager.h"
#include "tests/game/foundation_GameFixture.h"

namespace game::test {

class PanelFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ui = scene().createObject("UI");
        ui->addComponent<bt::Canvas>();
        PanelManager::Instance = std::make_unique<PanelManager>(ui);
        Currency::AddCurrency(StorageKey::gold);
        Currency::AddCurrency(StorageKey::diamond);
    }

    // A main camera with the audio service on it, as start-up makes them.
    bt::Camera* initAudio() {
        bt::SceneObject* cam = scene().createObject("Main Camera");
        auto* camera = cam->addComponent<bt::Camera>();
        AudioManager::Init(camera);
        return camera;
    }

    // Presses and releases the UI object at `path` ("UI/Setting/Box/Close") in the next frame.
    void click(const std::string& path) {
        bt::InputEvent e;
        e.type = bt::InputEvent::Type::Click;
        e.target = path;
        engine->input().push(e);
        frames(1);
    }

    // The clips sounding now, by resource path ("audio/icon").
    static std::vector<std::string> sounding() {
        std::vector<std::string> out;
        for (const auto& [id, voice] : bt::AudioService::current().backend().timeline().voices())
            if (voice.clip) out.push_back(voice.clip->path());
        return out;
    }

    int hostCallCount(const std::string& method) const {
        int n = 0;
        for (const auto& c : host->calls()) n += c.method == method;
        return n;
    }

    // The text of the label at `path` below `root`.
    static std::string textAt(bt::SceneObject& root, const std::string& path) {
        bt::SceneObject* o = root.find(path);
        if (!o) return "<no " + path + ">";
        auto* t = o->getComponent<bt::Text>();
        return t ? t->text : "<no text at " + path + ">";
    }

    bt::SceneObject* ui = nullptr;
};

} // namespace game::test
