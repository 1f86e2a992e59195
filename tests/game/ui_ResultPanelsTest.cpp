/*
 * Plays the end of a level through the real panels on a simulated 60-frames-per-second clock and
 * checks what the player is paid, shown and charged in ads. A test fills the settings it needs,
 * calls start() to let the level manager read them, then raises the level's Success or Fail and
 * pumps frames until the panel is up. Button presses then lead to a stored payout, a coin flight
 * and the next level. The outcome is read from several independent records: the settings store,
 * the currency ledger, the payout and choice records, the scripted host's call list and the log.
 * Most fixtures build on one base class, and parameterized suites vary the choice, the reward and
 * the stored state.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "game/foundation/ConstVal.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/core/Report.h"
#include "engine/platform/HostScripted.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Canvas.h"
#include "game/economy/CurrencyFlyAni.h"
#include "game/economy/CurrencyLedger.h"
#include "game/foundation/SimpleStorage.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"
#include "game/levels/ProgressReport.h"
#include "game/ui/GoldRanPanel.h"
#include "game/ui/LevelInfoItem.h"
#include "game/ui/LevelInfoPanel.h"
#include "game/ui/PanelsRes.h"
#include "game/ui/SavingNotice.h"
#include "tests/game/ui_PanelFixture.h"
#include "tests/support/FailingDisk.h"

namespace {

using bt::log::Level;
using storage::SimpleStorage;

constexpr int kPanelDelayFrames = 121; // the result panel opens 2 seconds after the outcome
// The legs add up to 1.8 seconds, which is 108 frames at 60 a second; the other 2 are slack, so a
// test can check right after the wait.
constexpr int kFlightFrames = 110;     // 0.5 + 1 + 0.3 seconds of coin legs, and a little
constexpr int kVideoFrames = 2;        // the scripted host answers a frame after the call
// The video's answer takes 1 frame and the 2 second wait after it 120, so the coins start about
// 121 frames after the press.
constexpr int kRewardDelayFrames = 121;

// The scene as start-up leaves it: the UI root with its panel manager, the coin flight's
// carrier above it, the sound channels and the level manager with the real levels and panels.
class ResultPanels : public game::test::PanelFixture {
protected:
    // The base SetUp comes first because it provides the scene and the UI root used below. The
    // LevelManager object is left without its component, so a test can still write gold, level or
    // owed reward to the settings before start() makes the manager read them.
    void SetUp() override {
        PanelFixture::SetUp();
        initAudio();
        bt::SceneObject* flyUi = scene().createObject("FlyUI");
        flyUi->addComponent<bt::Canvas>()->sortOrder = 1;
        carrier = scene().createObject("CoinFly", flyUi);
        carrier->addComponent<CurrencyFlyAni>();
        scene().createObject("ConstVal")->addComponent<ConstVal>();
        managerObject = scene().createObject("LevelManager");
    }
    // Call once, after the settings are prepared. The one frame lets the manager build its level,
    // so manager->Level can be used afterwards.
    void start() {
        manager = managerObject->addComponent<LevelManager>();
        frames(1);
    }
    // Needs start() first. Raising Success changes the stored progress at once, while the panel
    // opens only after the delay, so tests about the stored state alone raise the signal
    // themselves instead of calling this.
    GoldRanPanel& win() {
        manager->Level->Success.raise();
        frames(kPanelDelayFrames);
        auto* panel = PanelManager::GetPanel<GoldRanPanel>(PanelsRes::GoldRanPanel);
        EXPECT_TRUE(panel && panel->object().activeSelf());
        return *panel;
    }
    std::string levelName() const { return manager->Level ? manager->Level->object().name() : "none"; }
    // A panel the manager cannot find counts as not shown, so this can be asked before its first
    // opening.
    static bool shown(const PanelRes& res) {
        bt::SceneObject* p = PanelManager::Instance->find(res);
        return p && p->activeSelf();
    }
    // Reads the settings as the running game sees them, not the label on the panel. On a full disk
    // this value is ahead of the file.
    static int gold() { return SimpleStorage::loadInt(StorageKey::gold); }
    // Host methods called since `from`.
    std::vector<std::string> callsSince(std::size_t from) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < host->calls().size(); ++i) out.push_back(host->calls()[i].method);
        return out;
    }
    // Coins are children of the carrier. One that is being destroyed may still hang there, so it
    // is left out; adding the negated flag counts 1 for each live child.
    std::size_t coinCount() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < carrier->childCount(); ++i) n += !carrier->child(i)->isBeingDestroyed();
        return n;
    }
    // Flattens each recorded press to one string, such as "GoldRanPanel.Click (ignored)", so that
    // a test can compare the whole sequence, order and refused presses included.
    std::vector<std::string> choices() const {
        std::vector<std::string> out;
        for (const auto& c : resultChoiceRecords())
            out.push_back(c.panel + "." + c.choice + (c.ignored ? " (ignored)" : ""));
        return out;
    }

    // Parent of the flying coins and holder of CurrencyFlyAni; destroying it is how a test takes
    // the coin flight away.
    bt::SceneObject* carrier = nullptr;
    bt::SceneObject* managerObject = nullptr;
    // Null until start() or the test itself adds the component, so levelName() and win() must not
    // be called earlier.
    LevelManager* manager = nullptr;
};

// Follows one unmultiplied payout from press to next level. No time passes between the presses in
// the test's own steps, so the later ones meet a choice already made: they are recorded as
// ignored, start no second flight and ask for no video.
TEST_F(ResultPanels, NoThanksPaysTheBaseRewardThenBuildsTheNextLevel) {
    start();
    const std::size_t before = host->calls().size();
    GoldRanPanel& panel = win();
    EXPECT_EQ(callsSince(before), (std::vector<std::string>{"OnEvent", "ShowBannerAd", "ShowMrecAd"}));
    // The level's music plays on under the jingle (only the finish pauses it).
    EXPECT_EQ(sounding(), (std::vector<std::string>{"audio/BGM", "audio/win"}));
    EXPECT_EQ(panel.goldEvent->multiple, 2); // the swing's first zone event

    click("UI/GoldRanPanel/Box/NoThanks");
    EXPECT_EQ(coinCount(), 20u);
    click("UI/GoldRanPanel/Box/NoThanks");
    click("UI/GoldRanPanel/Box/Video");
    EXPECT_EQ(coinCount(), 20u) << "one flight only";
    EXPECT_EQ(hostCallCount("ShowVideoAD"), 0);

    // Taken after the presses, so the list below holds just the calls made while the coins fly and
    // the next level is built.
    const std::size_t flying = host->calls().size();
    frames(kFlightFrames);
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(levelName(), "Level2");
    // The stored Level counts from 0: 1 stands for Level2, while the badge adds one and shows "2".
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::Level), 1);
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::realLevel), 1);
    EXPECT_FALSE(shown(PanelsRes::GoldRanPanel));
    EXPECT_TRUE(shown(PanelsRes::GamePanel) && shown(PanelsRes::LevelInfoPanel));
    EXPECT_EQ(textAt(*PanelManager::Instance->find(PanelsRes::GamePanel), "LevelBadge/Level"), "2");
    EXPECT_EQ(callsSince(flying), (std::vector<std::string>{"ShowFullInterstitialAd", "HideMrecAd"}));

    EXPECT_EQ(choices(), (std::vector<std::string>{"GoldRanPanel.NoThinks", "GoldRanPanel.NoThinks (ignored)",
                                                   "GoldRanPanel.Click (ignored)"}));
    ASSERT_EQ(payoutRecords().size(), 1u);
    const PayoutRecord& p = payoutRecords()[0];
    EXPECT_EQ(p.amount, 100);
    EXPECT_EQ(p.multiplier, 1);
    EXPECT_EQ(p.paid, 100);
    EXPECT_EQ(p.goldBefore, 0);
    EXPECT_EQ(p.goldAfter, 100);
    // Both ends are counted: 1.8 seconds are 108 frames, so a flight pressed in frame 10 lands in
    // frame 117, a difference of 107.
    EXPECT_EQ(p.landedFrame - p.frame, 107); // 108 frames, the press's own included

    // The same payout must also reach the report, whose sections come as name and value pairs;
    // progress stays empty if none has that name, and the size checks then fail.
    bt::Data progress;
    for (auto& [name, value] : bt::report::collect())
        if (name == "progress") progress = value;
    const bt::Data& payouts = progress["payouts"];
    const bt::Data& chosen = progress["choices"];
    ASSERT_EQ(payouts.size(), 1u);
    EXPECT_EQ(payouts[0].find("goldAfter")->asInt(), 100);
    EXPECT_EQ(payouts[0].find("multiplier")->asInt(), 1);
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[2].find("choice")->asString(), "Click");
    EXPECT_TRUE(chosen[2].find("ignored")->asBool());
    // The accepted press and its payout carry the same frame number, which ties the two records
    // together.
    EXPECT_EQ(chosen[0].find("frame")->asInt(), p.frame);
}

// The ledger's entries since the test began.
std::vector<CurrencyChange> ledgerSince(std::size_t from) {
    // The ledger is shared and not owned by the fixture, so the caller notes its size first and
    // this copies only what came later. The offset must not exceed the present size.
    return {CurrencyLedger::changes().begin() + static_cast<std::ptrdiff_t>(from), CurrencyLedger::changes().end()};
}

// The parameter is true for the video button and false for the one without a multiplier.
class ResultPanelsChoice : public ResultPanels, public ::testing::WithParamInterface<bool> {};

// Separates the two moments of a payout: the balance changes when the choice is decided, the label
// only when the coins land. Closing the game in mid-flight therefore loses nothing, and the coins
// must not add the gold a second time.
TEST_P(ResultPanelsChoice, TheRewardIsStoredWhenChosenAndTheCoinsOnlyShowIt) {
    const bool video = GetParam();
    const std::size_t ledger = CurrencyLedger::changes().size();
    start();
    GoldRanPanel& panel = win();
    // The win owes its base reward until the player chooses.
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::pendingGold), 100);
    const std::string label = textAt(panel.object(), "Currency/Gold/TextGold");
    click(video ? "UI/GoldRanPanel/Box/Video" : "UI/GoldRanPanel/Box/NoThanks");
    if (video) frames(kVideoFrames); // the video is reported watched
    // Read after the press, when the bar has stopped, so it is the multiplier really paid; with a
    // multiple of 3 the balance becomes 300.
    const int m = video ? panel.goldEvent->multiple : 1;
    EXPECT_EQ(gold(), 100 * m) << "stored when decided";
    EXPECT_FALSE(bt::settings().has(StorageKey::pendingGold));
    EXPECT_EQ(textAt(panel.object(), "Currency/Gold/TextGold"), label) << "the label waits for the coins";
    if (video) frames(kRewardDelayFrames);
    // 100 of the flight's 108 frames, so the label must still show its old text.
    frames(kFlightFrames - 10); // the coins are still on their way
    EXPECT_EQ(textAt(panel.object(), "Currency/Gold/TextGold"), label);
    frames(kFlightFrames); // they landed: the label counted up
    EXPECT_EQ(gold(), 100 * m) << "the coins paid nothing more";
    EXPECT_EQ(levelName(), "Level2");
    // The label's text ends in a space, as in "100 ", so the comparison needs it too.
    EXPECT_EQ(textAt(panel.object(), "Currency/Gold/TextGold"), std::to_string(100 * m) + " ");
    ASSERT_EQ(payoutRecords().size(), 1u);
    EXPECT_TRUE(payoutRecords()[0].stored);
    EXPECT_EQ(payoutRecords()[0].paid, 100 * m);
    std::vector<std::string> reasons;
    for (const CurrencyChange& change : ledgerSince(ledger)) reasons.push_back(change.reason);
    EXPECT_EQ(reasons, std::vector<std::string>{"payout"}) << "one ledger entry per payout, none per coin";
}

INSTANTIATE_TEST_SUITE_P(Choices, ResultPanelsChoice, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Video" : "NoThanks"; });

class ResultPanelsBase : public ResultPanels, public ::testing::WithParamInterface<int> {};

TEST_P(ResultPanelsBase, NoThanksSaysWhatItPaysAndAChoiceLeavesOnlyThePaidAmount) {
    const int base = GetParam();
    // Integer division drops the remainder: 250 / 20 gives 12 a coin, and 20 coins pay 240. A base
    // of 100 divides evenly and pays 100.
    const std::string paid = std::to_string(base / 20 * 20); // whole coins of base div 20
    start();
    // Must be set before the win, since the panel offers the amount in its button label as soon as
    // it opens.
    manager->BaseRewardGold = base;
    GoldRanPanel& panel = win();
    EXPECT_EQ(textAt(panel.object(), "Box/NoThanks/Label"), "No thanks: +" + paid);
    frames(30); // the bar sweeps past other zones
    click("UI/GoldRanPanel/Box/NoThanks");
    auto* swing = panel.goldEvent->getComponent<bt::ClipPlayer>();
    EXPECT_FALSE(swing->isPlaying()) << "the bar stops";
    EXPECT_EQ(textAt(panel.object(), "Box/Reward/Gold"), paid) << "the headline shows what is paid";
    EXPECT_FALSE(panel.goldEvent->Mult->object().activeSelf());
    for (std::size_t i = 0; i < panel.goldEvent->anim->childCount(); ++i)
        EXPECT_FALSE(panel.goldEvent->anim->child(i)->activeSelf()) << "zone " << i;
    frames(kFlightFrames);
    EXPECT_EQ(gold(), std::stoi(paid));
    ASSERT_EQ(payoutRecords().size(), 1u);
    // The record keeps both figures, so for a base of 250 it holds 250 asked for and 240 paid.
    EXPECT_EQ(payoutRecords()[0].amount, base) << "what was asked for";
    EXPECT_EQ(payoutRecords()[0].paid, std::stoi(paid));
    // The next showing offers the bar again.
    PanelManager::Open(PanelsRes::GoldRanPanel, {});
    frames(1);
    EXPECT_TRUE(swing->isPlaying());
    EXPECT_TRUE(panel.goldEvent->Mult->object().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Bases, ResultPanelsBase, ::testing::Values(100, 250));

// gold and owed are what the settings hold before the start, goldAfter the balance the start must
// leave.
struct OwedCase {
    const char* name;
    int gold, owed;
    int goldAfter;
    const char* says; // in the log, empty: nothing
};

// GoogleTest finds this by argument type and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const OwedCase& c, std::ostream* out) { *out << c.name; }

class ResultPanelsOwed : public ResultPanels, public ::testing::WithParamInterface<OwedCase> {};

// Recreates the settings of a game closed between the win and the choice: the level numbers have
// already moved on, but the reward is still owed.
TEST_P(ResultPanelsOwed, AWinLeftOnThePanelIsPaidOnceAtTheNextStart) {
    const OwedCase& c = GetParam();
    const std::size_t ledger = CurrencyLedger::changes().size();
    SimpleStorage::save(StorageKey::gold, c.gold);
    SimpleStorage::save(StorageKey::Level, 1);
    SimpleStorage::save(StorageKey::realLevel, 1);
    // With nothing owed the key is not written at all, which is the normal state after a finished
    // choice.
    if (c.owed) SimpleStorage::save(StorageKey::pendingGold, c.owed);
    start();
    EXPECT_EQ(gold(), c.goldAfter);
    EXPECT_FALSE(bt::settings().has(StorageKey::pendingGold));
    EXPECT_EQ(levelName(), "Level2") << "the level won stays won";
    // An empty text skips the check. A paid reward is reported as Info, a negative one as a
    // Warning because it is dropped.
    if (*c.says) {
        EXPECT_TRUE(logged(c.owed > 0 ? Level::Info : Level::Warning, c.says));
    }
    const std::vector<CurrencyChange> changes = ledgerSince(ledger);
    ASSERT_EQ(changes.size(), c.owed > 0 ? 1u : 0u);
    if (c.owed > 0) {
        EXPECT_EQ(changes[0].reason, "pending reward");
        EXPECT_EQ(changes[0].add, c.owed);
        // add is the amount owed and added what fitted: from INT_MAX - 40, an owed 100 adds 40.
        EXPECT_EQ(changes[0].added, c.goldAfter - c.gold);
        EXPECT_TRUE(changes[0].stored);
    }
    // Harmless to repeat because the first payment removed the owed amount from the settings.
    manager->PayPendingReward(); // a second start pays nothing more
    EXPECT_EQ(gold(), c.goldAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Owed, ResultPanelsOwed,
    ::testing::Values(OwedCase{"Base", 50, 100, 150, "paid the reward of a level won before the game closed: 100 gold"},
                      OwedCase{"Nothing", 50, 0, 50, ""},
                      OwedCase{"NearTheTop", INT_MAX - 40, 100, INT_MAX, "40 gold of 100 (the balance is at its largest)"},
                      OwedCase{"BelowZero", 50, -5, 50, "is -5, below zero: removed"}),
    [](const auto& info) { return std::string(info.param.name); });

// The disk runs full on the win: the run goes on as if it were saved, the player is told once,
// and once there is room the next write stores the whole state.
class ResultPanelsOnAFullDisk : public ResultPanels {
protected:
    void SetUp() override {
        ResultPanels::SetUp();
        notice = ui->addComponent<SavingNotice>();
    }
    // The band's text, empty when none shows.
    std::string noticeText() const { return notice->shown() ? textAt(*notice->shown(), "Band/Text") : ""; }

    bt::test::FailingDisk disk; // made before the store opens, so it goes through it
    SavingNotice* notice = nullptr;
};

TEST_F(ResultPanelsOnAFullDisk, TheRunKeepsItsProgressAndSaysOnceThatItIsNotSaved) {
    const std::size_t ledger = CurrencyLedger::changes().size();
    start();
    frames(2);
    EXPECT_EQ(noticeText(), "");
    // Switched only after the start has written its settings, so the win is what meets the full
    // disk first.
    disk.setFull(true);
    GoldRanPanel& panel = win();
    EXPECT_EQ(noticeText(), "Progress is not being saved: database or disk is full");
    click("UI/GoldRanPanel/Box/NoThanks");
    frames(kFlightFrames);
    EXPECT_EQ(levelName(), "Level2") << "the won level is not built again";
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(textAt(panel.object(), "Currency/Gold/TextGold"), "100 ");
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::realLevel), 1);
    const std::vector<CurrencyChange> changes = ledgerSince(ledger);
    ASSERT_EQ(changes.size(), 1u);
    // taken means the running game counts the gold, stored that it reached the disk; here the two
    // differ.
    EXPECT_TRUE(changes[0].taken);
    EXPECT_FALSE(changes[0].stored) << "the ledger says it is not on the disk";
    ASSERT_EQ(payoutRecords().size(), 1u);
    EXPECT_FALSE(payoutRecords()[0].stored);
    int errors = 0;
    for (const auto& entry : bt::log::captured())
        errors += entry.level == Level::Error && entry.message.find("progress is not being saved") != std::string::npos;
    EXPECT_EQ(errors, 1) << "said once, not at every write";
    frames(SavingNotice::kShownFrames);
    EXPECT_EQ(noticeText(), "") << "the band goes after a few seconds";

    disk.setFull(false);
    // This win is on Level2, so it raises the won count to 2 and owes a new 100, while the first
    // 100 is already in the balance.
    manager->Level->Success.raise(); // the next write stores everything
    frames(1);
    EXPECT_EQ(noticeText(), "Progress is saved again");
    // A second store opened on the same file shows what was really written; the game's own store
    // would answer from its running state.
    bt::SettingsStore fromDisk(bt::settings().file());
    EXPECT_EQ(fromDisk.getInt(StorageKey::gold), 100);
    EXPECT_EQ(fromDisk.getInt(StorageKey::realLevel), 2);
    EXPECT_EQ(fromDisk.getInt(StorageKey::pendingGold), 100);
}

// The number shown is the count plus one, held at the largest int: 0 shows "1", INT_MAX - 1 shows
// 2147483647, and INT_MAX shows the same.
struct WonCountCase {
    const char* name;
    int stored;
    int storedAfter;  // a count below zero is damage: counted from 0
    const char* shown; // the game panel's level number
};

void PrintTo(const WonCountCase& c, std::ostream* out) { *out << c.name; }

class ResultPanelsWonCount : public ResultPanels, public ::testing::WithParamInterface<WonCountCase> {};

TEST_P(ResultPanelsWonCount, TheLevelNumbersNeverWrap) {
    const WonCountCase& c = GetParam();
    SimpleStorage::save(StorageKey::realLevel, c.stored);
    start();
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::realLevel), c.storedAfter);
    EXPECT_EQ(textAt(*PanelManager::Instance->find(PanelsRes::GamePanel), "LevelBadge/Level"), c.shown);
    auto* strip = PanelManager::GetPanel<LevelInfoPanel>(PanelsRes::LevelInfoPanel);
    ASSERT_FALSE(strip->items().empty());
    // A number that wrapped would turn up negative. Parsing as long long also accepts one past the
    // int range without throwing.
    for (const auto& item : strip->items()) EXPECT_GT(std::stoll(item->Level->text), 0) << item->Level->text;
    win();
    // The count stops at INT_MAX, and the condition keeps the test's own addition from
    // overflowing.
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::realLevel), c.storedAfter == INT_MAX ? INT_MAX : c.storedAfter + 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, ResultPanelsWonCount,
                         ::testing::Values(WonCountCase{"Largest", INT_MAX, INT_MAX, "2147483647"},
                                           WonCountCase{"NearTheLargest", INT_MAX - 1, INT_MAX - 1, "2147483647"},
                                           WonCountCase{"BelowZero", -5, 0, "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultPanels, AWinBeforeAnEarlierRewardWasChosenPaysThatOneToo) {
    start();
    // Written after start(), because the start itself would pay it and leave nothing for the win
    // to settle.
    SimpleStorage::save(StorageKey::pendingGold, 100); // owed by a win whose panel never chose
    // No frames follow: the older 100 must be paid and the new 100 noted while the signal is
    // raised, before any panel opens.
    manager->Level->Success.raise();
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::pendingGold), 100) << "the new win owes its own";
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::realLevel), 1);
}

// Only 40 of the 100 fits below INT_MAX. The balance stops there instead of wrapping, and the next
// level is still built.
TEST_F(ResultPanels, APayoutNearTheLargestBalanceAddsWhatFitsAndSaysSo) {
    SimpleStorage::save(StorageKey::gold, INT_MAX - 40);
    start();
    win();
    click("UI/GoldRanPanel/Box/NoThanks");
    frames(kFlightFrames);
    EXPECT_EQ(gold(), INT_MAX);
    ASSERT_EQ(payoutRecords().size(), 1u);
    EXPECT_EQ(payoutRecords()[0].amount, 100);
    EXPECT_EQ(payoutRecords()[0].paid, 40);
    EXPECT_EQ(payoutRecords()[0].goldAfter, INT_MAX);
    EXPECT_EQ(levelName(), "Level2");
}

TEST_F(ResultPanels, AWatchedVideoPaysTheMultiplierShownAtThePressTwoSecondsLater) {
    start();
    GoldRanPanel& panel = win();
    frames(40); // the pointer moves on along the zones
    click("UI/GoldRanPanel/Box/Video");
    // Read after the press has stopped the bar, so the value cannot move on before the payout is
    // compared with it.
    const int m = panel.goldEvent->multiple;
    EXPECT_GE(m, 2);
    EXPECT_LE(m, 5);
    EXPECT_FALSE(panel.goldEvent->getComponent<bt::ClipPlayer>()->isPlaying());
    EXPECT_EQ(hostCallCount("ShowVideoAD"), 1);
    frames(kRewardDelayFrames - 3); // the answer comes in the next frame, the reward 120 frames later
    EXPECT_EQ(coinCount(), 0u) << "the reward waits 2 seconds after the video";
    click("UI/GoldRanPanel/Box/NoThanks"); // ignored: the choice is made
    frames(2);
    EXPECT_EQ(coinCount(), 20u);
    EXPECT_EQ(panel.goldEvent->multiple, m) << "the stopped bar keeps its zone";
    // Counted before the coins land, since an unwatched payout shows its interstitial during that
    // stretch.
    const int interstitials = hostCallCount("ShowFullInterstitialAd");
    frames(kFlightFrames);
    EXPECT_EQ(gold(), 100 * m);
    EXPECT_EQ(levelName(), "Level2");
    EXPECT_EQ(hostCallCount("ShowFullInterstitialAd"), interstitials) << "no interstitial after a watched video";
    ASSERT_EQ(payoutRecords().size(), 1u);
    EXPECT_EQ(payoutRecords()[0].multiplier, m);
    EXPECT_EQ(payoutRecords()[0].amount, 100 * m);
    EXPECT_EQ(choices(), (std::vector<std::string>{"GoldRanPanel.Click", "GoldRanPanel.videoSucceeded",
                                                   "GoldRanPanel.NoThinks (ignored)"}));
}

TEST_F(ResultPanels, AFailedVideoPaysNothingAndTheBarSweepsAgainForASecondTry) {
    start();
    GoldRanPanel& panel = win();
    // Set before the press, because the scripted host answers with the outcome set for it.
    host->setVideoOutcome(bt::VideoOutcome::Fail);
    frames(20);
    click("UI/GoldRanPanel/Box/Video");
    // As long as a successful video would need to pay, 2 + 121 + 110 = 233 frames, so a wrong
    // payout would have shown by now.
    frames(kVideoFrames + kRewardDelayFrames + kFlightFrames);
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(coinCount(), 0u);
    EXPECT_TRUE(shown(PanelsRes::GoldRanPanel)) << "the panel waits for a choice";
    EXPECT_TRUE(panel.goldEvent->getComponent<bt::ClipPlayer>()->isPlaying());

    host->setVideoOutcome(bt::VideoOutcome::Success);
    frames(37);
    click("UI/GoldRanPanel/Box/Video");
    const int m = panel.goldEvent->multiple;
    frames(kVideoFrames + kRewardDelayFrames + kFlightFrames);
    EXPECT_EQ(gold(), 100 * m);
    EXPECT_EQ(levelName(), "Level2");
    // The second Click is not marked ignored: a failed video gives the choice back.
    EXPECT_EQ(choices(), (std::vector<std::string>{"GoldRanPanel.Click", "GoldRanPanel.videoFailed",
                                                   "GoldRanPanel.Click", "GoldRanPanel.videoSucceeded"}));
}

TEST_F(ResultPanels, ALaterShowingKeepsTheLastMultiplierUntilTheBarMoves) {
    start();
    GoldRanPanel& panel = win();
    click("UI/GoldRanPanel/Box/NoThanks");
    frames(kFlightFrames);
    panel.goldEvent->multiple = 4; // where the bar stood
    PanelManager::Open(PanelsRes::GoldRanPanel, {});
    EXPECT_EQ(panel.goldEvent->multiple, 4);
    frames(1);
    EXPECT_EQ(panel.goldEvent->multiple, 2) << "the swing starts over at its first zone";
    click("UI/GoldRanPanel/Box/NoThanks"); // the refresh lets the player choose again
    frames(kFlightFrames);
    // 100 from the win and 100 from this second showing, both without a multiplier.
    EXPECT_EQ(gold(), 200);
}

TEST_F(ResultPanels, WithSoundEffectsOffTheJingleIsSilentAndTheMusicIsNotRestarted) {
    start();
    AudioManager::OnEffect(false);
    // Stopped by hand so that any restart of the music by the panel would be noticed.
    AudioManager::bgmSource->stop();
    win();
    frames(240);
    EXPECT_TRUE(sounding().empty());
    EXPECT_FALSE(AudioManager::bgmSource->isPlaying());

    AudioManager::OnEffect(true);
    PanelManager::Open(PanelsRes::GoldRanPanel, {});
    frames(240);
    EXPECT_TRUE(AudioManager::bgmSource->isPlaying()) << "after the jingle, the music";
}

TEST_F(ResultPanels, AMissingNextLevelStillPaysTheGoldWon) {
    // The last level on disk is played with a MaxLevel beyond it, so the next one is missing.
    int last = 1;
    // Walks up from Level1 while the next file exists, so the test keeps working when levels are
    // added, provided their numbers have no gap.
    while (std::filesystem::exists(std::filesystem::path(BLUETIDE_ASSETS_DIR) / "levels" /
                                   ("Level" + std::to_string(last + 1) + ".json")))
        ++last;
    const std::string missing = "levels/Level" + std::to_string(last + 1);
    // Counting from 0, last - 1 selects the last level that has a file.
    SimpleStorage::save(StorageKey::Level, last - 1);
    // Done here instead of through start() because MaxLevel must be raised before the first frame
    // runs. Being last + 2, it keeps the missing level within the range, so the manager tries to
    // load it.
    managerObject->addComponent<LevelManager>()->MaxLevel = last + 2;
    manager = LevelManager::Instance.get();
    frames(1);
    manager = LevelManager::Instance.get();
    ASSERT_EQ(levelName(), "Level" + std::to_string(last));
    win();
    click("UI/GoldRanPanel/Box/NoThanks");
    frames(kFlightFrames);
    EXPECT_EQ(gold(), 100);
    EXPECT_TRUE(logged(Level::Error, "加载预制体路径不存在：" + missing));
    ASSERT_EQ(payoutRecords().size(), 1u);
    EXPECT_EQ(payoutRecords()[0].goldAfter, 100);
}

TEST_F(ResultPanels, WithoutTheCoinFlightTheGoldIsPaidAtOnce) {
    start();
    // After the start and before the win, so the panel finds no CurrencyFlyAni when it pays.
    scene().destroy(carrier);
    GoldRanPanel& panel = win();
    (void)panel;
    click("UI/GoldRanPanel/Box/NoThanks");
    // No frames are pumped after the press: without coins to wait for, the balance and the next
    // level must both be there immediately.
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(levelName(), "Level2");
    EXPECT_TRUE(logged(Level::Error, "GoldRanPanel: there is no CurrencyFlyAni in the scene; the gold paid shows at once"));
}

TEST_F(ResultPanels, RetryAfterALossBuildsTheSameLevelAgain) {
    start();
    // Kept only to compare addresses later; the retry replaces the level, so it must not be used
    // as an object after that.
    bt::SceneObject* first = &manager->Level->object();
    manager->Level->Fail.raise();
    // Taken after Fail is raised, so the list holds what the panel's opening calls and not what
    // the signal itself may call.
    const std::size_t before = host->calls().size();
    frames(kPanelDelayFrames);
    EXPECT_TRUE(shown(PanelsRes::FailPanel));
    EXPECT_EQ(callsSince(before), (std::vector<std::string>{"ShowMrecAd", "ShowBannerAd"}));
    EXPECT_EQ(sounding(), (std::vector<std::string>{"audio/BGM", "audio/lose"}));

    const std::size_t pressed = host->calls().size();
    click("UI/FailPanel/Box/Retry");
    EXPECT_EQ(callsSince(pressed), (std::vector<std::string>{"ShowFullInterstitialAd", "HideMrecAd"}));
    // The rebuilt level starts its music again.
    EXPECT_EQ(sounding(), (std::vector<std::string>{"audio/lose", "audio/icon", "audio/BGM"}));
    EXPECT_EQ(levelName(), "Level1");
    EXPECT_NE(&manager->Level->object(), first);
    EXPECT_FALSE(shown(PanelsRes::FailPanel));
    EXPECT_TRUE(shown(PanelsRes::GamePanel));
    // A loss moves neither number, so the retry builds the level from the same index 0.
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::Level), 0);
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::realLevel), 0);
    EXPECT_EQ(choices(), std::vector<std::string>{"FailPanel.ResetLevel"});

    // A second loss shows the same panel again through its refresh.
    manager->Level->Fail.raise();
    frames(kPanelDelayFrames);
    EXPECT_TRUE(shown(PanelsRes::FailPanel));
    // One for each showing, so a reopened panel asks for its ad again.
    EXPECT_EQ(hostCallCount("ShowMrecAd"), 2);
}

} // namespace
