#pragma once
// The game fixture with a UI root (a canvas on the 720 x 1280 reference screen), the panel
// manager on it and both currencies registered, as start-up leaves them.
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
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
