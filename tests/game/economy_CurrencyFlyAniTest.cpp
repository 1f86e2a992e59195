/*
 * Checks the coin animation that pays out a currency. A flight makes 20 coins which burst out,
 * gather at an icon and then finish a last leg, and each coin pays its share of the amount when it
 * lands. The order at the end matters: 19 coins pay, the completion runs, the last coin pays and
 * then Landed is raised. The tests step whole flights by frame count and read the stored gold, the
 * currency's Update event and the coin objects under the carrier.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/economy/CurrencyFlyAni.h"
#include "game/economy/CurrencyType.h"
#include "game/foundation/SimpleStorage.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using storage::SimpleStorage;

const bt::Vec3 kStart{360, 640, 0};
const bt::Vec3 kIcon{60, 1230, 0};
// 0.5 + 1 + 0.3 seconds; each leg starts in the frame after the one before it ends.
constexpr int kFlightFrames = 30 + 60 + 18;

class CoinFlight : public game::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        bt::SceneObject* flyUi = scene().createObject("FlyUI");
        flyUi->addComponent<bt::Canvas>()->sortOrder = 1;
        carrier = scene().createObject("CoinFly", flyUi);
        fly = carrier->addComponent<CurrencyFlyAni>();
        // Counts the raises and ignores their values, because a coin worth 0 must be announced
        // too.
        Currency::GetCurrency(StorageKey::gold).Update.add([this](int) { ++updates; });
    }
    // Starts a flight; its completion counts its calls and notes the gold it saw.
    void play(int gold, std::function<void()> extra = nullptr) {
        // Notes the gold inside the completion, since that is the one moment that shows whether
        // the last coin has paid yet.
        fly->Play(CurrencyType::Gold, kStart, kIcon, [this, extra] {
            ++completions;
            goldAtCompletion = SimpleStorage::loadInt(StorageKey::gold);
            if (extra) extra();
        }, gold);
    }
    // Coins are the carrier's children, and those already marked for destruction are left out, as
    // they may linger until the frame ends.
    std::vector<bt::SceneObject*> coins() const {
        std::vector<bt::SceneObject*> out;
        for (std::size_t i = 0; i < carrier->childCount(); ++i)
            if (!carrier->child(i)->isBeingDestroyed()) out.push_back(carrier->child(i));
        return out;
    }
    static int gold() { return SimpleStorage::loadInt(StorageKey::gold); }

    bt::SceneObject* carrier = nullptr;
    CurrencyFlyAni* fly = nullptr;
    int updates = 0;
    int completions = 0;
    int goldAtCompletion = -1;
};

TEST_F(CoinFlight, TwentyCoinsPayTheAmountDividedByTwentyEach) {
    const struct {
        int amount, perCoin;
    } cases[] = {{100, 5}, {19, 0}, {110, 5}, {500, 25}};
    // The share is a whole-number division and the remainder is not paid: 110 / 20 is 5, so 1000
    // becomes 1100, not 1110, and the completion sees 1095. An amount of 19 pays nothing.
    for (const auto& c : cases) {
        SimpleStorage::save(StorageKey::gold, 1000);
        updates = completions = 0;
        play(c.amount);
        frames(kFlightFrames - 1);
        EXPECT_EQ(gold(), 1000) << c.amount << ": nothing lands before the last leg ends";
        frames(1);
        EXPECT_EQ(gold(), 1000 + 20 * c.perCoin) << c.amount;
        EXPECT_EQ(updates, 20) << c.amount; // the displays hear every coin, even one of 0 gold
        EXPECT_EQ(completions, 1) << c.amount;
        EXPECT_EQ(goldAtCompletion, 1000 + 19 * c.perCoin) << c.amount << ": the last coin pays after the completion";
        frames(30);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(coins().empty());
    }
}

TEST_F(CoinFlight, CoinsStartTogetherAtTheStartPointAndGatherAtTheIcon) {
    play(100);
    const auto made = coins();
    ASSERT_EQ(made.size(), 20u);
    for (bt::SceneObject* coin : made) {
        // No frame has run yet, so this is the position the coins are created at, before the burst
        // moves them.
        EXPECT_TRUE(bt::approxEqual(coin->transform().position(), kStart));
        const bt::Vec3 s = coin->transform().localScale();
        EXPECT_GE(s.x, 0.7f);
        EXPECT_LT(s.x, 1.0f);
        EXPECT_FLOAT_EQ(s.y, s.x);
        ASSERT_NE(coin->getComponent<bt::Image>(), nullptr);
    }
    frames(30); // the burst: each coin 100 to 300 pixels out
    for (bt::SceneObject* coin : made) {
        // The limits are a little wider than 100 and 300 to allow for float rounding.
        const float d = glm::length(coin->transform().position() - kStart);
        EXPECT_GE(d, 99.9f);
        EXPECT_LE(d, 300.1f);
    }
    // Brings the flight to frame 90 of 108, so the last leg is still to come and the coin pointers
    // taken at the start can still be used.
    frames(60); // the flight to the icon, fading
    for (bt::SceneObject* coin : made) {
        EXPECT_TRUE(bt::approxEqual(coin->transform().position(), kIcon, 1e-2f));
        EXPECT_NEAR(coin->getComponent<bt::Image>()->alpha(), 0.1f, 1e-3f);
    }
}

TEST_F(CoinFlight, OverlappingFlightsEachPayTheirOwnShareAndCompleteOnce) {
    int second = 0;
    play(100);
    frames(40);
    fly->Play(CurrencyType::Gold, kStart, kIcon, [&] { ++second; }, 500);
    // The second flight starts at frame 40 and ends at frame 148; this runs to 158. Starting from
    // nothing, 20 coins of 5 and 20 of 25 make 600.
    frames(kFlightFrames + 10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(gold(), 600);
}

TEST_F(CoinFlight, ACompletionThatFailsStillLetsTheLastCoinPay) {
    // Thrown after 19 coins have paid 95. The error has to be caught and logged on the way, or the
    // last 5 gold would be missing.
    play(100, [] { throw std::runtime_error("加载预制体路径不存在：levels/Level4"); });
    frames(kFlightFrames);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(gold(), 100);
    EXPECT_TRUE(logged(bt::log::Level::Error, "加载预制体路径不存在：levels/Level4"));
}

TEST_F(CoinFlight, LandedTellsWhatTheFlightPaidAfterItsLastCoin) {
    std::vector<int> landed;
    // Packs two facts into one number: the thousands hold what was paid, the rest the gold at that
    // moment. 100100 means 100 paid, not the 110 asked for, with the last coin already stored.
    fly->Landed.add([&](int paid) { landed.push_back(paid * 1000 + gold()); });
    play(110);
    frames(kFlightFrames);
    EXPECT_EQ(landed, std::vector<int>{100 * 1000 + 100});
}

TEST_F(CoinFlight, AMissingCoinTemplatePaysNothingAndMakesNoCoin) {
    // The failure comes out of Play itself, before a coin exists, so nothing is left to pay or
    // complete later.
    EXPECT_THROW(fly->Play("prefab/NoCoin", kStart, kIcon, [this] { ++completions; }, 100), std::runtime_error);
    frames(kFlightFrames);
    EXPECT_TRUE(coins().empty());
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(completions, 0);
}

TEST_F(CoinFlight, TheAnimatorIsTheInstanceUntilItGoes) {
    EXPECT_EQ(CurrencyFlyAni::Instance.get(), fly);
    scene().destroy(carrier);
    frames(1);
    // Instance does not keep the animator alive: once the object is gone it reads as null.
    EXPECT_EQ(CurrencyFlyAni::Instance.get(), nullptr);
}

} // namespace
