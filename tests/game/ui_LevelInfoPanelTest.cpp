/*
 * Opens the level strip panel under different saved realLevel values and flattens its cells into
 * one short string to compare. The saved value counts the levels already won, so the current level
 * is one above it. A test saves realLevel first, because the numbering happens on opening, and
 * then reads the cells with strip(). Further templates cover a block of three, a strip without
 * cells and a cell template that does not exist.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "game/ui/LevelInfoPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PanelsRes.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using game::test::PanelFixture;
using storage::SimpleStorage;

const PanelRes emptyStrip{"panels/LevelInfoEmpty"};
const PanelRes stripOfThree{"panels/LevelInfoThree"};
const PanelRes brokenStrip{"panels/LevelInfoBroken"};

class LevelInfoPanelTest : public PanelFixture {
protected:
    // The cast is unchecked, so `res` must name a template whose panel behaviour is a
    // LevelInfoPanel.
    LevelInfoPanel* open(const PanelRes& res = PanelsRes::LevelInfoPanel) {
        return static_cast<LevelInfoPanel*>(PanelManager::Open(res, {}));
    }
    // Each cell as its number, with a star on the current one and a plus on those won: "1+ 2* 3 4 5".
    static std::string strip(const LevelInfoPanel& panel) {
        std::string out;
        for (const auto& item : panel.items()) {
            const bool cur = item->CurSp->activeSelf();
            EXPECT_NE(cur, item->NoneSp->activeSelf()) << "exactly one marker per cell";
            // A cell without a DoneSp counts as not won.
            const bool done = item->DoneSp && item->DoneSp->activeSelf();
            EXPECT_FALSE(done && cur) << "the current level is not won yet";
            out += (out.empty() ? "" : " ") + item->Level->text + (cur ? "*" : "") + (done ? "+" : "");
        }
        return out;
    }
};

TEST_F(LevelInfoPanelTest, CellsShowTheBlockOfTheNextLevel) {
    const std::pair<int, const char*> cases[] = {
        {0, "1* 2 3 4 5"}, {1, "1+ 2* 3 4 5"}, {4, "1+ 2+ 3+ 4+ 5*"}, {5, "6* 7 8 9 10"}, {7, "6+ 7+ 8* 9 10"}, {12, "11+ 12+ 13* 14 15"}, {3, "1+ 2+ 3+ 4* 5"},
    };
    LevelInfoPanel* panel = open();
    for (const auto& [realLevel, expected] : cases) {
        SimpleStorage::save(StorageKey::realLevel, realLevel);
        // Reopening renumbers the same cells, so `panel` stays valid through the loop. With five
        // cells and realLevel 7 the block starts at 7 / 5 * 5 + 1 = 6 and the star falls on 8. The
        // last case drops from 12 back to 3, so markers of a later block must be cleared as well.
        open();
        EXPECT_EQ(strip(*panel), expected) << "realLevel " << realLevel;
    }
}

TEST_F(LevelInfoPanelTest, CellsAreMadeOnceUnderTheLayoutAndLaidOutInARow) {
    LevelInfoPanel* panel = open();
    ASSERT_EQ(panel->items().size(), 5u);
    EXPECT_EQ(strip(*panel), "1* 2 3 4 5");
    bt::SceneObject* layout = panel->Layout.get();
    ASSERT_EQ(layout->childCount(), 5u);
    PanelManager::Close(PanelsRes::LevelInfoPanel);
    open();
    EXPECT_EQ(layout->childCount(), 5u);
    frames(1);
    float lastX = -1e9f;
    for (const auto& item : panel->items()) {
        EXPECT_EQ(&item->object().parent()[0], layout);
        EXPECT_EQ(item->object().transform().localScale(), bt::Vec3(1, 1, 1));
        const float x = item->object().transform().position().x;
        EXPECT_GT(x, lastX);
        lastX = x;
    }
}

TEST_F(LevelInfoPanelTest, OtherBlockSizesAndNoCellsAtAll) {
    SimpleStorage::save(StorageKey::realLevel, 4);
    // With three cells the block starts at 4 / 3 * 3 + 1 = 4, and level 5 is current.
    EXPECT_EQ(strip(*open(stripOfThree)), "4+ 5* 6");
    LevelInfoPanel* empty = open(emptyStrip);
    EXPECT_TRUE(empty->items().empty());
    open(emptyStrip); // numbering nothing is fine
    EXPECT_EQ(empty->Layout->childCount(), 0u);
}

TEST_F(LevelInfoPanelTest, ClosingKeepsTheCellsAsTheyAre) {
    LevelInfoPanel* panel = open();
    PanelManager::Close(PanelsRes::LevelInfoPanel);
    EXPECT_FALSE(panel->object().activeSelf());
    // strip() reads the markers' own flags, which hiding the panel above them does not change.
    EXPECT_EQ(strip(*panel), "1* 2 3 4 5");
}

TEST_F(LevelInfoPanelTest, AMissingCellTemplateFailsTheOpeningAndLeavesNothingBehind) {
    const std::size_t before = scene().rootCount();
    // The second attempt must fail exactly like the first, which it would not if a half-made panel
    // had stayed registered.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            open(brokenStrip);
            FAIL() << "opened without its cells";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "加载预制体路径不存在：panels/NoSuchCell");
        }
        EXPECT_EQ(PanelManager::Instance->find(brokenStrip), nullptr);
        frames(1);
        EXPECT_EQ(scene().rootCount(), before);
    }
}

} // namespace
