// Clips: curves on the object and its descendants, events calling operations by name, and the
// clip player.
#include <gtest/gtest.h>

#include "engine/animation/AnimationClip.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace bt {
namespace {

// Answers "alpha" and "color", as a UI image would.
class Glow : public Behaviour {
public:
    float alpha = -1;
    Vec4 color{-1};
    bool setAnimatedProperty(std::string_view property, const Vec4& value) override {
        if (property == "alpha") alpha = value.x;
        else if (property == "color") color = value;
        else return false;
        return true;
    }
};

// Answers "alpha" by giving its object one more component, as a part that builds its visuals
// the first time it is shown might.
class GrowOnAlpha : public Behaviour {
public:
    int added = 0;
    bool setAnimatedProperty(std::string_view property, const Vec4&) override {
        if (property != "alpha") return false;
        if (added < 20) {
            ++added;
            object().addComponent<Glow>();
        }
        return true;
    }
};

// Plays another clip from inside an event, as a bar that stops its swing on a zone would.
class SwitchOnZone : public Behaviour {
public:
    int stopAt = -1;
    void Zone(int zone) {
        if (zone == stopAt) getComponent<ClipPlayer>()->play("Attack");
    }
};

class Clips : public test::AnimationFixture {
protected:
    void SetUp() override {
        AnimationFixture::SetUp();
        registry().add<Glow, Behaviour>("Glow");
        registry().add<SwitchOnZone, Behaviour>("SwitchOnZone").op("Zone", &SwitchOnZone::Zone);
    }

