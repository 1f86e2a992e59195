#include "game/foundation/Login.h"

#include "engine/camera/Camera.h"
#include "engine/scene/Engine.h"
#include "game/devices/AndroidHandle.h"
#include "game/devices/AudioManager.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyLedger.h"
#include "game/foundation/StorageKey.h"
#include "game/ui/PanelManager.h"

namespace {
// The crowd's march is a fixed step per frame, so the frame rate sets its speed.
constexpr int kFrameRate = 60;
} // namespace

void Login::awake() {
    PanelManager::Instance = std::make_unique<PanelManager>(UI.get());
    AudioManager::Init(bt::Camera::mainCamera());
    Currency::AddCurrency(StorageKey::gold);
    Currency::AddCurrency(StorageKey::diamond);
    CurrencyLedger::addReport();
    bt::Engine::current().clock().setTargetFrameRate(kFrameRate);
    AndroidHandle::ShowBannerAd();
}
