/*
 * Drives the skin panel with clicks and frames, then checks the result in up to three places: the
 * cells and buttons on screen, the stored values, and the calls that reached the scripted host.
 * The fixture's `panel` is set by open() and read by path(), cell(), groups() and inUse(), so a
 * test has to open a panel before using them. Gold and the worn skin are read from SimpleStorage,
 * which outlives a panel, so a test can seed a state and open a panel on it. For videos the
 * outcome is set on the host before the click, and frames have to run before the result is looked
 * at.
 */
#include <gtest/gtest.h>

#include "engine/platform/HostScripted.h"
#include "game/economy/SkinStore.h"
#include "game/foundation/SimpleStorage.h"
#include "game/ui/PanelsRes.h"
#include "game/ui/SkinPanel.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using game::test::PanelFixture;
using storage::SimpleStorage;
using bt::log::Level;

// The reward text here is not a plain number; the test that opens it expects no payout and an
// error quoting the text.
const PanelRes skinWithoutNumber{"panels/SkinNoReward"};
// Default (free), TestLime (gold#30), TestPlum (video#1), TestGem (diamond#5).
const PanelRes testSkins{"panels/SkinTest"};
const PanelRes badRows{"panels/SkinBadRows"};

class SkinPanelTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        initAudio();
    }
    // The cast is unchecked, so `res` has to describe a panel whose component really is a
    // SkinPanel.
    SkinPanel* open(const PanelRes& res = testSkins) {
        panel = static_cast<SkinPanel*>(PanelManager::Open(res, {}));
        frames(1);
        return panel;
    }
    // Opens a panel made afresh, as the next run would.
    SkinPanel* reopen() {
        // The old object goes first: two panels of one name under UI would make the paths built by
        // path() ambiguous.
        if (panel) {
            scene().destroy(&panel->object());
            frames(1);
        }
        // A new manager has no record of the old panel. Storage is left alone, so gold, owned
        // skins and the worn skin carry over as they would between runs.
        PanelManager::Instance = std::make_unique<PanelManager>(ui);
        return open();
    }
    int gold() const { return SimpleStorage::loadInt("gold"); }
    std::string path(const std::string& below) const { return "UI/" + panel->object().name() + "/" + below; }
    // Cell objects are named by their catalogue key, so select("TestLime") clicks "UI/<panel
    // name>/Content/TestLime".
    void select(const std::string& key) { click(path("Content/" + key)); }
    // Null when Content has no such child or the child carries no SkinItem. locked() dereferences
    // the result unchecked, so give that one a key that is in the grid.
    SkinItem* cell(const std::string& key) const {
        bt::SceneObject* o = panel->object().find("Content/" + key);
        return o ? o->getComponent<SkinItem>() : nullptr;
    }
    // Which button group shows: "buy and video", "use" or "mixed".
    std::string groups() const {
        const bool buy = panel->BuyBtn->activeSelf(), video = panel->VideoBtn->activeSelf();
        const bool use = panel->useBtn->activeSelf();
        if (buy && video && !use) return "buy and video";
        if (!buy && !video && use) return "use";
        // Covers every half-switched state, such as buy without video or no button at all. No test
        // expects it, so such a state fails the comparison.
        return "mixed";
    }
    // The keys of the cells marked in use.
    std::vector<std::string> inUse() const {
        // A list and not a single key, so that a tag left on the previous skin shows up as a
        // second entry.
        std::vector<std::string> out;
        for (const auto& item : panel->Items())
            if (item->useTag->activeSelf()) out.push_back(item->goods.key);
        return out;
    }
    bool locked(const std::string& key) const { return cell(key)->Lock->activeSelf(); }

    // Not owned: the component belongs to its scene object. Null until the first open(), which
    // reopen() and the video test rely on.
    SkinPanel* panel = nullptr;
};

TEST_F(SkinPanelTest, TheGridShowsTheCatalogueWithTheWornSkinSelected) {
    open();
    // Has to stop the test on a mismatch, as the loop below indexes the items up to 3.
    ASSERT_EQ(panel->Items().size(), 4u);
    const std::vector<std::pair<const char*, const char*>> cells{
        {"Default", "Classic"}, {"TestLime", "Mint"}, {"TestPlum", "Grape"}, {"TestGem", "Royal"}};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(panel->Items()[i]->object().name(), cells[i].first);
        EXPECT_EQ(panel->Items()[i]->lv->text, cells[i].second);
    }
    EXPECT_EQ(cell("TestLime")->price->text, "30");
    EXPECT_TRUE(cell("TestLime")->price->object().activeSelf());
    EXPECT_TRUE(cell("TestPlum")->VideoIcon->activeSelf());
    EXPECT_FALSE(cell("TestPlum")->price->object().activeSelf()); // the marker instead of a price
    // Tests the reference itself, not its visibility: a cell priced in gold has no video marker at
    // all, so code that handles cells must allow for null.
    EXPECT_FALSE(cell("TestLime")->VideoIcon);
    EXPECT_FALSE(locked("Default")); // free
    EXPECT_TRUE(locked("TestLime"));
    EXPECT_EQ(panel->SelectSkinItem.get(), cell("Default"));
    EXPECT_EQ(inUse(), std::vector<std::string>{"Default"});
    EXPECT_EQ(groups(), "use");
    EXPECT_EQ(panel->UseText->text, "In use");
    EXPECT_EQ(textAt(panel->object(), "Title"), "Skins");
}

