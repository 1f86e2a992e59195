/*
 * Runs coin flights as chained tweens: launch creates the coins, and each passes through phaseOne,
 * phaseTwo, phaseThree and finish by completion callbacks. The coins of one launch share a Flight,
 * passed from callback to callback, which holds the share per coin, the count of landed coins and
 * the completion. When its last holder lets go, the destructor settles what a paid flight still
 * owes the displays. Play and PlayPaid differ only in the paid flag.
 */
#include "game/economy/CurrencyFlyAni.h"

#include <cmath>
#include <exception>

#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Fade.h"
#include "engine/ui/Image.h"
#include "game/common/Util.h"
#include "game/economy/Currency.h"
#include "game/foundation/Loader.h"
#include "game/foundation/StorageKey.h"

namespace {

constexpr float kDegToRad = 3.1415927f / 180.0f;

// The angle is in degrees from the x axis: angle 90 and distance 100 move the point by about 100
// in y. z is kept.
bt::Vec3 offsetBy(const bt::Vec3& from, int angle, int distance) {
    const float a = static_cast<float>(angle) * kDegToRad;
    const float d = static_cast<float>(distance);
    return {from.x + std::cos(a) * d, from.y + std::sin(a) * d, from.z};
}

// A coin without an image still flies; it just does not fade.
void fadeCoin(bt::SceneObject& coin, float alpha, float seconds) {
    if (auto* image = coin.getComponent<bt::Image>()) bt::ui::fade(*image, alpha, seconds);
}

} // namespace

void CurrencyFlyAni::awake() { Instance = this; }

void CurrencyFlyAni::onDestroy() {
    // Cleared only if it still points here, so destroying an older instance does not unset a newer
    // one.
    if (Instance.get() == this) Instance.reset();
}

CurrencyFlyAni::Flight::~Flight() {
    // With a share of 10 and 15 coins landed, a paid flight forgets (20 - 15) * 10 = 50. An unpaid
    // flight put nothing in unshown, so it has nothing to forget.
    if (!paid || curCount >= kCoins) return;
    // Uses find because GetCurrency throws for a missing key, and an exception leaving a
    // destructor ends the program.
    auto it = Currency::Currencys.find(StorageKey::gold);
    if (it != Currency::Currencys.end()) it->second.ForgetUnshown((kCoins - curCount) * curPerGold);
}

void CurrencyFlyAni::Play(const std::string& url, bt::Vec3 startPos, bt::Vec3 endPos, EndGolFly completeCallBack,
                          int gold) {
    launch(url, startPos, endPos, std::move(completeCallBack), gold, false);
}

void CurrencyFlyAni::PlayPaid(const std::string& url, bt::Vec3 startPos, bt::Vec3 endPos, EndGolFly completeCallBack,
                              int gold) {
    launch(url, startPos, endPos, std::move(completeCallBack), gold, true);
}

void CurrencyFlyAni::launch(const std::string& url, bt::Vec3 startPos, bt::Vec3 endPos, EndGolFly completeCallBack,
                            int gold, bool paid) {
    // Loaded before any coin or flight exists, so a failure here leaves nothing half started.
    const auto tpl = Loader::Template(url);
    auto flight = std::make_shared<Flight>();
    flight->endGolFly = std::move(completeCallBack);
    // Integer division: 210 gives 10 per coin, and an amount below 20 gives 0.
    flight->curPerGold = gold / kCoins;
    flight->paid = paid;
    for (int i = 0; i < kCoins; ++i) {
        bt::SceneObject* coin = bt::instantiate(*tpl);
        coin->setParent(&object(), true);
        coin->transform().setPosition(startPos);
        const float s = bt::random().range(0.7f, 1.0f);
        coin->transform().setLocalScale({s, s, s});
        phaseOne(*coin, endPos, flight);
    }
}

void CurrencyFlyAni::phaseOne(bt::SceneObject& obj, bt::Vec3 endPos, FlightRef flight) {
    const int angle = Util::GetRandomInt(0, 360);
    const int distance = Util::GetRandomInt(100, 300);
    const bt::Vec3 target = offsetBy(obj.transform().position(), angle, distance);
    // The callback runs half a second later, when this component or the coin may be gone. It then
    // does nothing, so the coin's chain ends there and it is not counted as landed.
    bt::Ref<CurrencyFlyAni> self(this);
    bt::Ref<bt::SceneObject> coin(&obj);
    bt::tween::moveTo(obj, target, 0.5f).onComplete([self, coin, endPos, flight] {
        if (self && coin) self->phaseTwo(*coin, endPos, flight);
    });
}

void CurrencyFlyAni::phaseTwo(bt::SceneObject& obj, bt::Vec3 endPos, FlightRef flight) {
    fadeCoin(obj, 0.1f, 0.7f);
    bt::Ref<CurrencyFlyAni> self(this);
    bt::Ref<bt::SceneObject> coin(&obj);
    bt::tween::moveTo(obj, endPos, 1.0f).onComplete([self, coin, flight] {
        if (self && coin) self->phaseThree(*coin, flight);
    });
}

void CurrencyFlyAni::phaseThree(bt::SceneObject& obj, FlightRef flight) {
    // phaseTwo left the coin at alpha 0.1, so it is made opaque again at once; otherwise the fade
    // to 0.3 below would brighten it instead.
    fadeCoin(obj, 1.0f, 0.0f);
    const int distance = Util::GetRandomInt(0, 100);
    const int angle = Util::GetRandomInt(0, 360);
    fadeCoin(obj, 0.3f, 0.3f);
    const bt::Vec3 target = offsetBy(obj.transform().position(), angle, distance);
    bt::Ref<CurrencyFlyAni> self(this);
    bt::Ref<bt::SceneObject> coin(&obj);
    bt::tween::moveTo(obj, target, 0.3f).onComplete([self, coin, flight] {
        if (self && coin) self->finish(*coin, flight);
    });
}

void CurrencyFlyAni::finish(bt::SceneObject& obj, const FlightRef& flight) {
    obj.scene().destroy(&obj);
    // Counted first, so that exactly one coin sees the count reach kCoins and runs the completion.
    ++flight->curCount;
    const bool last = flight->curCount == kCoins;
    // The completion builds the next level; if that fails, the gold already won is still paid.
    std::exception_ptr failed;
    if (last && flight->endGolFly) {
        try {
            flight->endGolFly();
        } catch (...) {
            failed = std::current_exception();
        }
    }
    Currency& gold = Currency::GetCurrency(StorageKey::gold);
    // A paid share only lowers unshown. An unpaid one is stored by its own Set, so such a flight
    // leaves one ledger entry per coin.
    if (flight->paid) gold.ShowArrived(flight->curPerGold);
    else gold.Set(flight->curPerGold, "payout");
    if (last) Landed.raise(flight->curPerGold * kCoins);
    // Rethrown last, after the share and Landed have been handled.
    if (failed) std::rethrow_exception(failed);
}
