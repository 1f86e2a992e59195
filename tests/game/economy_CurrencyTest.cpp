/*
 * Checks the stored currency balances, the rules for changing them, the ledger of changes and the
 * bar that displays them. Set adds its argument to the balance, and a change that is taken is
 * stored, written to the ledger and announced through that currency's Update event; a refused one
 * reaches only the ledger. Balances are read from storage each time, so the tests can plant values
 * there directly. The display tests build the real bar and watch its labels follow the events.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "engine/scene/Template.h"
#include "engine/storage/Settings.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyLedger.h"
#include "game/economy/Shop.h"
#include "game/economy/CurrencyShow.h"
#include "game/foundation/SimpleStorage.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using game::test::PanelFixture;
using storage::SimpleStorage;

class CurrencyTest : public PanelFixture {
protected:
    Currency& gold() { return Currency::GetCurrency("gold"); }
    Currency& diamond() { return Currency::GetCurrency("diamond"); }
};

TEST_F(CurrencyTest, FreshBalancesAreZero) {
    EXPECT_EQ(gold().Get(), 0);
    EXPECT_EQ(diamond().Get(), 0);
    // Amounts below a thousand carry no unit letter but keep a trailing space, here and in the
    // display's "999 ".
    EXPECT_EQ(gold().ShowText(), "0 ");
}

TEST_F(CurrencyTest, SetAppliesOrRefusesByTheNewBalance) {
    struct Case {
        int balance;
        int add;
        bool applied;
        int after;
        int added; // what the ledger says was added
    };
    // The result may not drop below 0, and a sum past INT_MAX is cut to it. With INT_MAX - 40 in
    // store, adding 400 is accepted but only 40 is added, and the ledger records the 40.
    const Case cases[] = {
        {3, -5, false, 3, 0},                      // overspend
        {3, -3, true, 0, -3},                      // down to exactly nothing
        {0, 0, true, 0, 0},                        // no change is still a change
        {100, 2147483547, true, INT_MAX, 2147483547}, // up to the largest balance
        {INT_MAX - 40, 400, true, INT_MAX, 40},    // past it: a payout adds what fits
        {INT_MAX, 5, true, INT_MAX, 0},            // at the top it stays there
        {INT_MAX, INT_MAX, true, INT_MAX, 0},
        {10, INT_MIN, false, 10, 0},
    };
    for (const Case& c : cases) {
        SimpleStorage::save("gold", c.balance);
        std::vector<int> raised;
        // The subscriber from the round before refers to a list that no longer exists, so it must
        // go before the next Set raises the event.
        gold().Update.clear();
        gold().Update.add([&](int v) { raised.push_back(v); });
        EXPECT_EQ(gold().Set(c.add), c.applied) << c.balance << " + " << c.add;
        EXPECT_EQ(SimpleStorage::loadInt("gold"), c.after) << c.balance << " + " << c.add;
        // Refused changes are checked here as well: they leave a ledger entry with 0 added.
        EXPECT_EQ(CurrencyLedger::changes().back().added, c.added) << c.balance << " + " << c.add;
        if (c.applied) EXPECT_EQ(raised, std::vector<int>{c.after});
        else EXPECT_TRUE(raised.empty());
    }
}

TEST_F(CurrencyTest, ANegativeStoredBalanceIsResetToZeroWithAnError) {
    // INT_MIN is the extreme case, as its negation does not fit in an int.
    for (int stored : {-50, INT_MIN}) {
        SimpleStorage::save("gold", stored);
        bt::log::clearCaptured();
        gold().RepairNegative();
        EXPECT_EQ(gold().Get(), 0) << stored;
        EXPECT_TRUE(logged(bt::log::Level::Error, "the stored balance \"gold\" is " + std::to_string(stored)));
        EXPECT_EQ(CurrencyLedger::changes().back().reason, "negative balance reset");
        EXPECT_TRUE(gold().Set(100, "payout")) << "payouts raise it from zero";
        EXPECT_EQ(gold().Get(), 100);
    }
    bt::log::clearCaptured();
    gold().RepairNegative(); // a sound balance is left alone
    EXPECT_EQ(gold().Get(), 100);
    EXPECT_FALSE(logged(bt::log::Level::Error, ""));
}

TEST_F(CurrencyTest, EachChangeIsStoredAtOnceAndNeverCached) {
    ASSERT_TRUE(gold().Set(40));
    bt::closeSettings(); // as if the game stopped right after the call
    // The settings were closed with no explicit save, so the 40 can only come from what Set had
    // already stored.
    EXPECT_EQ(SimpleStorage::loadInt("gold"), 40);
    SimpleStorage::save("gold", 7); // written behind the currency's back
    EXPECT_EQ(gold().Get(), 7);
    // Adds to the 7 now in storage and not to the 40 set earlier; a cached balance would give 41.
    EXPECT_TRUE(gold().Set(1));
    EXPECT_EQ(gold().Get(), 8);
}

TEST_F(CurrencyTest, EventRaisedOnlyWithSubscribersAndPerCurrency) {
    std::vector<std::string> heard;
    gold().Update.add([&](int v) { heard.push_back("gold " + std::to_string(v)); });
    EXPECT_TRUE(diamond().Set(5)); // no subscriber: nothing to raise
    EXPECT_TRUE(gold().Set(12));
    EXPECT_EQ(heard, std::vector<std::string>{"gold 12"});
}

// The ledger is what the monkey test audits gold by: refused changes are in it too, with the
// balance they left alone, and each change says why it was made.
TEST_F(CurrencyTest, TheLedgerKeepsEveryChangeWithItsReasonAndTheBalanceAfter) {
    // The ledger may already hold entries, so only those added from here on are compared.
    const std::size_t before = CurrencyLedger::changes().size();
    ASSERT_TRUE(gold().Set(50, "payout"));
    // The price text names the currency and the amount, so "gold#30" becomes a change of -30 gold
    // with the whole text in its reason. 50 pays for it once and leaves 20, too little for the
    // second.
    EXPECT_TRUE(Shop::Buy("gold#30"));
    EXPECT_FALSE(Shop::Buy("gold#30")); // 20 left: refused
    EXPECT_TRUE(diamond().Set(2));
    const std::vector<CurrencyChange> got(CurrencyLedger::changes().begin() + static_cast<std::ptrdiff_t>(before),
                                          CurrencyLedger::changes().end());
    // Guards the loop below, which uses the length of this list to index the four expected rows.
    ASSERT_EQ(got.size(), 4u);
    struct Want {
        const char* currency;
        int add;
        const char* reason;
        bool taken;
        int balance;
    };
    const Want want[] = {
        {"gold", 50, "payout", true, 50},
        {"gold", -30, "purchase gold#30", true, 20},
        {"gold", -30, "purchase gold#30", false, 20},
        {"diamond", 2, "", true, 2},
    };
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].currency, want[i].currency) << i;
        EXPECT_EQ(got[i].add, want[i].add) << i;
        EXPECT_EQ(got[i].reason, want[i].reason) << i;
        EXPECT_EQ(got[i].taken, want[i].taken) << i;
        EXPECT_EQ(got[i].balance, want[i].balance) << i;
    }
}

TEST_F(CurrencyTest, RegistryRefusesTwiceRegisteredAndUnknownKeys) {
    EXPECT_THROW(Currency::AddCurrency("gold"), std::logic_error);
    EXPECT_THROW(Currency::GetCurrency("ruby"), std::out_of_range);
    // Neither failed call changed the registry: looking up an unknown key does not create it.
    EXPECT_EQ(Currency::Currencys.size(), 2u);
}

class CurrencyShowTest : public CurrencyTest {
protected:
    // Builds the bar from its template but runs no frame, so a test can tell what the display does
    // at creation from what it does in its first frame.
    bt::SceneObject* makeShow() {
        bt::SceneObject* bar = bt::instantiate("panels/CurrencyBar", ui);
        show = bar->getComponent<CurrencyShow>();
        return bar;
    }
    CurrencyShow* show = nullptr;
};

TEST_F(CurrencyShowTest, ShowsTheStoredBalancesFromItsFirstFrameThroughTheFormatter) {
    // Saved straight to storage, which raises no Update, so the labels have to read the balances
    // themselves.
    SimpleStorage::save("gold", 1500);
    SimpleStorage::save("diamond", 999);
    bt::SceneObject* bar = makeShow();
    frames(1);
    EXPECT_EQ(textAt(*bar, "Gold/TextGold"), "1.5K");
    EXPECT_EQ(textAt(*bar, "Diamond/TextDiamond"), "999 ");
}

TEST_F(CurrencyShowTest, FollowsItsOwnCurrencyOnly) {
    bt::SceneObject* bar = makeShow();
    frames(1);
    ASSERT_TRUE(gold().Set(2500000));
    // No frame has run since Set, so the label is changed by the event itself.
    EXPECT_EQ(textAt(*bar, "Gold/TextGold"), "2.5M");
    // A marker text: if a gold change also refreshed the diamond label, this would be overwritten.
    show->TextDiamond->setText("untouched");
    ASSERT_TRUE(gold().Set(-500000));
    // 2500000 less 500000 is 2000000, and a whole number of millions is shown without a decimal.
    EXPECT_EQ(textAt(*bar, "Gold/TextGold"), "2M");
    EXPECT_EQ(textAt(*bar, "Diamond/TextDiamond"), "untouched");
    EXPECT_FALSE(gold().Set(INT_MIN)); // refused: the label stays
    EXPECT_EQ(textAt(*bar, "Gold/TextGold"), "2M");
}

TEST_F(CurrencyShowTest, ADestroyedDisplayLeavesTheEvents) {
    bt::SceneObject* bar = makeShow();
    frames(1);
    EXPECT_EQ(gold().Update.size(), 1u);
    EXPECT_EQ(diamond().Update.size(), 1u);
    scene().destroy(bar);
    frames(1);
    // The subscriptions have to go with the bar. One left behind would make the Set below call
    // into a destroyed display.
    EXPECT_EQ(gold().Update.size(), 0u);
    EXPECT_EQ(diamond().Update.size(), 0u);
    EXPECT_TRUE(gold().Set(3));
}

} // namespace