TEST_F(SkinPanelTest, BuyingWithEnoughGoldSpendsExactlyThePriceAndWearsTheSkin) {
    // 30 is exactly the price, so the second round ends at 0 and shows that a balance equal to the
    // price is enough.
    for (int balance : {100, 30}) {
        // The first round's purchase stays in storage, so gold, owned skins and the worn skin are
        // all rewritten before the panel is made again.
        SimpleStorage::save("gold", balance);
        SimpleStorage::save(SkinStore::ownedKey, "");
        SimpleStorage::save(StorageKey::ball(), "");
        reopen();
        select("TestLime");
        EXPECT_EQ(groups(), "buy and video");
        EXPECT_EQ(textAt(panel->object(), "BuyBtn/Label"), "Buy");
        EXPECT_EQ(panel->price->text, "30");
        click(path("BuyBtn"));
        EXPECT_EQ(gold(), balance - 30);
        // Reads "70 " in the first round and "0 " in the second; the trailing space is part of the
        // label.
        EXPECT_EQ(textAt(panel->object(), "Currency/Gold/TextGold"), std::to_string(balance - 30) + " ");
        EXPECT_TRUE(SkinStore::IsOwned("TestLime"));
        EXPECT_EQ(SimpleStorage::loadString(StorageKey::ball()), "TestLime");
        EXPECT_FALSE(locked("TestLime"));
        EXPECT_FALSE(cell("TestLime")->price->object().activeSelf());
        EXPECT_EQ(inUse(), std::vector<std::string>{"TestLime"});
        EXPECT_EQ(groups(), "use");
        EXPECT_EQ(panel->UseText->text, "In use");
        // Owned now: buying again spends nothing.
        panel->Buy();
        EXPECT_EQ(gold(), balance - 30);
        // In the second round gold is 0 by now, less than the price. Buy() must therefore notice
        // ownership before it judges the balance, or a toast would appear here.
        EXPECT_EQ(hostCallCount("ShowToast"), 0);
    }
}

TEST_F(SkinPanelTest, TooLittleGoldChangesNothingAndSaysSoInAToast) {
    // One below the price of 30.
    SimpleStorage::save("gold", 29);
    open();
    int raised = 0;
    // Counts change notices, because an unchanged balance alone would not reveal a spend followed
    // by a refund.
    Currency::GetCurrency("gold").Update.add([&](int) { ++raised; });
    select("TestLime");
    click(path("BuyBtn"));
    EXPECT_EQ(gold(), 29);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(SkinStore::IsOwned("TestLime"));
    EXPECT_EQ(SimpleStorage::loadString(StorageKey::ball()), "");
    EXPECT_TRUE(locked("TestLime"));
    EXPECT_EQ(inUse(), std::vector<std::string>{"Default"});
    EXPECT_EQ(groups(), "buy and video");
    ASSERT_EQ(hostCallCount("ShowToast"), 1);
    EXPECT_EQ(std::get<std::string>(host->calls().back().args.at(0)), "Not enough gold");

    // Diamonds are a currency of their own: gold does not pay for them.
    SimpleStorage::save("gold", 1000);
    // The price is 5 diamonds, which 1000 gold would easily cover if the two currencies were mixed
    // up.
    select("TestGem");
    click(path("BuyBtn"));
    EXPECT_EQ(gold(), 1000);
    EXPECT_TRUE(locked("TestGem"));
    EXPECT_EQ(hostCallCount("ShowToast"), 2);
}

