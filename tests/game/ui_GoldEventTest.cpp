/*
 * Tests the reward bar by sending it zone events by name through callOperation, then reading back
 * the chosen zone, the multiplier and both labels. Each case builds its bar from JSON, and the
 * base reward comes from a level manager that is switched off. A zone event sets point and
 * multiple and lights the matching child; Pause then works from the point the last event left.
 */
#include <gtest/gtest.h>

#include "engine/animation/ClipPlayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/levels/LevelManager.h"
#include "game/ui/GoldEvent.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using bt::SceneObject;

// A bar whose `anim` has `zones` highlight children, each with its own clip.
std::string barJson(int zones) {
    // The refs in the bar's fields are matched to the ids of its three children. The clips do not
    // play on awake, so one found playing was started by Pause.
    std::string children;
    for (int i = 0; i < zones; ++i)
        children += std::string(i ? "," : "") + R"({"name":"Zone)" + std::to_string(i) +
                    R"(","components":[{"type":"ClipPlayer","fields":{"clip":"animation/ui/ZonePulse","loop":true,"playOnAwake":false}}]})";
    return R"({"name":"Bar","components":[
        {"type":"GoldEvent","fields":{"anim":{"ref":"zones"},"gold":{"ref":"gold"},"Mult":{"ref":"mult"}}}],
      "children":[{"name":"Zones","id":"zones","children":[)" +
           children + R"(]},
        {"name":"Gold","id":"gold","components":[{"type":"Text"}]},
        {"name":"Mult","id":"mult","components":[{"type":"Text"}]}]})";
}

class GoldEventTest : public game::test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // The bar reads the base reward from the level manager; this one never builds a level.
        manager = scene().createObject("LevelManager")->addComponent<LevelManager>();
        // Disabled before any frame runs, so it builds no level, yet its BaseRewardGold can still
        // be read through the static handles.
        manager->setEnabled(false);
        LevelManager::Instance = manager;
        LevelControl::Current = manager;
    }
    void TearDown() override {
        LevelManager::Instance.reset();
        LevelControl::Current = nullptr;
        PanelFixture::TearDown();
    }
    GoldEvent* bar(int zones = 7) {
        SceneObject* o = bt::instantiate(*bt::templates().parse(barJson(zones), "bar.json"));
        return o->getComponent<GoldEvent>();
    }
    // One character per child, in order: "0010000" means that only the third is lit.
    static std::string activeZones(const GoldEvent& g) {
        std::string out;
        for (std::size_t i = 0; i < g.anim->childCount(); ++i) out += g.anim->child(i)->activeSelf() ? '1' : '0';
        return out;
    }
    LevelManager* manager = nullptr;
};

TEST_F(GoldEventTest, EachZoneShowsItsHighlightMultiplierAndGold) {
    const struct {
        const char* op;
        int point, multiple;
        const char* zones;
        const char* gold;
        const char* mult;
    } cases[] = {
        {"Multiple2XL", 0, 2, "1000000", "200", "Get X2!"}, {"Multiple3XL", 1, 3, "0100000", "300", "Get X3!"},
        {"Multiple4XL", 2, 4, "0010000", "400", "Get X4!"}, {"Multiple5X", 3, 5, "0001000", "500", "Get X5!"},
        {"Multiple4XR", 4, 4, "0000100", "400", "Get X4!"}, {"Multiple3XR", 5, 3, "0000010", "300", "Get X3!"},
        {"Multiple2XR", 6, 2, "0000001", "200", "Get X2!"},
    };
    // One bar takes all seven events, so each must also put out the zone before it. Gold is the
    // base reward times the multiplier, 100 x 4 = 400; zones 2 and 4 share that and differ only in
    // point.
    GoldEvent* g = bar();
    for (const auto& c : cases) {
        ASSERT_TRUE(bt::callOperation(*g, c.op, 99)); // the clip's argument is ignored
        EXPECT_EQ(g->point, c.point) << c.op;
        EXPECT_EQ(g->multiple, c.multiple) << c.op;
        EXPECT_EQ(activeZones(*g), c.zones) << c.op;
        EXPECT_EQ(g->gold->text, c.gold) << c.op;
        EXPECT_EQ(g->Mult->text, c.mult) << c.op;
    }
    manager->BaseRewardGold = 30;
    // 30 x 5 = 150: the base is read at the event, not kept from when the bar was built.
    bt::callOperation(*g, "Multiple5X");
    EXPECT_EQ(g->gold->text, "150");
}

TEST_F(GoldEventTest, PausePlaysTheChosenZonesClipAndLeavesTheMultiplier) {
    GoldEvent* early = bar();
    early->multiple = 1;
    early->Pause(); // before any zone event
    EXPECT_EQ(early->multiple, 1);

    GoldEvent* g = bar();
    bt::callOperation(*g, "Multiple4XR");
    g->Pause();
    // Multiple4XL gives the same multiplier but child 2, so it is the point, not the multiplier,
    // that picks the clip.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(g->anim->child(i)->getComponent<bt::ClipPlayer>()->isPlaying(), i == 4) << i;
    EXPECT_EQ(g->multiple, 4);
}

TEST_F(GoldEventTest, AZoneBeyondTheBarsChildrenDoesNothingToThem) {
    GoldEvent* g = bar(3);
    bt::callOperation(*g, "Multiple3XL");
    // Child 1 was lit by the event before. Index 3 is past the last child, 2, so the lit one goes
    // out and none replaces it.
    bt::callOperation(*g, "Multiple5X");
    EXPECT_EQ(g->point, 3);
    EXPECT_EQ(g->multiple, 5);
    EXPECT_EQ(activeZones(*g), "000");
    g->Pause();
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(g->anim->child(i)->getComponent<bt::ClipPlayer>()->isPlaying());
}

TEST_F(GoldEventTest, WithoutALevelManagerTheZoneIsAClearError) {
    LevelManager::Instance.reset();
    LevelControl::Current = nullptr;
    GoldEvent* g = bar();
    EXPECT_THROW(bt::callOperation(*g, "Multiple3XL"), std::logic_error);
}

} // namespace
