// Dressing a blue fighter in a skin's look: the test looks of tests/fixtures/prefab/skins on the
// game's own fighter, and every skin of the game's catalogue.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/economy/SkinLook.h"
#include "game/economy/SkinStore.h"
#include "game/ui/PanelsRes.h"
#include "game/ui/SkinPanel.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using game::test::PanelFixture;
using bt::log::Level;

class SkinLookTest : public PanelFixture {
protected:
    bt::SceneObject* fighter() { return bt::instantiate("prefab/BlueMan"); }
    static bt::Color colorAt(bt::SceneObject& root, const std::string& path) {
        bt::SceneObject* o = root.find(path);
        auto* r = o ? o->getComponent<bt::MeshRenderer>() : nullptr;
        return r ? r->color() : bt::Color::clear();
    }
    // A warning or error about a skin (a bare fighter without a navigation mesh warns of that).
    static bool warnedOrWorse() {
        for (const auto& e : bt::log::captured())
            if (e.level >= Level::Warning && e.message.find("skin") != std::string::npos) return true;
        return false;
    }
};

TEST_F(SkinLookTest, ALookPaintsTheBodyAndHangsItsHatOnTheRig) {
    bt::SceneObject* man = fighter();
    const bt::Color head = colorAt(*man, "Rig/Head");
    SkinLook* look = SkinLook::Wear(*man, "TestLime");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(colorAt(*man, "Rig/Body"), bt::Color(0, 1, 0));
    EXPECT_EQ(colorAt(*man, "Rig/Head"), head); // not in the look: as the template has it
    EXPECT_EQ(look->object().parent(), man->find("Rig"));
    EXPECT_EQ(colorAt(*man, "Rig/Skin/Hat"), bt::Color(1, 1, 0));
    EXPECT_FALSE(warnedOrWorse());
}

TEST_F(SkinLookTest, TheDefaultSkinAndFaultyLooksLeaveTheFighterAsItWas) {
    struct Case {
        const char* key;
        Level level; // of the one line that says why
        const char* says;
    };
    const Case cases[] = {
        {"Default", Level::Info, ""},
        {"", Level::Info, ""},
        {"NoSuchSkin", Level::Warning, "no look template \"prefab/skins/NoSuchSkin\""},
        {"TestBare", Level::Error, "prefab/skins/TestBare: the root has no SkinLook"},
    };
    for (const Case& c : cases) {
        bt::log::clearCaptured();
        bt::SceneObject* man = fighter();
        const bt::Color body = colorAt(*man, "Rig/Body");
        const std::size_t children = man->childCount();
        EXPECT_EQ(SkinLook::Wear(*man, c.key), nullptr) << c.key;
        frames(1); // a refused look object is gone at the end of the frame
        EXPECT_EQ(colorAt(*man, "Rig/Body"), body) << c.key;
        EXPECT_EQ(man->childCount(), children) << c.key;
        if (c.level == Level::Info) EXPECT_FALSE(warnedOrWorse()) << c.key;
        else EXPECT_TRUE(logged(c.level, c.says)) << c.key;
    }
}

TEST_F(SkinLookTest, AMissingPartOrBoneIsReportedOnceAndTheRestIsWorn) {
    for (int i = 0; i < 3; ++i) {
        bt::SceneObject* man = fighter();
        SkinLook* look = SkinLook::Wear(*man, "TestGem");
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(colorAt(*man, "Rig/Body"), bt::Color(0, 1, 1));
        EXPECT_EQ(look->object().parent(), man); // no Rig/Tail: on the root
    }
    int wing = 0, tail = 0;
    for (const auto& e : bt::log::captured()) {
        wing += e.message.find("no MeshRenderer at \"Rig/Wing\"") != std::string::npos;
        tail += e.message.find("attachTo \"Rig/Tail\"") != std::string::npos;
    }
    EXPECT_EQ(wing, 1);
    EXPECT_EQ(tail, 1);
}

// The game's own catalogue: every skin but the default has a look that fits the game's fighter.
TEST_F(SkinLookTest, EverySkinOfTheGameFitsTheBlueFighter) {
    auto* panel = static_cast<SkinPanel*>(PanelManager::Open(PanelsRes::SkinPanel, {}));
    ASSERT_GE(panel->skins.size(), 6u);
    EXPECT_EQ(panel->Items().size(), panel->skins.size()); // no row left out
    for (const Skin& skin : panel->skins) {
        bt::SceneObject* man = fighter();
        SkinLook* look = SkinLook::Wear(*man, skin.key);
        if (skin.key == SkinStore::Default) {
            EXPECT_EQ(look, nullptr);
            continue;
        }
        ASSERT_NE(look, nullptr) << skin.key;
        EXPECT_FALSE(look->paints.empty()) << skin.key;
        for (const SkinPaint& paint : look->paints) EXPECT_EQ(colorAt(*man, paint.path), paint.color) << skin.key;
    }
    EXPECT_FALSE(warnedOrWorse());
}

} // namespace
