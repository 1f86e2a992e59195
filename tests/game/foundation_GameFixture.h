#pragma once
// A headless engine with every engine and game type registered, the stored settings in the
// test's own data folder, a fresh scripted host, and the game's static services reset.
#include "engine/platform/EngineTypes.h"
#include "engine/platform/HostScripted.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Settings.h"
#include "game/GameTypes.h"
#include "game/devices/AndroidHandle.h"
#include "game/devices/TalkingHandle.h"
#include "game/devices/Vibrate.h"
#include "game/economy/Currency.h"
#include "game/economy/SkinLook.h"
#include "game/economy/SkinStore.h"
#include "game/ui/PanelManager.h"
#include "tests/support/EngineFixture.h"

namespace game::test {

class GameFixture : public bt::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        bt::closeSettings();
        bt::setPersistentDataFolder(dataDir);
        bt::registerEngineTypes();
        registerGameTypes();
        auto h = std::make_unique<bt::ScriptedHost>();
        host = h.get();
        bt::installHost(std::move(h));
        Currency::Currencys.clear();
        PanelManager::Instance.reset();
        AndroidHandle::handle.reset();
        TalkingHandle::handle.reset();
        Vibrate::handle.reset();
        Vibrate::lastBossHit = -1;
        SkinStore::worn.reset();
        SkinLook::reported.clear();
    }
    void TearDown() override {
        engine.reset();
        PanelManager::Instance.reset();
        bt::closeSettings();
        bt::setPersistentDataFolder({});
        EngineFixture::TearDown();
    }

    // The methods of every host call so far, as "AD.AdHandle.ShowBannerAd".
    std::vector<std::string> hostCalls() const {
        std::vector<std::string> out;
        for (const auto& c : host->calls()) out.push_back(c.shortClassName() + "." + c.method);
        return out;
    }

    bt::ScriptedHost* host = nullptr;
};

} // namespace game::test
