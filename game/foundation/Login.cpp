#include "game/foundation/Login.h"

#include "engine/camera/Camera.h"
#include "engine/scene/Engine.h"
#include "game/devices/AndroidHandle.h"
#include "game/devices/AudioManager.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyLedger.h"
#include "game/foundation/GameOptions.h"
#include "game/foundation/GraphicsQuality.h"
#include "game/foundation/StorageKey.h"
#include "game/ui/Language.h"
#include "game/ui/PanelManager.h"
#include "game/ui/SavingNotice.h"

namespace {
// The crowd's march is a fixed step per frame, so the frame rate sets its speed.
constexpr int kFrameRate = 60;
} // namespace

void Login::awake() {
    Language::Init(gameOptions().language);
    PanelManager::Instance = std::make_unique<PanelManager>(UI.get());
    // The player hears of progress that is not kept (a read-only folder, a full disk).
    if (UI) UI->addComponent<SavingNotice>();
    AudioManager::Init(bt::Camera::mainCamera());
    GraphicsQuality::Apply();
    // Registered once a process: a main scene built again (the way back from a fault on screen)
    // finds them there.
    for (const std::string& key : {StorageKey::gold, StorageKey::diamond})
        if (!Currency::Currencys.count(key)) Currency::AddCurrency(key);
    CurrencyLedger::addReport();
    for (auto& [key, currency] : Currency::Currencys) currency.RepairNegative();
    bt::Engine::current().clock().setTargetFrameRate(kFrameRate);
    AndroidHandle::ShowBannerAd();
}
