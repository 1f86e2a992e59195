/*
 * Drives PanelManager through opening, reopening, closing and reporting, while ProbePanel writes
 * each callback into a shared journal together with the state it saw. The journal text is what
 * proves the order of steps: a callback that runs earlier or later sees another parent, map entry
 * or last panel. PanelManagerTest registers the probe and resets its static state before each
 * test. PanelServicesTest builds on that with a camera, an open probe and a target object, and
 * checks the followers and tips a panel creates, which move as frames run.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/camera/Camera.h"
#include "engine/core/Report.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PanelsRes.h"
#include "tests/game/ui_PanelFixture.h"

namespace {

using game::test::PanelFixture;

// Writes down every call the manager makes, with what the panel saw at that moment.
class ProbePanel : public Panel {
public:
    // Static because the manager creates the panels itself, so a test has no instance to read
    // before the first callback. All probes share it and it outlives a test, hence the clearing in
    // SetUp. Entries do not name their panel; only their order tells them apart.
    static inline std::vector<std::string> journal;
    // The descriptor whose map entry "known" reports.
    static inline const PanelRes* watched = nullptr;

    void onOpen(const PanelArgs& list) override { note("onOpen", list); }
    void onReflesh(const PanelArgs& list) override { note("onReflesh", list); }
    // The base class runs first, then the panel's own flag is noted. "yes" therefore means the
    // manager had not yet hidden the panel when it made this call.
    void onClose() override {
        Panel::onClose();
        journal.push_back(std::string("onClose active=") + (object().activeSelf() ? "yes" : "no"));
    }
    // Counts the tracked followers, not the label objects: after a close the labels still exist
    // but this is 0.
    std::size_t followers() const { return d3UI.size(); }
    void closeFromButton() { close(); }

private:
    // Needs a live PanelManager::Instance and a non-null `watched`, as both are dereferenced. A
    // first opening with one argument gives "onOpen args=1 parent=none known=no last=none": the
    // callback ran before the root got a parent, a findable entry or a last panel.
    void note(const char* what, const PanelArgs& list) {
        const bt::SceneObject* parent = object().parent();
        journal.push_back(std::string(what) + " args=" + std::to_string(list.size()) +
                          " parent=" + (parent ? parent->name() : "none") +
                          " known=" + (PanelManager::Instance->find(*watched) ? "yes" : "no") +
                          " last=" + (LastPanel() ? LastPanel()->url : "none"));
    }
};

// The manager tells descriptors apart by address, so they are namespace constants that outlive
// every manager a test makes.
const PanelRes probeRes{"panels/Probe"};
const PanelRes probeTwinRes{"panels/Probe"}; // the same path, another descriptor
const PanelRes hiddenRes{"panels/ProbeHidden"};
const PanelRes bareRes{"panels/Bare"};
const PanelRes missingRes{"panels/NoSuchPanel"};


class PanelManagerTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // The name has to be registered before a test opens a probe template, otherwise no
        // ProbePanel could be made from it.
        bt::registry().add<ProbePanel, Panel>("ProbePanel");
        ProbePanel::journal.clear();
        ProbePanel::watched = &probeRes;
        // Two panels already under the UI root, so that "last place" means something.
        scene().createObject("Backdrop", ui);
        scene().createObject("Other", ui);
    }
    // Null gives -1, which cannot equal lastIndex() here, because SetUp has already put two
    // children under the root.
    int indexOf(const bt::SceneObject* o) const { return o ? o->siblingIndex() : -1; }
    int lastIndex() const { return static_cast<int>(ui->childCount()) - 1; }
};

TEST_F(PanelManagerTest, FirstOpenRunsOnOpenBeforeThePanelJoinsTheUiRoot) {
    bt::Ref<bt::Object> crowd(scene().createObject("Crowd"));
    Panel* panel = PanelManager::Open(probeRes, {crowd});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ProbePanel::journal, (std::vector<std::string>{"onOpen args=1 parent=none known=no last=none"}));
    bt::SceneObject& root = panel->object();
    EXPECT_EQ(root.parent(), ui);
    EXPECT_EQ(indexOf(&root), lastIndex());
    EXPECT_EQ(root.transform().localPosition(), bt::Vec3(0, 0, 0));
    EXPECT_TRUE(root.activeInHierarchy());
    EXPECT_EQ(PanelManager::GetPanel<ProbePanel>(probeRes), panel);
}

TEST_F(PanelManagerTest, FirstOpenKeepsTheTemplatesActiveFlag) {
    // "known" has to report on the panel under test, so the probe watches this descriptor instead
    // of the default one.
    ProbePanel::watched = &hiddenRes;
    Panel* panel = PanelManager::Open(hiddenRes, {});
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->object().activeSelf());
    // The next opening shows it, through the refresh.
    PanelManager::Open(hiddenRes, {});
    EXPECT_TRUE(panel->object().activeSelf());
    EXPECT_EQ(ProbePanel::journal.back(), "onReflesh args=0 parent=UI known=yes last=none");
}

TEST_F(PanelManagerTest, OpeningAgainRefreshesAndBringsToFrontWithoutOnOpen) {
    Panel* panel = PanelManager::Open(probeRes, {});
    // A newer sibling takes the last place, so the reopened panel really has to move for the check
    // below to hold.
    bt::SceneObject* later = scene().createObject("Later", ui);
    ASSERT_EQ(indexOf(later), lastIndex());

    EXPECT_EQ(PanelManager::Open(probeRes, {}), panel); // shown already: stays shown
    EXPECT_EQ(indexOf(&panel->object()), lastIndex());
    PanelManager::Open(probeRes, {});
    EXPECT_EQ(ProbePanel::journal, (std::vector<std::string>{"onOpen args=0 parent=none known=no last=none",
                                                             "onReflesh args=0 parent=UI known=yes last=none",
                                                             "onReflesh args=0 parent=UI known=yes last=none"}));
    EXPECT_EQ(ui->childCount(), 4u); // created once
}

TEST_F(PanelManagerTest, CloseRunsOnCloseWhileShownThenHidesAndKeepsThePanel) {
    Panel* panel = PanelManager::Open(probeRes, {});
    // Kept to show later that reopening brings back the same child and not a fresh copy of the
    // template.
    bt::SceneObject* label = panel->object().find("Label");
    PanelManager::Close(probeRes);
    EXPECT_EQ(ProbePanel::journal.back(), "onClose active=yes");
    EXPECT_FALSE(panel->object().activeSelf());
    // Closing a hidden panel runs onClose again.
    PanelManager::Close(probeRes);
    EXPECT_EQ(ProbePanel::journal.back(), "onClose active=no");
    // One onOpen and two onClose entries.
    EXPECT_EQ(ProbePanel::journal.size(), 3u);

    frames(2); // nothing is destroyed
    EXPECT_EQ(PanelManager::Open(probeRes, {}), panel);
    EXPECT_EQ(panel->object().find("Label"), label);
    EXPECT_TRUE(panel->object().activeSelf());
}

TEST_F(PanelManagerTest, ClosingFromThePanelUsesItsOwnDescriptor) {
    auto* panel = static_cast<ProbePanel*>(PanelManager::Open(probeRes, {}));
    // close() goes by the descriptor set here. Opening does not set it, as the second half of the
    // test shows.
    panel->setName(&probeRes);
    panel->closeFromButton();
    EXPECT_FALSE(panel->object().activeSelf());
    // A panel without a descriptor cannot close itself; nothing happens.
    auto* unnamed = static_cast<ProbePanel*>(PanelManager::Open(hiddenRes, {}));
    // The first opening left this panel inactive as its template has it. The second shows it, so
    // that staying active after closeFromButton() means something.
    PanelManager::Open(hiddenRes, {});
    unnamed->closeFromButton();
    EXPECT_TRUE(unnamed->object().activeSelf());
}

TEST_F(PanelManagerTest, APanelWhoseRootWasDestroyedIsMadeAgainUnderItsOneEntry) {
    Panel* first = PanelManager::Open(probeRes, {});
    PanelManager::Open(hiddenRes, {});
    scene().destroy(&first->object());
    frames(1);
    Panel* again = PanelManager::Open(probeRes, {});
    ASSERT_NE(again, nullptr);
    // While onOpen runs, find() gives null for the destroyed root, so the journal reads like that
    // of a very first opening.
    EXPECT_EQ(ProbePanel::journal.back(), "onOpen args=0 parent=none known=no last=none");
    EXPECT_EQ(again->object().parent(), ui);
    EXPECT_EQ(indexOf(&again->object()), lastIndex());
    ASSERT_EQ(PanelManager::Instance->opened().size(), 2u); // still in the order of first opening
    // The remade panel takes back place 0 although hiddenRes was opened in between. Appending a
    // new entry would give three entries or another order.
    EXPECT_EQ(PanelManager::Instance->opened()[0].first, &probeRes);
    EXPECT_EQ(PanelManager::Instance->opened()[0].second.get(), &again->object());
    EXPECT_EQ(PanelManager::GetPanel<ProbePanel>(probeRes), again);
}

TEST_F(PanelManagerTest, NeverOpenedDescriptorsAreIgnoredByCloseAndRefusedByGetPanel) {
    PanelManager::Close(probeRes);
    EXPECT_TRUE(ProbePanel::journal.empty());
    EXPECT_THROW(PanelManager::GetPanel<ProbePanel>(probeRes), std::out_of_range);
}

TEST_F(PanelManagerTest, DescriptorsAreComparedByIdentityNotByPath) {
    Panel* a = PanelManager::Open(probeRes, {});
    Panel* b = PanelManager::Open(probeTwinRes, {});
    // Both descriptors hold the same path, so a lookup by path would have returned `a` again.
    EXPECT_NE(a, b);
    EXPECT_EQ(PanelManager::GetPanel<ProbePanel>(probeTwinRes), b);
}

TEST_F(PanelManagerTest, LastPanelIsSetAfterOnOpenAndOnRefleshHaveRun) {
    Panel* panel = PanelManager::Open(probeRes, &PanelsRes::GamePanel, {});
    EXPECT_EQ(ProbePanel::journal.back(), "onOpen args=0 parent=none known=no last=none");
    EXPECT_EQ(panel->LastPanel(), &PanelsRes::GamePanel);
    PanelManager::Open(probeRes, &PanelsRes::SkinPanel, {});
    // The refresh still sees GamePanel from the opening before; SkinPanel is stored after the
    // callback returns. A panel that needs the new value cannot read it from LastPanel() inside
    // onOpen or onReflesh.
    EXPECT_EQ(ProbePanel::journal.back(), "onReflesh args=0 parent=UI known=yes last=panels/Game");
    EXPECT_EQ(panel->LastPanel(), &PanelsRes::SkinPanel);
}

TEST_F(PanelManagerTest, MissingTemplateIsAnErrorAndLeavesNoEntry) {
    try {
        PanelManager::Open(missingRes, {});
        FAIL() << "opened a panel without a template";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "加载预制体路径不存在：panels/NoSuchPanel");
    }
    EXPECT_EQ(PanelManager::Instance->find(missingRes), nullptr);
    // Just Backdrop and Other from SetUp: the failed opening put nothing under the root.
    EXPECT_EQ(ui->childCount(), 2u);
}

TEST_F(PanelManagerTest, TemplateWithoutPanelBehaviourIsStillShownAndHidden) {
    // Null here does not mean that the opening failed. The object exists and is registered, so
    // callers that use the result must check it, and the root is fetched through find() below.
    EXPECT_EQ(PanelManager::Open(bareRes, {}), nullptr);
    EXPECT_TRUE(logged(bt::log::Level::Warning, "panels/Bare"));
    bt::SceneObject* root = PanelManager::Instance->find(bareRes);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent(), ui);
    PanelManager::Close(bareRes);
    EXPECT_FALSE(root->activeSelf());
    PanelManager::Open(bareRes, {});
    EXPECT_TRUE(root->activeSelf());
}

TEST_F(PanelManagerTest, OpeningWithoutAManagerIsAClearError) {
    PanelManager::Instance.reset();
    // A logic_error is not a runtime_error, so a missing manager can be told from a missing
    // template by type.
    EXPECT_THROW(PanelManager::Open(probeRes, {}), std::logic_error);
}

TEST_F(PanelManagerTest, ReportListsOpenedPanelsInOrderWithTheirState) {
    PanelManager::Open(PanelsRes::LevelInfoPanel, {});
    PanelManager::Open(probeRes, {});
    PanelManager::Close(PanelsRes::LevelInfoPanel);
    bt::Data section;
    for (auto& [name, value] : bt::report::collect())
        if (name == "panels") section = value;
    // If no section is called "panels", `section` keeps its default value and this stops the test
    // before the items are indexed.
    ASSERT_EQ(section.size(), 2u);
    EXPECT_EQ(section.items()[0].find("url")->asString(), "panels/LevelInfoPanel");
    // The argument is the opposite of the expected value, so a fallback could not pass for the
    // real state. A closed panel stays listed, with shown false.
    EXPECT_FALSE(section.items()[0].find("shown")->asBool(true));
    EXPECT_EQ(section.items()[1].find("url")->asString(), "panels/Probe");
    EXPECT_TRUE(section.items()[1].find("shown")->asBool(false));
}

TEST(PanelsResTable, HoldsTheSevenPanelsWithTheirBackgrounds) {
    struct Row {
        // A reference, so each row checks the table's own descriptor and not a copy.
        const PanelRes& res;
        const char* url;
        std::optional<std::string> background;
    };
    const Row rows[] = {
        {PanelsRes::GamePanel, "panels/Game", ""},
        {PanelsRes::TouchPanel, "panels/Touch", ""},
        {PanelsRes::FailPanel, "panels/FailPanel", "panels/BlackGround"},
        {PanelsRes::SetPanel, "panels/Setting", std::nullopt},
        {PanelsRes::GoldRanPanel, "panels/GoldRanPanel", std::nullopt},
        {PanelsRes::SkinPanel, "panels/Skin", std::nullopt},
        {PanelsRes::LevelInfoPanel, "panels/LevelInfoPanel", std::nullopt},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.res.url, r.url);
        // nullopt matches only a descriptor with no background set; one that holds a string,
        // whatever its text, is unequal to it.
        EXPECT_EQ(r.res.background, r.background) << r.url;
    }
}

// Screen-space objects that follow 3D objects, and floating tips.
class PanelServicesTest : public PanelManagerTest {
protected:
    void SetUp() override {
        PanelManagerTest::SetUp();
        bt::SceneObject* cam = scene().createObject("Camera");
        // The target stays at the origin, straight ahead of this camera, so its label belongs at
        // the centre of the 720 x 1280 screen: (360, 640).
        cam->transform().setPosition({0, 0, -10});
        camera = cam->addComponent<bt::Camera>();
        // This opening already leaves one onOpen entry in the journal before the test body starts.
        panel = static_cast<ProbePanel*>(PanelManager::Open(probeRes, {}));
        target = scene().createObject("Crowd");
        follower = bt::templates().get("panels/Follower");
        // A fatal failure in SetUp keeps the test body from running, so the tests may dereference
        // `follower` freely.
        ASSERT_TRUE(follower);
    }
    // Expected places come from the same camera projection, so the tests need no hand-computed
    // pixels for points off the centre.
    bt::Vec2 screenOf(const bt::Vec3& world) const {
        const bt::Vec3 p = camera->worldToScreenPoint(world);
        return {p.x, p.y};
    }
    // The position of a UI object is read as screen pixels and can be compared with screenOf()
    // directly.
    static bt::Vec2 at(const bt::SceneObject& o) { return {o.transform().position().x, o.transform().position().y}; }

    bt::Camera* camera = nullptr;
    ProbePanel* panel = nullptr;
    bt::SceneObject* target = nullptr;
    std::shared_ptr<const bt::ObjectTemplate> follower;
};

TEST_F(PanelServicesTest, UiObjectFollowsItsObjectHidesBehindTheCameraAndGoesWithIt) {
    bt::SceneObject* label = panel->CreateObject3DUI(target, *follower);
    // No frame has run yet, so the label is placed on creation and not first by the next update.
    EXPECT_EQ(label->parent(), &panel->object());
    EXPECT_NEAR(at(*label).x, 360, 0.01f); // straight ahead of the camera: the screen centre
    EXPECT_NEAR(at(*label).y, 640, 0.01f);

    target->transform().setPosition({1, 2, 0});
    frames(1);
    const bt::Vec2 moved = screenOf({1, 2, 0});
    // Makes sure the target's move shows on screen; otherwise a label that stood still would pass
    // the comparison.
    EXPECT_GT(moved.x, 360);
    EXPECT_NEAR(at(*label).x, moved.x, 0.01f);
    EXPECT_NEAR(at(*label).y, moved.y, 0.01f);

    // Behind the camera a point has no screen place: the label hides until it is in view again.
    target->transform().setPosition({0, 0, -50});
    frames(1);
    EXPECT_FALSE(label->activeSelf());
    target->transform().setPosition({1, 2, 0});
    frames(1);
    EXPECT_TRUE(label->activeSelf());
    EXPECT_NEAR(at(*label).x, moved.x, 0.01f);

    // A label whose object is gone goes with it (a crowd's count of a level that was left).
    const bt::Ref<bt::SceneObject> labelRef(label);
    scene().destroy(target);
    frames(3);
    EXPECT_FALSE(labelRef);
    EXPECT_EQ(panel->followers(), 0u);
}

TEST_F(PanelServicesTest, OneFollowerPerObjectAndCloseForgetsThemAll) {
    bt::SceneObject* label = panel->CreateObject3DUI(target, *follower);
    EXPECT_THROW(panel->CreateObject3DUI(target, *follower), std::invalid_argument);
    // The refused call must leave the first follower tracked and add nothing.
    EXPECT_EQ(panel->followers(), 1u);

    PanelManager::Close(probeRes);
    EXPECT_EQ(panel->followers(), 0u);
    // Hidden panels do not move followers, so the panel has to be shown again before a still label
    // proves that it was forgotten.
    PanelManager::Open(probeRes, {});
    target->transform().setPosition({3, 0, 0});
    frames(1);
    EXPECT_NEAR(at(*label).x, 360, 0.01f); // forgotten: no longer follows, not destroyed
    EXPECT_NE(panel->CreateObject3DUI(target, *follower), nullptr);
}

TEST_F(PanelServicesTest, FollowerTemplatesNamedByPathAreLoadedOrRefused) {
    bt::SceneObject* label = panel->CreateObject3DUI(target, bt::TemplateRef{"panels/Follower"});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parent(), &panel->object());
    bt::SceneObject* other = scene().createObject("Boss");
    try {
        panel->CreateObject3DUI(other, bt::TemplateRef{"prefab/NoSuchBar"});
        FAIL() << "made a follower without a template";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "加载预制体路径不存在：prefab/NoSuchBar");
    }
    // Only the first label is tracked: the failed load left no entry for `other`.
    EXPECT_EQ(panel->followers(), 1u);
}

TEST_F(PanelServicesTest, HiddenPanelsDoNotMoveTheirFollowers) {
    bt::SceneObject* label = panel->CreateObject3DUI(target, *follower);
    // Hides the object directly, because PanelManager::Close would also forget the followers and
    // nothing could catch up afterwards.
    panel->object().setActive(false);
    target->transform().setPosition({2, 0, 0});
    frames(1);
    EXPECT_NEAR(at(*label).x, 360, 0.01f);
    panel->object().setActive(true);
    frames(1);
    // One frame after showing, the label is at the target's present place, although the move
    // happened while the panel was hidden.
    EXPECT_NEAR(at(*label).x, screenOf({2, 0, 0}).x, 0.01f);
}

TEST_F(PanelServicesTest, TipsRiseAHundredUnitsInTwoSecondsThenGo) {
    panel->Tip("金币不足", "", 40);
    frames(30);
    panel->Tip("second", "", 30);
    // Collects the tips afresh on each call, since a finished tip is destroyed and an old list
    // would hold a dead pointer. Children come in sibling order, so the older tip is first.
    auto tips = [&] {
        std::vector<bt::SceneObject*> out;
        for (std::size_t i = 0; i < panel->object().childCount(); ++i)
            if (panel->object().child(i)->name() == "Tip") out.push_back(panel->object().child(i));
        return out;
    };
    ASSERT_EQ(tips().size(), 2u);
    bt::SceneObject* first = tips()[0];
    const auto* text = first->getComponent<bt::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "金币不足");
    EXPECT_EQ(text->fontSize, 40);
    EXPECT_EQ(text->alignment, bt::Alignment::MiddleCenter);
    EXPECT_EQ(bt::rectTransformOf(*first).size(), bt::Vec2(720, 200));

    // Both start at the panel's centre (y 640); the first is almost at the end of its rise.
    frames(88);
    ASSERT_EQ(tips().size(), 2u);
    EXPECT_GT(first->transform().position().y, 735);
    EXPECT_LE(first->transform().position().y, 740.01f);
    EXPECT_GT(tips()[1]->transform().position().y, 640);
    frames(4); // its 2 seconds are over
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(tips()[0]->getComponent<bt::Text>()->text, "second");
    // The second tip reaches 88 + 4 + 40 = 132 frames, past its own 120.
    frames(40);
    EXPECT_TRUE(tips().empty());
}

} // namespace
