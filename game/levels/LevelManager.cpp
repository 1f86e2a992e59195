#include "game/levels/LevelManager.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/devices/TalkingHandle.h"
#include "game/economy/SkinStore.h"
#include "game/foundation/Loader.h"
#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "game/levels/Level.h"
#include "game/levels/LevelReport.h"
#include "game/levels/LevelTimeline.h"
#include "game/levels/ProgressReport.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PanelsRes.h"

using storage::SimpleStorage;

namespace {
constexpr float kResultPanelDelay = 2.0f;
} // namespace

void LevelManager::start() {
    Instance = this;
    addProgressReport();
    addLevelReport();
    Create();
}

void LevelManager::Create() {
    if (::Level* old = Level.get()) object().scene().destroy(&old->object());
    Level.reset();

    if (SimpleStorage::loadInt(StorageKey::Level) >= MaxLevel) SimpleStorage::save(StorageKey::Level, 0);
    const int n = SimpleStorage::loadInt(StorageKey::Level) + 1;
    const std::string url = "levels/Level" + std::to_string(n);
    const auto tpl = Loader::Template(url);
    clearLevelTimeline(url);
    // The blue fighters of this level wear the skin chosen before it was built.
    SkinStore::BeginLevel();

    bt::SceneObject* instance = bt::instantiate(*tpl, &object());
    ::Level* level = instance->getComponent<::Level>();
    // A template without its Level could never be won or lost; say so instead of failing later.
    if (!level) {
        object().scene().destroy(instance);
        throw std::runtime_error(url + ": the root object \"" + instance->name() + "\" has no Level behaviour");
    }
    Level = level;
    level->Success.add(this, &LevelManager::WinHandler);
    level->Fail.add(this, &LevelManager::Failhandler);

    PanelManager::Open(PanelsRes::LevelInfoPanel, {});
    PanelManager::Open(PanelsRes::GamePanel, {});
}

void LevelManager::WinHandler() {
    const int n = SimpleStorage::loadInt(StorageKey::realLevel) + 1;
    TalkingHandle::OnEvent("第" + std::to_string(n) + "关成功");
    SimpleStorage::save(StorageKey::Level, SimpleStorage::loadInt(StorageKey::Level) + 1);
    SimpleStorage::save(StorageKey::realLevel, SimpleStorage::loadInt(StorageKey::realLevel) + 1);
    invoke("winHandler", kResultPanelDelay);
    invoke("overHanlder", kResultPanelDelay);
}

void LevelManager::Failhandler() {
    const int n = SimpleStorage::loadInt(StorageKey::realLevel) + 1;
    TalkingHandle::OnEvent("第" + std::to_string(n) + "关失败");
    invoke("failHandler", kResultPanelDelay);
    invoke("overHanlder", kResultPanelDelay);
}

void LevelManager::winHandler() {
    bt::log::info("******打开胜利界面*********");
    PanelManager::Open(PanelsRes::GoldRanPanel, {});
}

void LevelManager::failHandler() { PanelManager::Open(PanelsRes::FailPanel, {}); }

void LevelManager::overHanlder() { PanelManager::Close(PanelsRes::LevelInfoPanel); }

std::string LevelManager::LevelMusic() {
    const LevelManager* manager = Instance.get();
    const ::Level* level = manager ? manager->Level.get() : nullptr;
    return level ? level->Music : std::string("BGM");
}
