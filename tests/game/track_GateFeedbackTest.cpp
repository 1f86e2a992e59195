// A gate answers: its change rises from it as a pop-up in its colour, with a chime and a tick;
// a count label beats when its number changes; deaths in a crowd are heard a few at a time.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Pulse.h"
#include "engine/ui/Text.h"
#include "game/fighters/ManView.h"
#include "game/track/AddMan.h"
#include "game/track/GatePopup.h"
#include "game/track/GateRule.h"
#include "tests/game/levels_RunFixture.h"

namespace {

class GateFeedback : public game::test::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        build(1);
        frames(70);
        level().IsStart = true;
    }
    AddMan& gate(const char* kind) {
        for (AddMan* g : level().object().getComponentsInChildren<AddMan>())
            if (std::string(GateRule::kind(g->addType).name) == kind) return *g;
        throw std::runtime_error(std::string("no gate of kind ") + kind);
    }
    void pass(AddMan& g) { g.onTriggerEnter(*blue().manObjects[0]->getComponent<bt::Collider>()); }
    std::vector<GatePopup*> popups() { return touch().object().getComponentsInChildren<GatePopup>(); }
    static int sounding(const std::string& name) { return AudioManager::Sounding(name); }
};

// The pop-up reads the gate's own rule, for every kind of gate there is.
TEST_F(GateFeedback, ThePopupTextIsTheGatesRule) {
    AddMan& g = gate("Add");
    for (const GateKind& kind : GateRule::kinds()) {
        for (int amount : {1, 3, 14}) {
            g.addType = kind.type;
            g.*kind.amount = amount;
            EXPECT_EQ(GatePopup::TextOf(g), std::string(kind.sign) + std::to_string(amount)) << kind.name;
        }
    }
    g.addType = AddMan::AddType::Add;
    g.Count = 14;
    EXPECT_EQ(GatePopup::TextOf(g), "+14");
    g.addType = AddMan::AddType::Multiple;
    g.Multiple = 3;
    EXPECT_EQ(GatePopup::TextOf(g), "x3");
}

TEST_F(GateFeedback, PassingAGateShowsItsChangeInItsColourWithAChimeAndATick) {
    AddMan& g = gate("Multiple");
    // The gate's glass, as the game's gates have it.
    bt::SceneObject* panel = scene().createObject("Panel", &g.object());
    panel->addComponent<Wall>();
    bt::SceneObject* glass = scene().createObject("Glass", panel);
    glass->addComponent<bt::MeshRenderer>()->setColor({1, 0.76f, 0.24f, 0.47f});
    const std::size_t callsBefore = host->calls().size();

    const int before = blueController().Data.count;
    pass(g);
    ASSERT_EQ(popups().size(), 1u);
    GatePopup* p = popups()[0];
    EXPECT_EQ(p->label->text, "x" + std::to_string(g.Multiple));
    EXPECT_EQ(p->result->text, "= " + std::to_string(blueController().Data.count));
    EXPECT_GT(blueController().Data.count, before);
    EXPECT_FLOAT_EQ(p->label->color.r, 1);
    EXPECT_FLOAT_EQ(p->label->color.g, 0.76f);
    EXPECT_FLOAT_EQ(p->label->color.b, 0.24f);
    EXPECT_EQ(sounding("gate"), 1);
    std::vector<std::string> calls;
    for (std::size_t i = callsBefore; i < host->calls().size(); ++i) calls.push_back(host->calls()[i].method);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Play"), calls.end()) << "the haptic tick";

    // It rises from the gate and fades, then goes.
    frames(1);
    const float y0 = p->object().transform().position().y;
    frames(30);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_GT(p->object().transform().position().y, y0);
    frames(45);
    EXPECT_TRUE(popups().empty());

    // Its twin is spent: no second pop-up.
    pass(gate("Add"));
    frames(1);
    EXPECT_TRUE(popups().empty());
}

TEST_F(GateFeedback, ACountLabelBeatsWhenItsNumberChanges) {
    ASSERT_TRUE(blue().textCount);
    auto* pulse = blue().textCount->getComponent<bt::Pulse>();
    ASSERT_TRUE(pulse);
    frames(30);
    EXPECT_FLOAT_EQ(pulse->currentScale(), 1) << "at rest while the number stands";
    blueController().AddMan(3);
    blue().Decrease(); // one dies: the label changes
    EXPECT_GT(pulse->currentScale(), 1.2f);
    frames(30);
    EXPECT_FLOAT_EQ(pulse->currentScale(), 1);
}

TEST_F(GateFeedback, AWholeCrowdDyingIsHeardAFewPopsAtATime) {
    blueController().AddMan(40);
    frames(1);
    const auto fighters = blue().mans;
    for (const auto& man : fighters)
        if (man) man->Dead();
    EXPECT_EQ(sounding("pop(1)"), ManView::kDeathVoices);
}

} // namespace
