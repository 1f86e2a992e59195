#include "game/levels/LevelManager.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/devices/TalkingHandle.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyFlyAni.h"
#include "game/economy/SkinStore.h"
#include "game/foundation/LevelTimeline.h"
#include "game/foundation/Loader.h"
#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "game/levels/Level.h"
#include "game/levels/LevelReport.h"
#include "game/levels/ProgressReport.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PanelsRes.h"

using storage::SimpleStorage;

namespace {
constexpr float kResultPanelDelay = 2.0f;

// Counters stop at their largest value instead of wrapping negative.
int plusOne(int v) { return v == std::numeric_limits<int>::max() ? v : v + 1; }

std::string levelNumber() { return std::to_string(LevelControl::LevelNumber()); }
} // namespace

InterfaceRef<PlayedLevel> LevelManager::Played() const { return Level.get(); }

void LevelManager::start() {
    Instance = this;
    LevelControl::Current = this;
    addProgressReport();
    addLevelReport();
    // No rule counts wins below zero: a negative count is damage.
    if (const int won = SimpleStorage::loadInt(StorageKey::realLevel); won < 0) {
        bt::log::warning("the stored count of levels won (\"realLevel\") is " + std::to_string(won) + ", below zero: counted from 0");
        SimpleStorage::save(StorageKey::realLevel, 0);
    }
    PayPendingReward();
    Create();
}

int LevelManager::RewardGold() const { return BaseRewardGold / CurrencyFlyAni::kCoins * CurrencyFlyAni::kCoins; }

void LevelManager::PayPendingReward() {
    const int owed = SimpleStorage::loadInt(StorageKey::pendingGold);
    if (owed == 0) return;
    const SimpleStorage::Batch settled = SimpleStorage::Batch().remove(StorageKey::pendingGold);
    if (owed < 0) {
        bt::log::warning("the stored reward owed (\"pendingGold\") is " + std::to_string(owed) + ", below zero: removed");
        SimpleStorage::saveAll(settled);
        return;
    }
    const CurrencyResult paid = Currency::GetCurrency(StorageKey::gold).Change(owed, "pending reward", settled);
    bt::log::info("paid the reward of a level won before the game closed: " + std::to_string(paid.added) + " gold" +
                  (paid.added < owed ? " of " + std::to_string(owed) + " (the balance is at its largest)" : ""));
}

void LevelManager::Create() {
    if (::Level* old = Level.get()) object().scene().destroy(&old->object());
    Level.reset();

    // A stored index outside the templates (below 0 is damage; above MaxLevel, fewer templates
    // than when it was stored) starts the loop over, as the index after the last template does.
    const int stored = SimpleStorage::loadInt(StorageKey::Level);
    if (stored < 0 || stored > MaxLevel)
        bt::log::warning("the stored level index " + std::to_string(stored) + " is outside 0 to " +
                         std::to_string(MaxLevel - 1) + ": the first level is played");
    if (stored < 0 || stored >= MaxLevel) SimpleStorage::save(StorageKey::Level, 0);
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
    TalkingHandle::OnEvent("第" + levelNumber() + "关成功");
    // The advance and the reward it owes are stored together: a game closed on the win panel
    // is paid at the next start (PayPendingReward), never twice, since the panel's payout
    // removes what is owed in the same transaction.
    SimpleStorage::Batch won;
    won.save(StorageKey::Level, plusOne(SimpleStorage::loadInt(StorageKey::Level)));
    won.save(StorageKey::realLevel, plusOne(SimpleStorage::loadInt(StorageKey::realLevel)));
    const int earlier = SimpleStorage::loadInt(StorageKey::pendingGold);
    if (RewardGold() > 0) won.save(StorageKey::pendingGold, RewardGold());
    else won.remove(StorageKey::pendingGold);
    // What an earlier win still owes (its panel never chose) is paid with it.
    if (earlier > 0) {
        const CurrencyResult paid = Currency::GetCurrency(StorageKey::gold).Change(earlier, "pending reward", won);
        bt::log::info("paid the reward still owed for an earlier level: " + std::to_string(paid.added) + " gold");
    } else {
        SimpleStorage::saveAll(won);
    }
    invoke("winHandler", kResultPanelDelay);
    invoke("overHanlder", kResultPanelDelay);
}

void LevelManager::Failhandler() {
    TalkingHandle::OnEvent("第" + levelNumber() + "关失败");
    invoke("failHandler", kResultPanelDelay);
    invoke("overHanlder", kResultPanelDelay);
}

void LevelManager::winHandler() {
    bt::log::info("******打开胜利界面*********");
    PanelManager::Open(PanelsRes::GoldRanPanel, {});
}

void LevelManager::failHandler() { PanelManager::Open(PanelsRes::FailPanel, {}); }

void LevelManager::overHanlder() { PanelManager::Close(PanelsRes::LevelInfoPanel); }

