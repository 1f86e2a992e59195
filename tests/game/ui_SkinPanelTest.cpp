#include <gtest/gtest.h>

#include "engine/platform/HostScripted.h"
#include "game/foundation/SimpleStorage.h"
#include "game/ui/PanelsRes.h"
#include "game/ui/SkinPanel.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using game::test::PanelFixture;
using storage::SimpleStorage;
using bt::log::Level;

const PanelRes skinWithoutNumber{"panels/SkinNoReward"};

class SkinPanelTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        initAudio();
    }
    SkinPanel* open(const PanelRes& res = PanelsRes::SkinPanel) {
        auto* panel = static_cast<SkinPanel*>(PanelManager::Open(res, {}));
        frames(1);
        return panel;
    }
    int gold() const { return SimpleStorage::loadInt("gold"); }
};

TEST_F(SkinPanelTest, AWatchedVideoPaysTheShownRewardOnce) {
    SkinPanel* panel = open();
    ASSERT_EQ(panel->VideoReward->text, "200");
    click("UI/Skin/VideoBtn");
    EXPECT_EQ(sounding(), std::vector<std::string>{"audio/icon"});
    EXPECT_EQ(hostCallCount("ShowVideoAD"), 1);
    frames(3);
    EXPECT_EQ(gold(), 200);
    EXPECT_TRUE(logged(Level::Info, "视频播放完成，发放奖励"));
    frames(60);
    EXPECT_EQ(gold(), 200);
    // No limit: a second video pays again, and the balance label follows.
    click("UI/Skin/VideoBtn");
    frames(3);
    EXPECT_EQ(gold(), 400);
    EXPECT_EQ(textAt(panel->object(), "Currency/Gold/TextGold"), "400 ");
}

TEST_F(SkinPanelTest, AFailedVideoPaysNothing) {
    host->setVideoOutcome(bt::VideoOutcome::Fail);
    open();
    click("UI/Skin/VideoBtn");
    frames(3);
    EXPECT_EQ(gold(), 0);
    EXPECT_TRUE(logged(Level::Info, "视频播放失败，不发放奖励"));
}

TEST_F(SkinPanelTest, ARewardThatIsNoNumberPaysNothingAndSaysWhy) {
    open(skinWithoutNumber);
    click("UI/SkinNoReward/VideoBtn");
    frames(3);
    EXPECT_EQ(gold(), 0);
    EXPECT_TRUE(logged(Level::Error, "\"200 gold\""));
}

TEST_F(SkinPanelTest, BannerOnlyAtTheFirstOpeningAndCloseHides) {
    SkinPanel* panel = open();
    click("UI/Skin/Close");
    EXPECT_FALSE(panel->object().activeSelf());
    open();
    EXPECT_TRUE(panel->object().activeSelf());
    EXPECT_EQ(hostCallCount("ShowBannerAd"), 1);
}

TEST_F(SkinPanelTest, ShowBtnAndHideBtnShowExactlyOneGroup) {
    SkinPanel* panel = open();
    auto groups = [&] {
        const bool buy = panel->BuyBtn->activeSelf(), video = panel->VideoBtn->activeSelf();
        const bool use = panel->useBtn->activeSelf();
        if (buy && video && !use) return "buy and video";
        if (!buy && !video && use) return "use";
        return "mixed";
    };
    EXPECT_STREQ(groups(), "buy and video"); // as the template starts
    const std::pair<const char*, const char*> steps[] = {
        {"UI/Skin/Content/Default", "use"}, // an owned skin's cell
        {"UI/Skin/Content/Default", "use"},
        {"UI/Skin/Content/Red", "buy and video"}, // a locked skin's cell
        {"UI/Skin/Content/Default", "use"},
    };
    for (const auto& [cell, expected] : steps) {
        click(cell);
        EXPECT_STREQ(groups(), expected) << cell;
    }
}

TEST_F(SkinPanelTest, BuyHandlerUnlocksACellWithoutTouchingMissingMarkers) {
    SkinPanel* panel = open();
    auto* cell = panel->object().find("Content/Red")->getComponent<SkinItem>();
    ASSERT_NE(cell, nullptr);
    ASSERT_FALSE(cell->VideoIcon); // this cell has no video marker
    cell->BuyHandler();
    EXPECT_FALSE(cell->price->object().activeSelf());
    EXPECT_FALSE(cell->Lock->activeSelf());
    EXPECT_TRUE(cell->icon->object().activeSelf());
    EXPECT_TRUE(cell->lv->object().activeSelf());

    bt::SceneObject* marker = scene().createObject("VideoIcon", &cell->object());
    cell->VideoIcon = marker;
    cell->BuyHandler();
    EXPECT_FALSE(marker->activeSelf());
}

TEST_F(SkinPanelTest, EmptyHandlersChangeNothingAndAFailedUnlockHidesTheUseButton) {
    SkinPanel* panel = open();
    click("UI/Skin/BuyBtn");
    EXPECT_EQ(gold(), 0);
    EXPECT_TRUE(panel->object().activeSelf());

    bt::SceneObject* useBtn = panel->useBtn.get();
    useBtn->setActive(true);
    SkinPanel::VideoCar unlock(panel->object().find("Content/Red")->getComponent<SkinItem>(), useBtn);
    unlock.SucceedCb();
    EXPECT_TRUE(useBtn->activeSelf());
    unlock.FailCb(3);
    EXPECT_FALSE(useBtn->activeSelf());
}

} // namespace