TEST_F(SkinPanelTest, AVideoSkinIsUnlockedByAWatchedVideoOnly) {
    // Fail has to come first: it leaves the skin locked, so the same panel and cell can serve the
    // successful round.
    for (auto outcome : {bt::VideoOutcome::Fail, bt::VideoOutcome::Success}) {
        host->setVideoOutcome(outcome);
        if (!panel) open();
        select("TestPlum");
        EXPECT_EQ(textAt(panel->object(), "BuyBtn/Label"), "Watch to unlock");
        EXPECT_FALSE(panel->price->object().activeSelf()); // no gold price to show
        click(path("BuyBtn"));
        // Checked before any further frame runs, so the sound belongs to the click and not to the
        // video's result.
        EXPECT_EQ(sounding(), std::vector<std::string>{"audio/icon"});
        frames(3);
        const bool watched = outcome == bt::VideoOutcome::Success;
        EXPECT_EQ(SkinStore::IsOwned("TestPlum"), watched);
        EXPECT_EQ(locked("TestPlum"), !watched);
        EXPECT_EQ(SkinStore::InUse(), watched ? "TestPlum" : "Default");
        EXPECT_EQ(groups(), watched ? "use" : "buy and video");
        EXPECT_EQ(gold(), 0); // an unlock pays no reward
    }
    EXPECT_EQ(hostCallCount("ShowVideoAD"), 2);
}

TEST_F(SkinPanelTest, UseBallSwitchesOnlyBetweenOwnedSkins) {
    SkinStore::Own("TestLime");
    open();
    EXPECT_FALSE(locked("TestLime"));
    select("TestLime");
    EXPECT_EQ(groups(), "use");
    // Selecting an owned skin does not wear it yet; the label changes to "In use" only after the
    // click below.
    EXPECT_EQ(panel->UseText->text, "Use");
    click(path("UseBtn"));
    EXPECT_EQ(SimpleStorage::loadString(StorageKey::ball()), "TestLime");
    EXPECT_EQ(inUse(), std::vector<std::string>{"TestLime"});
    EXPECT_EQ(panel->UseText->text, "In use");

    select("TestPlum"); // locked: using it does nothing
    // Called directly because the use button is hidden for a locked skin. This exercises the
    // method's own ownership check.
    panel->UseBall();
    EXPECT_EQ(SimpleStorage::loadString(StorageKey::ball()), "TestLime");
    EXPECT_EQ(inUse(), std::vector<std::string>{"TestLime"});

    select("Default");
    click(path("UseBtn"));
    EXPECT_EQ(SkinStore::InUse(), "Default");
    EXPECT_EQ(inUse(), std::vector<std::string>{"Default"});
}

TEST_F(SkinPanelTest, AStoredChoiceThatNoOwnedCellNamesFallsBackToTheDefault) {
    for (const char* stored : {"Gone", "TestLime"}) { // not in the catalogue; in it but not owned
        SimpleStorage::save(StorageKey::ball(), stored);
        // On the first pass there is no panel yet, so this only opens one; on the second it
        // replaces the panel of the first.
        reopen();
        EXPECT_EQ(inUse(), std::vector<std::string>{"Default"}) << stored;
        EXPECT_EQ(panel->SelectSkinItem.get(), cell("Default")) << stored;
    }
}

TEST_F(SkinPanelTest, BrokenCatalogueRowsAreLeftOutAndNamed) {
    open(badRows);
    ASSERT_EQ(panel->Items().size(), 2u);
    EXPECT_EQ(panel->Items()[0]->goods.key, "Default");
    EXPECT_EQ(panel->Items()[1]->lv->text, "Mint");
    const std::pair<int, const char*> faults[] = {
        {1, "must be letters, digits"}, {2, "is used twice"},          {3, "needs a currency, \"#\" and an amount"},
        {4, "is not a whole number"},   {5, "names no currency"},      {6, "no look template \"prefab/skins/NoSuchLook\""},
        {7, "the price \"gold#-500\" is below zero"},
    };
    // Looks for prefixes such as "SkinBadRows: skins/3: ", so each fault can be traced to its row.
    for (const auto& [row, says] : faults)
        EXPECT_TRUE(logged(Level::Error, "SkinBadRows: skins/" + std::to_string(row) + ": ")) << row;
    for (const auto& [row, says] : faults) EXPECT_TRUE(logged(Level::Error, says)) << says;
}

TEST_F(SkinPanelTest, AWatchedVideoPaysTheShownRewardOnce) {
    open();
    // The sums below, 200 and then 400, rest on this text, so a different reward ends the test
    // here.
    ASSERT_EQ(panel->VideoReward->text, "200");
    EXPECT_EQ(textAt(panel->object(), "VideoBtn/Label"), "Video for gold");
    select("TestLime"); // the reward shows beside the buy button
    click(path("VideoBtn"));
    EXPECT_EQ(sounding(), std::vector<std::string>{"audio/icon"});
    EXPECT_EQ(hostCallCount("ShowVideoAD"), 1);
    frames(3);
    EXPECT_EQ(gold(), 200);
    EXPECT_TRUE(logged(Level::Info, "视频播放完成，发放奖励"));
    // Leaves time for a late or repeated callback, which would pay a second time.
    frames(60);
    EXPECT_EQ(gold(), 200);
    // No limit: a second video pays again, and the balance label follows.
    click(path("VideoBtn"));
    frames(3);
    EXPECT_EQ(gold(), 400);
    EXPECT_EQ(textAt(panel->object(), "Currency/Gold/TextGold"), "400 ");
    EXPECT_TRUE(locked("TestLime")); // the reward buys nothing by itself
}

