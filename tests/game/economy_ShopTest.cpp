/*
 * Checks buying against balances kept in SimpleStorage, with prices written as a currency name, a
 * hash sign and an amount. A price ends in one of three ways: Buy returns true and the balance
 * drops, it returns false and the balance stays, or it throws. The shop tests store a balance
 * first, then compare the result with what storage, the captured log or the currency's change
 * event shows.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/economy/Currency.h"
#include "game/economy/Goods.h"
#include "game/economy/Shop.h"
#include "game/foundation/SimpleStorage.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using game::test::PanelFixture;
using storage::SimpleStorage;
using bt::log::Level;

class ShopTest : public PanelFixture {};

TEST_F(ShopTest, BuySpendsThePriceOrRefuses) {
    struct Case {
        const char* price;
        int gold;
        bool bought;
        int left;
    };
    const Case cases[] = {
        {"gold#30", 100, true, 70},
        {"gold#30", 20, false, 20},
        {"gold#30", 30, true, 0},
        {"gold#0", 5, true, 5},
        {"gold#+10#ignored", 15, true, 5}, // further parts are ignored
        {"video#1", 100, false, 100},       // the caller runs the video
        {"gold", 100, false, 100},          // no amount
        {"gold#-500", 100, false, 100},     // a price below zero would pay the buyer
    };
    for (const Case& c : cases) {
        SimpleStorage::save("gold", c.gold);
        EXPECT_EQ(Shop::Buy(c.price), c.bought) << c.price << " with " << c.gold;
        EXPECT_EQ(SimpleStorage::loadInt("gold"), c.left) << c.price << " with " << c.gold;
    }
}

TEST_F(ShopTest, LogLinesTellTheKindOfPurchase) {
    SimpleStorage::save("diamond", 9);
    EXPECT_TRUE(Shop::Buy("diamond#9"));
    EXPECT_TRUE(logged(Level::Info, "非视频购买"));
    // Without this the line captured from the diamond purchase would still be there and fail the
    // check after the video price.
    bt::log::clearCaptured();
    EXPECT_FALSE(Shop::Buy("video#3"));
    EXPECT_FALSE(logged(Level::Info, "非视频购买"));
    EXPECT_FALSE(Shop::Buy("gold"));
    EXPECT_TRUE(logged(Level::Warning, "购买商品传入参数错误：gold"));
}

TEST_F(ShopTest, FreePurchaseRaisesTheChangeWithTheSameBalance) {
    SimpleStorage::save("gold", 42);
    std::vector<int> raised;
    Currency::GetCurrency("gold").Update.add([&](int v) { raised.push_back(v); });
    EXPECT_TRUE(Shop::Buy("gold#0"));
    // One entry of 42 means that the event fired exactly once, although 42 - 0 leaves the balance
    // unchanged.
    EXPECT_EQ(raised, std::vector<int>{42});
}

TEST_F(ShopTest, BadAmountsAndUnknownCurrenciesFailBeforeAnythingIsSpent) {
    SimpleStorage::save("gold", 50);
    EXPECT_THROW(Shop::Buy("gold#ten"), std::invalid_argument);
    EXPECT_THROW(Shop::Buy("video#x"), std::invalid_argument); // parsed before the video test
    EXPECT_THROW(Shop::Buy("gold#"), std::invalid_argument);
    // Too large for a 32-bit int, yet expected as invalid_argument, so out_of_range here marks
    // only the unknown currency.
    EXPECT_THROW(Shop::Buy("gold#99999999999"), std::invalid_argument);
    EXPECT_THROW(Shop::Buy("ruby#5"), std::out_of_range);
    EXPECT_EQ(SimpleStorage::loadInt("gold"), 50);
}

// The text is rebuilt from the parsed number, so leading zeros, a plus sign and spaces vanish:
// "gold#0200" gives "200".
TEST(GoodsPrice, IsTheAmountWrittenBackInDecimal) {
    const std::pair<const char*, const char*> cases[] = {
        {"diamond#7", "7"}, {"gold#0200", "200"}, {"gold#+15", "15"}, {"video#1", "1"}, {"gold# 30 ", "30"},
    };
    for (const auto& [price, text] : cases) {
        Goods g;
        g.price = price;
        EXPECT_EQ(g.GetPrice(), text) << price;
    }
    Goods bad;
    bad.price = "gold";
    EXPECT_THROW(bad.GetPrice(), std::invalid_argument);
}

} // namespace
