// The skin the player buys dresses the blue fighters of the next level built, not the level that
// runs (nor the fighters its gates still add); chosen before the start tap, it dresses the crowd
// waiting on screen at once.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/MeshRenderer.h"
#include "game/economy/SkinStore.h"
#include "game/fighters/ManView.h"
#include "engine/camera/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/platform/HostDesktop.h"
#include "engine/ui/RectTransform.h"
#include "game/devices/AndroidHandle.h"
#include "game/ui/SkinPanel.h"
#include "game/ui/SkinPreview.h"
#include "tests/game/levels_RunFixture.h"

namespace {

const PanelRes testSkins{"panels/SkinTest"}; // TestLime costs gold#30
const bt::Color kTemplateBlue(0x2F / 255.0f, 0x7B / 255.0f, 0xFF / 255.0f);
const bt::Color kLime(0, 1, 0);

class SkinDress : public game::test::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // The run's fighter with a rig to dress.
        bt::resources().addOverlay(std::filesystem::path(BLUETIDE_TEST_FIXTURES_DIR) / "game" / "skins");
    }
    static bt::Color body(const ManView& man) {
        return man.object().find("Rig/Body")->getComponent<bt::MeshRenderer>()->color();
    }
    static bool hatted(const ManView& man) { return man.object().find("Rig/Skin/Hat") != nullptr; }
    // Every blue fighter has `color` and a hat exactly when `hat`.
    void expectBlueFighters(const bt::Color& color, bool hat, const char* when) {
        ASSERT_FALSE(blue().mans.empty()) << when;
        for (const auto& man : blue().mans) {
            EXPECT_EQ(body(*man), color) << when << ": " << man->object().name();
            EXPECT_EQ(hatted(*man), hat) << when << ": " << man->object().name();
        }
    }
    void waitForTheBlueCrowd() { ASSERT_TRUE(runUntil([&] { return blue().mans.size() == 6; }, 70)); }
};

TEST_F(SkinDress, ABoughtSkinIsWornFromTheNextLevelOn) {
    storage::SimpleStorage::save("gold", 100);
    build(1);
    waitForTheBlueCrowd();
    expectBlueFighters(kTemplateBlue, false, "before buying");
    level().IsStart = true; // the level runs

    auto* panel = static_cast<SkinPanel*>(PanelManager::Open(testSkins, {}));
    frames(1);
    panel->Select(panel->object().find("Content/TestLime")->getComponent<SkinItem>());
    panel->Buy();
    EXPECT_EQ(storage::SimpleStorage::loadInt("gold"), 70);
    EXPECT_EQ(storage::SimpleStorage::loadString(StorageKey::ball()), "TestLime");
    panel->Close();

    // The standing level keeps its look, for the fighters a gate adds now as well.
    blueController().AddMan(3);
    EXPECT_EQ(blue().mans.size(), 9u);
    expectBlueFighters(kTemplateBlue, false, "the level that stood");

    manager->Create(); // the next level (a retry is a new build too)
    waitForTheBlueCrowd();
    expectBlueFighters(kLime, true, "the next level");
    blueController().AddMan(2);
    expectBlueFighters(kLime, true, "added in the next level");
    // Only the player's fighters.
    ASSERT_TRUE(runUntil([&] { return !level().RedCrowds().front()->mans.empty(); }, 70));
    for (const auto& red : level().RedCrowds().front()->mans) EXPECT_EQ(red->object().find("Rig/Skin"), nullptr);
    // TestGem's look is broken on purpose (for the look's own tests); the shop's cells show it.
    for (const auto& e : bt::log::captured())
        if (e.level >= bt::log::Level::Warning && e.message.find("prefab/skins/TestGem") == std::string::npos)
            ADD_FAILURE() << e.message;
}

TEST_F(SkinDress, ASkinChosenBeforeTheStartTapIsWornAtOnceAndCanBeTakenOffAgain) {
    storage::SimpleStorage::save("gold", 100);
    build(1);
    waitForTheBlueCrowd();
    auto* panel = static_cast<SkinPanel*>(PanelManager::Open(testSkins, {}));
    frames(1);
    panel->Select(panel->object().find("Content/TestLime")->getComponent<SkinItem>());
    panel->Buy();
    frames(1);
    expectBlueFighters(kLime, true, "bought before the start tap");
    blueController().AddMan(2);
    expectBlueFighters(kLime, true, "added after");

    // Back to the fighters' own look, at once too.
    panel->Select(panel->object().find("Content/Default")->getComponent<SkinItem>());
    panel->UseBall();
    frames(1);
    expectBlueFighters(kTemplateBlue, false, "the default skin again");
    EXPECT_EQ(SkinStore::Worn(), SkinStore::Default);
}

// The shop shows the real fighter in every skin: a fighter of the crowd's own template on a
// stage of its own, drawn by an overlay camera into the preview and into each cell.
TEST_F(SkinDress, TheShopShowsTheRealFighterWearingEachSkin) {
    build(1);
    bt::installHost(std::make_unique<bt::DesktopHost>());
    auto* panel = static_cast<SkinPanel*>(PanelManager::Open(PanelsRes::SkinPanel, {}));
    frames(2);
    auto* preview = panel->showImage->object().getComponent<SkinPreview>();
    ASSERT_TRUE(preview && preview->fighter());
    bt::SceneObject& fighter = *preview->fighter();
    EXPECT_GT(fighter.transform().position().x, 1000) << "far from every track";
    EXPECT_EQ(fighter.getComponentInChildren<bt::Collider>(true), nullptr) << "no trigger: it fights nobody";
    EXPECT_NE(fighter.find("Rig/Body"), nullptr) << "the crowd's own figure";

    const auto overlays = bt::Camera::overlayCameras();
    EXPECT_EQ(overlays.size(), 1u + panel->Items().size()) << "the preview and every cell";
    const bt::Rect r = bt::rectTransformOf(panel->showImage->object()).screenRect();
    EXPECT_EQ(preview->camera()->overlayRect, bt::Vec4(r.min.x, r.min.y, r.size.x, r.size.y));
    for (const auto& item : panel->Items()) {
        auto* cellPreview = item->icon->object().getComponent<SkinPreview>();
        ASSERT_TRUE(cellPreview) << item->goods.key;
        EXPECT_EQ(cellPreview->shown(), item->goods.key);
    }

    // A skin with a hat, on the preview, turning.
    SkinItem* hatted = nullptr;
    for (const auto& item : panel->Items())
        if (item->skin.hat.a > 0) hatted = item.get();
    ASSERT_TRUE(hatted);
    panel->Select(hatted);
    frames(1);
    EXPECT_EQ(preview->shown(), hatted->goods.key);
    EXPECT_NE(fighter.find("Rig/Skin"), nullptr);
    const bt::Quat before = fighter.transform().rotation();
    frames(30);
    EXPECT_NE(fighter.transform().rotation(), before);

    // A rewarded video covers the screen: the stages keep out of its way; closed, they come back.
    AndroidHandle::ShowVideoAD(panel);
    frames(2);
    EXPECT_TRUE(bt::Camera::overlayCameras().empty());
    panel->Close();
    frames(2);
    EXPECT_TRUE(bt::Camera::overlayCameras().empty()) << "a hidden panel shows nothing";
}

} // namespace