TEST_F(SkinPanelTest, AFailedVideoPaysNothing) {
    host->setVideoOutcome(bt::VideoOutcome::Fail);
    open();
    select("TestLime");
    click(path("VideoBtn"));
    frames(3);
    EXPECT_EQ(gold(), 0);
    // The message says that the video failed to play and no reward is given.
    EXPECT_TRUE(logged(Level::Info, "视频播放失败，不发放奖励"));
}

TEST_F(SkinPanelTest, ARewardThatIsNoNumberPaysNothingAndSaysWhy) {
    open(skinWithoutNumber);
    // Takes the first cell that is not owned instead of a fixed key, so the test does not depend
    // on which skins this template lists.
    for (const auto& item : panel->Items())
        if (!item->goods.isBuyed) {
            select(item->goods.key); // the reward shows beside the buy button
            break;
        }
    click(path("VideoBtn"));
    frames(3);
    EXPECT_EQ(gold(), 0);
    // The text begins with digits, so a parser that stops at the first other character would pay
    // 200. The whole text has to be a number.
    EXPECT_TRUE(logged(Level::Error, "\"200 gold\""));
}

TEST_F(SkinPanelTest, BannerOnlyAtTheFirstOpeningAndCloseHides) {
    open(PanelsRes::SkinPanel); // the game's own panel: Close hides it by its descriptor
    const std::size_t cells = panel->Items().size();
    click(path("Close"));
    EXPECT_FALSE(panel->object().activeSelf());
    open(PanelsRes::SkinPanel);
    EXPECT_TRUE(panel->object().activeSelf());
    EXPECT_EQ(hostCallCount("ShowBannerAd"), 1);
    EXPECT_EQ(panel->Items().size(), cells); // the cells are made once
    // Counts the scene's children as well as the list, since duplicate cells could exist in one
    // without appearing in the other.
    EXPECT_EQ(panel->object().find("Content")->childCount(), cells);
}

TEST_F(SkinPanelTest, ShowBtnAndHideBtnShowExactlyOneGroup) {
    open();
    const std::pair<const char*, const char*> steps[] = {
        {"TestLime", "buy and video"}, // locked
        {"Default", "use"},            // owned
        {"Default", "use"},
        {"TestPlum", "buy and video"},
    };
    for (const auto& [key, expected] : steps) {
        select(key);
        EXPECT_EQ(groups(), expected) << key;
        EXPECT_EQ(panel->SelectSkinItem.get(), cell(key));
        for (const auto& item : panel->Items()) // one selection marker
            EXPECT_EQ(item->SelectSprite->activeSelf(), item.get() == cell(key)) << key;
    }
    panel->ShowBtn();
    EXPECT_EQ(groups(), "buy and video");
    // TestPlum is still selected and locked, yet the use group shows: these two methods switch the
    // groups without consulting the selection.
    panel->HideBtn();
    EXPECT_EQ(groups(), "use");
}

TEST_F(SkinPanelTest, BuyHandlerUnlocksACellWithoutTouchingMissingMarkers) {
    open();
    // Hides the fixture's gold() for the rest of this test.
    SkinItem* gold = cell("TestLime");
    ASSERT_FALSE(gold->VideoIcon); // a gold cell has no video marker
    gold->BuyHandler();
    EXPECT_FALSE(gold->price->object().activeSelf());
    EXPECT_FALSE(gold->Lock->activeSelf());
    EXPECT_TRUE(gold->icon->object().activeSelf());
    EXPECT_TRUE(gold->lv->object().activeSelf());

    SkinItem* video = cell("TestPlum");
    video->BuyHandler();
    EXPECT_FALSE(video->VideoIcon->activeSelf());
}

TEST_F(SkinPanelTest, AnUnlockWhoseVideoFailsHidesTheUseButton) {
    open();
    bt::SceneObject* useBtn = panel->useBtn.get();
    // Forced on so that the check after FailCb proves the callback hid it.
    useBtn->setActive(true);
    SkinPanel::VideoCar unlock(cell("TestPlum"), useBtn, panel);
    unlock.FailCb(3);
    EXPECT_FALSE(useBtn->activeSelf());
    EXPECT_FALSE(SkinStore::IsOwned("TestPlum"));
    SkinPanel::VideoCar orphan(cell("TestPlum"), useBtn); // no panel to tell: nothing happens
    orphan.SucceedCb();
    EXPECT_FALSE(SkinStore::IsOwned("TestPlum"));
}

} // namespace