    ClipPlayer* player(SceneObject& o, std::vector<const char*> clipPaths, bool loop = false) {
        auto* p = o.addComponent<ClipPlayer>();
        p->loop = loop;
        for (std::size_t i = 0; i < clipPaths.size(); ++i) {
            AssetRef<AnimationClip> ref{clipPaths[i], asset<AnimationClip>(clipPaths[i])};
            if (i == 0) p->clip = ref;
            else p->clips.push_back(ref);
        }
        return p;
    }
};

TEST_F(Clips, EventsCallTheOperationOnEveryComponentThatHasIt) {
    SceneObject* boss = scene().createObject("Boss");
    scene().createObject("Arm", boss);
    auto* attack = boss->addComponent<test::EventReceiver>();
    auto* other = boss->addComponent<test::OtherReceiver>();
    boss->addComponent<Glow>(); // has none of the operations: left alone
    ClipPlayer* p = player(*boss, {"animation/clips/Attack"});
    p->play();

    // Events at 0.11 s, 0.26 s and the end, 0.5 s: frames 7, 16 and 30 of 1/60 s.
    frames(6);
    EXPECT_TRUE(attack->calls.empty());
    frames(1);
    EXPECT_EQ(attack->calls, (std::vector<std::string>{"BeginAtk"}));
    frames(8);
    EXPECT_EQ(attack->calls.size(), 1u);
    frames(1);
    EXPECT_EQ(attack->calls, (std::vector<std::string>{"BeginAtk", "Atk(3)"}));
    EXPECT_EQ(other->hits, (std::vector<int>{3}));
    frames(14);
    EXPECT_EQ(attack->calls, (std::vector<std::string>{"BeginAtk", "Atk(3)", "AtkEnd"}));
    EXPECT_FALSE(p->isPlaying());
    frames(60);
    EXPECT_EQ(attack->calls.size(), 3u); // once through, not looping
    EXPECT_FALSE(logged(log::Level::Warning, ""));
}

TEST_F(Clips, EventWithoutAReceiverIsReportedOncePerPlayer) {
    SceneObject* o = scene().createObject("Dummy");
    player(*o, {"animation/clips/Attack"}, true)->play();
    frames(120); // four swings
    int warnings = 0;
    for (const auto& e : log::captured())
        warnings += e.message.find("animation event Atk of clip Attack: nothing on Dummy has an operation Atk") !=
                    std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(Clips, LoopingClipCallsItsEventsEveryPassIncludingTheOnesAtTheEnds) {
    SceneObject* bar = scene().createObject("Bar");
    scene().createObject("Pointer", bar);
    auto* zones = bar->addComponent<test::EventReceiver>();
    ClipPlayer* p = player(*bar, {"animation/clips/Swing"}, true);
    p->play();
    frames(70); // nearly two passes of 0.6 s
    EXPECT_EQ(zones->calls, (std::vector<std::string>{"Zone(0)", "Zone(1)", "Zone(2)", "Zone(1)", "Zone(0)", "Zone(1)",
                                                      "Zone(2)", "Zone(1)"}));
    EXPECT_TRUE(p->isPlaying());
    frames(3);
    EXPECT_EQ(zones->calls.size(), 9u); // the third pass begins with Zone(0)
    p->stop();
    frames(60);
    EXPECT_EQ(zones->calls.size(), 9u);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(Clips, LoopShorterThanAFrameCallsEveryPassAndPlacesTheHeadWhereItEnds) {
    // 10 ms passes: a frame of 1/60 s covers one and two thirds of them.
    auto flicker = AnimationClip::parse(R"({"name": "Flicker", "length": 0.01,
        "curves": [{"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.01, "value": [10, 0, 0]}]}],
        "events": [{"time": 0, "op": "Zone", "int": 0}, {"time": 0.01, "op": "Zone", "int": 1}]})",
                                        "inline", "Flicker");
    SceneObject* o = scene().createObject("Light");
    auto* zones = o->addComponent<test::EventReceiver>();
    auto* p = o->addComponent<ClipPlayer>();
    p->loop = true;
    p->clip = AssetRef<AnimationClip>{"", flicker};
    p->play();
    frames(1);
    EXPECT_EQ(zones->calls, (std::vector<std::string>{"Zone(0)", "Zone(1)", "Zone(0)"}));
    EXPECT_NEAR(o->transform().localPosition().x, 10.0f * 2 / 3, 1e-3f);
    frames(1);
    EXPECT_EQ(zones->calls.size(), 7u); // the end of this pass, a whole pass, the start of the next
    EXPECT_NEAR(o->transform().localPosition().x, 10.0f / 3, 1e-3f);

    // Far more passes than the cap in one frame: the first thousand call their events (the end
    // of the pass under way, then 999 whole ones), the rest are skipped, and the frame ends.
    zones->calls.clear();
    p->speed = 1000;
    frames(1);
    EXPECT_EQ(zones->calls.size(), 1u + 999u * 2);
    EXPECT_TRUE(p->isPlaying());
}

TEST_F(Clips, EventThatStartsAnotherClipEndsTheFirstOnesEvents) {
    SceneObject* bar = scene().createObject("Bar");
    scene().createObject("Pointer", bar);
    scene().createObject("Arm", bar);
    auto* zones = bar->addComponent<test::EventReceiver>();
    bar->addComponent<SwitchOnZone>()->stopAt = 1;
    ClipPlayer* p = player(*bar, {"animation/clips/Swing", "animation/clips/Attack"}, true);
    p->play();
    frames(60);
    // Zone(1) switched to Attack: the swing's later zones never came; the attack ran and looped.
    ASSERT_GE(zones->calls.size(), 3u);
    EXPECT_EQ(zones->calls[0], "Zone(0)");
    EXPECT_EQ(zones->calls[1], "Zone(1)");
    EXPECT_EQ(zones->calls[2], "BeginAtk");
    EXPECT_EQ(p->currentClipName(), "Attack");
    for (const std::string& c : zones->calls) EXPECT_NE(c, "Zone(2)");
}

TEST_F(Clips, CurvesDriveTheObjectItsDescendantsAndTheirBehaviours) {
    SceneObject* root = scene().createObject("Root");
    SceneObject* arm = scene().createObject("Arm", root);
    SceneObject* hand = scene().createObject("Hand", arm);
    SceneObject* glowObject = scene().createObject("Glow", root);
    auto* glow = glowObject->addComponent<Glow>();
    ClipPlayer* p = player(*root, {"animation/clips/Showcase"});
    p->play();
    // The first pose applies at once.
    EXPECT_FALSE(glowObject->activeSelf());
    EXPECT_EQ(glow->color, Vec4(1, 0, 0, 1));

    frames(30); // half way
    EXPECT_TRUE(approxEqual(root->transform().localPosition(), {5, 0, -5}));
    EXPECT_TRUE(approxEqual(arm->transform().localScale(), {2, 2, 2}));
    EXPECT_NEAR(hand->transform().localEulerAngles().y, 45.0f, 1e-2f);
    EXPECT_TRUE(glowObject->activeSelf());
    EXPECT_NEAR(glow->alpha, 0.5f, 1e-4f);
    EXPECT_EQ(glow->color, Vec4(1, 0, 0, 1)); // stepped: holds until 0.75 s
    frames(30);
    EXPECT_EQ(glow->color, Vec4(0, 0, 1, 1));
    EXPECT_EQ(root->transform().localPosition(), Vec3(10, 0, -10));
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(logged(log::Level::Warning, ""));
}

// Rotation keys are Euler angles blended angle by angle; a clip keeps them as rotations, and each
// stretch must still turn the way the blended angles do, long turns and steps included.
TEST_F(Clips, RotationCurvesTurnAsTheirBlendedEulerAnglesDo) {
    struct Case {
        const char* what;
        Vec3 from, to;
        bool step;
    };
    const Case cases[] = {
        {"a swing about x under a tilt about z", {-38, 0, -6}, {35, 0, -6}, false},
        {"a turn about y under pitch and roll", {20, 10, 5}, {20, 100, 5}, false},
        {"a roll about z alone", {0, 0, 0}, {0, 0, 90}, false},
        {"a spin longer than half a turn", {0, 0, 0}, {0, 240, 0}, false},
        {"a whole turn", {0, 0, 0}, {0, 360, 0}, false},
        {"two angles at once", {-95, 0, 8}, {-170, 0, 5}, false},
        {"all three at once", {10, 20, 30}, {-40, 80, -10}, false},
        {"a pose held still", {12, 0, 0}, {12, 0, 0}, false},
        {"a stepped swing", {0, 0, 0}, {90, 0, 0}, true},
    };
    for (const Case& c : cases) {
        ClipCurve curve;
        curve.property = ClipProperty::Rotation;
        curve.step = c.step;
        curve.times = {0.5f, 1.5f};
        curve.values = {Vec4(c.from, 0), Vec4(c.to, 0)};
        curve.prepareRotations();
        for (float t : {0.0f, 0.5f, 0.6f, 0.77f, 1.0f, 1.25f, 1.49f, 1.5f, 2.0f}) {
            const Quat want = quatFromEuler(Vec3(curve.sample(t)));
            const Quat got = curve.sampleRotation(t);
            // The same rotation: q and -q are one.
            EXPECT_NEAR(std::abs(glm::dot(want, got)), 1.0f, 1e-6f) << c.what << " at " << t << " s";
        }
    }
}

TEST_F(Clips, PropertyHandlerThatAddsComponentsDoesNotBreakThePose) {
    SceneObject* root = scene().createObject("Root");
    scene().createObject("Hand", scene().createObject("Arm", root));
    SceneObject* glowObject = scene().createObject("Glow", root);
    auto* grow = glowObject->addComponent<GrowOnAlpha>();
    ClipPlayer* p = player(*root, {"animation/clips/Showcase"});
    p->play();
    frames(30);
    EXPECT_EQ(grow->added, 20);
    // The components added meanwhile take the value as well.
    EXPECT_NEAR(glowObject->getComponent<Glow>()->alpha, 0.5f, 1e-4f);
}

TEST_F(Clips, PropertyHandlerThatThrowsIsLoggedAndOtherPlayersGoOn) {
    struct Brittle : Behaviour {
        bool setAnimatedProperty(std::string_view property, const Vec4&) override {
            if (property == "alpha") throw std::runtime_error("glow failed");
            return false;
        }
    };
    SceneObject* root = scene().createObject("Root");
    scene().createObject("Hand", scene().createObject("Arm", root));
    SceneObject* glow = scene().createObject("Glow", root);
    player(*root, {"animation/clips/Showcase"})->play();
    glow->addComponent<Brittle>(); // throws from the next pose on

    // Made after the broken one, so it is advanced after it in every frame.
    SceneObject* boss = scene().createObject("Boss");
    auto* attack = boss->addComponent<test::EventReceiver>();
    player(*boss, {"animation/clips/Attack"})->play();
    frames(30);
    EXPECT_EQ(attack->calls, (std::vector<std::string>{"BeginAtk", "Atk(3)", "AtkEnd"}));
    EXPECT_TRUE(logged(log::Level::Error, "glow failed"));
}

TEST_F(Clips, MissingTargetsAndPropertiesAreReportedOnce) {
    SceneObject* root = scene().createObject("Root");
    scene().createObject("Glow", root); // no behaviour answers alpha or color
    ClipPlayer* p = player(*root, {"animation/clips/Showcase"}, true);
    p->play();
    frames(120);
    int noArm = 0, noAlpha = 0;
    for (const auto& e : log::captured()) {
        noArm += e.message.find("no object \"Arm\" below Root") != std::string::npos;
        noAlpha += e.message.find("nothing on Root/Glow has the animated property \"alpha\"") != std::string::npos;
    }
    EXPECT_EQ(noArm, 1);
    EXPECT_EQ(noAlpha, 1);
    EXPECT_TRUE(approxEqual(root->transform().localPosition(), {0, 0, 0})); // the rest still plays
}

TEST_F(Clips, PlayerPlaysByNameAndOnAwake) {
    SceneObject* o = scene().createObject("Zone");
    scene().createObject("Arm", o);
    auto* events = o->addComponent<test::EventReceiver>();
    ClipPlayer* p = player(*o, {"animation/clips/Die", "animation/clips/Attack"});
    EXPECT_FALSE(p->isPlaying()); // it had no clip yet when it was enabled
    p->play("Attack");
    EXPECT_EQ(p->currentClipName(), "Attack");
    frames(30);
    EXPECT_EQ(events->calls.size(), 3u);
    p->play("NoSuchClip");
    EXPECT_TRUE(logged(log::Level::Warning, "ClipPlayer on Zone has no clip named NoSuchClip"));
    EXPECT_EQ(p->currentClipName(), "Attack");

    // Re-enabling an object with playOnAwake starts the default clip over.
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(p->currentClipName(), "Die");
    EXPECT_TRUE(p->isPlaying());
    frames(30);
    EXPECT_NEAR(o->transform().localScale().y, 0.2f, 1e-4f);
}

TEST_F(Clips, BrokenClipFilesSayWhereAndWhat) {
    const std::vector<test::BrokenAsset> cases = {
        {R"({"curves": [{"property": "position", "keys": []}]})", "/curves/0/keys", "at least one key"},
        {R"({"curves": [{"property": "position", "keys": [{"time": 0, "value": [1, 2]}]}]})", "/curves/0/keys/0/value",
         "takes 3 numbers"},
        {R"({"curves": [{"property": "active", "keys": [{"time": 0, "value": 1}]}]})", "/curves/0/keys/0/value",
         "expected true or false"},
        {R"({"curves": [{"property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": [1, 2]}]}]})",
         "/curves/0/keys/1/value", "the same number of values"},
        {R"({"curves": [{"property": "alpha", "keys": [{"time": 1, "value": 1}, {"time": 0.5, "value": 0}]}]})",
         "/curves/0/keys/1/time", "time order"},
        {R"({"curves": [{"property": "alpha", "interpolation": "cubic", "keys": [{"time": 0, "value": 1}]}]})",
         "/curves/0/interpolation", "\"linear\" or \"step\""},
        {R"({"curves": [{"property": "alpha", "keys": [{"time": 0, "value": [1, 2, 3, 4, 5]}]}]})",
         "/curves/0/keys/0/value", "2 to 4 numbers"},
        {R"({"events": [{"time": 0.2}]})", "/events/0", "missing \"op\""},
        {R"({"events": [{"time": -1, "op": "Atk"}]})", "/events/0/time", "before 0 s"},
        {R"({"events": [{"time": 0.2, "op": "Atk", "int": 1.5}]})", "/events/0/int", "a whole number"},
        {R"({"length": 0.1, "events": [{"time": 0.2, "op": "Atk"}]})", "/length", "has a key or event at"},
        {R"({"curve": []})", "/curve", "unknown key \"curve\""},
    };
    test::expectAssetErrors(cases, [](const char* json, const char* source) { AnimationClip::parse(json, source, "bad"); });
}

} // namespace
} // namespace bt
