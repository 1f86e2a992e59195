/*
 * Pins down when the engine calls awake, onEnable, start, update, onDisable and onDestroy, and how
 * objects are ordered and found. Recorder components append their tag and the callback's name to
 * one shared journal; a test steps the engine with frames and compares the journal with the
 * expected order. Creation, activation and enabling act at once, start and update need a frame,
 * and destruction waits for that frame's end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

// Shared by all tests in the process, so SetUp must empty it; otherwise entries of one test would
// turn up in the next.
std::vector<std::string> journal;
std::string nextTag = "r";

// Writes every callback it gets to the journal; awake runs inside addComponent, so the tag comes
// from nextTag when it is made.
struct Recorder : Behaviour {
    std::string tag = nextTag;
    SceneObject* spawnChildInAwake = nullptr;
    bool throwInUpdate = false;
    void awake() override { journal.push_back(tag + ".awake"); }
    void onEnable() override { journal.push_back(tag + ".onEnable"); }
    void start() override { journal.push_back(tag + ".start"); }
    void update() override {
        journal.push_back(tag + ".update");
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void onDisable() override { journal.push_back(tag + ".onDisable"); }
    void onDestroy() override { journal.push_back(tag + ".onDestroy"); }
};

class Lifecycle : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        journal.clear();
    }
    // nextTag must be set before addComponent, which constructs the Recorder and may run awake and
    // onEnable before it returns.
    Recorder* make(const std::string& tag, SceneObject* parent = nullptr) {
        nextTag = tag;
        return scene().createObject(tag, parent)->addComponent<Recorder>();
    }
};

TEST_F(Lifecycle, AwakeAtOnceStartBeforeFirstUpdate) {
    make("a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.onEnable"}));
    frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.onEnable", "a.start", "a.update", "a.update"}));
}

TEST_F(Lifecycle, CreatedDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        Lifecycle* t;
        // update comes round every frame; without this flag the second frame would add another
        // awake and onEnable to the journal.
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            nextTag = "late";
            object().scene().createObject("late")->addComponent<Recorder>();
        }
    };
    scene().createObject("s")->addComponent<Spawner>()->t = this;
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.awake", "late.onEnable"}));
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.awake", "late.onEnable", "late.start", "late.update"}));
}

// Unlike an object made in update, one made in start still gets its own start in that frame, and
// its first update too.
TEST_F(Lifecycle, CreatedDuringStartStartsInTheSameFrame) {
    struct Starter : Behaviour {
        void start() override {
            nextTag = "child";
            object().scene().createObject("child")->addComponent<Recorder>();
        }
    };
    scene().createObject("s")->addComponent<Starter>();
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.awake", "child.onEnable", "child.start", "child.update"}));
}

TEST_F(Lifecycle, InactiveObjectsWaitForActivation) {
    SceneObject* parent = scene().createObject("p");
    // Deactivated before the child is made, so that addComponent holds back even awake.
    parent->setActive(false);
    Recorder* r = make("c", parent);
    frames(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(r->object().activeInHierarchy());
    parent->setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.awake", "c.onEnable"}));
    parent->setActive(false);
    r->setEnabled(false); // already inactive: no second onDisable
    parent->setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.awake", "c.onEnable", "c.onDisable"}));
    // Now enabled on an active object: onEnable runs, and the next frame calls start for the first
    // time and then update.
    r->setEnabled(true);
    frames(1);
    EXPECT_EQ(journal.back(), "c.update");
}

TEST_F(Lifecycle, DisabledBehavioursStartOnlyOnceEnabled) {
    Recorder* r = make("d");
    // awake and onEnable have already run by now, so after enabling again only onEnable repeats,
    // and the delayed start follows.
    r->setEnabled(false);
    frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"d.awake", "d.onEnable", "d.onDisable"}));
    r->setEnabled(true);
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"d.awake", "d.onEnable", "d.onDisable", "d.onEnable", "d.start", "d.update"}));
}

TEST_F(Lifecycle, DestructionWaitsForTheEndOfTheFrame) {
    Recorder* parent = make("p");
    Recorder* child = make("c", &parent->object());
    Ref<SceneObject> parentRef(&parent->object());
    Ref<Recorder> childRef(child);
    frames(1);
    journal.clear();
    scene().destroy(&parent->object());
    EXPECT_TRUE(parentRef);                      // still exists this frame
    // child is a raw pointer and may be used only up to the next frames call; afterwards only the
    // Refs can tell that it is gone.
    EXPECT_TRUE(child->object().isBeingDestroyed());
    frames(1); // the frame runs its updates, then destroys
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef); // children go with their parent
    EXPECT_EQ(journal, (std::vector<std::string>{"p.update", "c.update", "p.onDisable", "p.onDestroy", "c.onDisable",
                                                 "c.onDestroy"}));
}

TEST_F(Lifecycle, DestroyingOnlyAComponent) {
    Recorder* r = make("x");
    Ref<Recorder> ref(r);
    // Taken while r is valid: after the frame r points to nothing that exists, but its object
    // lives on.
    SceneObject& o = r->object();
    scene().destroy(r);
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.components().size(), 0u);
    EXPECT_EQ(journal.back(), "x.onDestroy");
}

TEST_F(Lifecycle, AnExceptionIsLoggedAndTheFrameGoesOn) {
    Recorder* bad = make("bad");
    make("good");
    // bad was made first and updates first, so good's two entries show that the throw does not cut
    // the frame short.
    bad->throwInUpdate = true;
    frames(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "good.update"), 2);
    EXPECT_TRUE(logged(log::Level::Error, "exception in update of"));
    EXPECT_TRUE(logged(log::Level::Error, "boom"));
}

TEST_F(Lifecycle, ComponentQueriesFollowHierarchyOrder) {
    Recorder* root = make("root");
    Recorder* a = make("a", &root->object());
    Recorder* a1 = make("a1", &a->object());
    Recorder* b = make("b", &root->object());
    // An inactive object is left out unless true is passed, even when the query starts on that
    // object itself, as with b below.
    b->object().setActive(false);
    auto active = root->object().getComponentsInChildren<Recorder>();
    auto all = root->object().getComponentsInChildren<Recorder>(true);
    EXPECT_EQ(active, (std::vector<Recorder*>{root, a, a1}));
    EXPECT_EQ(all, (std::vector<Recorder*>{root, a, a1, b}));
    EXPECT_EQ(a1->object().getComponentInParent<Recorder>(), a1);
    EXPECT_EQ(b->object().getComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(b->object().getComponentInChildren<Recorder>(true), b);
}

TEST_F(Lifecycle, SiblingOrderAndPaths) {
    SceneObject* root = scene().createObject("Main");
    SceneObject* a = scene().createObject("A", root);
    SceneObject* b = scene().createObject("B", root);
    SceneObject* c = scene().createObject("C", root);
    // From A, B, C this gives B, C, A; moving C to index 0 then gives C, B, A.
    a->setAsLastSibling();
    EXPECT_EQ(root->child(0), b);
    EXPECT_EQ(a->siblingIndex(), 2);
    c->setSiblingIndex(0);
    EXPECT_EQ(root->child(0), c);
    SceneObject* deep = scene().createObject("Deep", b);
    EXPECT_EQ(deep->path(), "Main/B/Deep");
    EXPECT_EQ(scene().find("Main/B/Deep"), deep);
    EXPECT_EQ(scene().find("Main/X"), nullptr);
}

// Behaviours that do not override update or lateUpdate leave those lists; the rest keep their
// order through removals, destruction and the lists' compaction.
TEST_F(Lifecycle, UpdatesKeepTheirOrderWhenIdleBehavioursLeave) {
    struct Idle : Behaviour {};
    struct Late : Behaviour {
        std::string tag;
        void lateUpdate() override { journal.push_back(tag + ".late"); }
    };
    std::vector<Recorder*> recorders;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 300; ++i) {
        SceneObject* o = scene().createObject("o" + std::to_string(i));
        o->addComponent<Idle>();
        objects.push_back(o);
        if (i % 3 == 0) {
            nextTag = std::to_string(i);
            recorders.push_back(o->addComponent<Recorder>());
            o->addComponent<Late>()->tag = nextTag;
        }
    }
    frames(2);
    // Keeps only the odd multiples of 3: 3, 9, 15 up to 297, so 50 of the 300 objects stay, each
    // with a Recorder and a Late.
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (i % 3 != 0 || i % 2 == 0) scene().destroy(objects[i]);
    frames(1);
    journal.clear();
    frames(1);
    // All updates come before the first lateUpdate, so the expected journal is 3.update, 9.update
    // and so on, then 3.late, 9.late: 100 entries, not pairs per object.
    std::vector<std::string> want;
    for (int i = 0; i < 300; i += 3)
        if (i % 2 != 0) want.push_back(std::to_string(i) + ".update");
    for (int i = 0; i < 300; i += 3)
        if (i % 2 != 0) want.push_back(std::to_string(i) + ".late");
    EXPECT_EQ(journal, want);
}

} // namespace
} // namespace bt
