// Animator controllers: bool transitions, any-state and exit-time transitions, state hooks.
#include <gtest/gtest.h>

#include "engine/core/Task.h"
#include "engine/scene/Template.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace bt {
namespace {

// On leaving its state, removes the animator's object 5 s later if it is still there.
class RemoveAfterExit : public StateHook {
public:
    // The hook call itself returns without waiting: detach lets the coroutine run on by itself,
    // holding a Ref to the animator across the delay.
    void onStateExit(Animator& animator) override { detach(removeLater(Ref<Animator>(animator))); }

private:
    // Static, with the Ref taken by value, so the suspended coroutine keeps its own copy and needs
    // neither the hook object nor the temporary made in onStateExit.
    static Task<> removeLater(Ref<Animator> animator) {
        co_await wait(5000);
        // The object may have been destroyed during the wait, which turns the Ref false, so it is
        // tested after the co_await and not before.
        if (animator) animator->object().scene().destroy(&animator->object());
    }
};

class AnimatorControllers : public test::AnimationFixture {
protected:
    // The hook type has to be registered before a test loads a controller that names it: a name
    // unknown at load is logged as an error and left out of the state.
    void SetUp() override {
        AnimationFixture::SetUp();
        registerStateHook<RemoveAfterExit>("RemoveAfterExit");
    }

    Animator* makeFighter(const std::string& name = "Boss") {
        SceneObject* o = instantiate("animation/FighterObject");
        // RecordingHook puts the object's name in front of its entries, so the tests that compare
        // the hook log rely on this name.
        o->setName(name);
        auto* a = o->getComponent<Animator>();
        EXPECT_TRUE(a && a->controller) << "the template's controller did not load";
        return a;
    }
};

TEST_F(AnimatorControllers, BoolFlagsDriveTheTransitions) {
    Animator* a = makeFighter();
    EXPECT_EQ(a->currentStateName(), "Idle"); // the default, before the first step
    // One row: the flags to change, then the state expected one frame later. Rows build on each
    // other, because a flag keeps its value until a later row changes it.
    struct Step {
        std::vector<std::pair<const char*, bool>> set;
        const char* expected;
    };
    const std::vector<Step> steps = {
        {{}, "Idle"},
        {{{"IsMove", true}}, "Run"},
        {{{"IsFight", true}}, "Attack"},         // from any state
        {{{"IsMove", false}}, "Attack"},         // nothing leads out of Attack on IsMove
        {{{"IsFight", false}}, "Idle"},          // Attack -> Idle; one transition a frame
        {{{"IsMove", true}, {"IsWin", true}}, "Win"}, // any-state transitions come first
        {{{"IsWin", false}, {"IsFight", true}}, "Attack"},
    };
    // For example, IsMove is still true in the last row, yet IsFight wins from any state and gives
    // Attack. In the row that clears IsFight, IsMove is already false, so the animator rests in
    // Idle.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        for (const auto& [name, value] : steps[i].set) a->setBool(name, value);
        frames(1);
        EXPECT_EQ(a->currentStateName(), steps[i].expected) << "step " << i;
    }
    // Taking a transition does not use up its flag: IsFight still reads true after it has led to
    // Attack.
    EXPECT_TRUE(a->getBool("IsFight"));
    EXPECT_FALSE(a->getBool("IsWin"));
    EXPECT_FALSE(logged(log::Level::Warning, ""));
}

// The condition holds in each of the 90 frames. If the any-state transition could enter the state
// it is already in, the log would fill with further exit and enter pairs for Attack, so the whole
// log is compared and not just the state's name.
TEST_F(AnimatorControllers, AnyStateTransitionDoesNotReenterItsOwnTarget) {
    Animator* a = makeFighter();
    a->setBool("IsFight", true);
    frames(90); // the flag stays set for 1.5 s
    EXPECT_EQ(a->currentStateName(), "Attack");
    EXPECT_EQ(test::HookLog::calls(), (std::vector<std::string>{"Boss enter:Idle", "Boss exit:Idle", "Boss enter:Attack"}));
}

TEST_F(AnimatorControllers, ExitTimeTransitionWaitsForTheEndOfTheClip) {
    Animator* a = makeFighter();
    frames(1);
    a->setBool("IsDead", true);
    frames(1);
    // The frame counts below start from the frame that entered Dead, so the test stops here if
    // that did not happen.
    ASSERT_EQ(a->currentStateName(), "Dead");
    // The death clip lasts 0.5 s: 30 frames; the transition is taken at the next step.
    frames(29);
    // The frame that took the transition also played the first frame of the clip: 1 + 29 = 30
    // frames, or 0.5 s. The clip is at its end, but the exit waits for the next step.
    EXPECT_EQ(a->currentStateName(), "Dead");
    EXPECT_NEAR(a->normalizedTime(), 1.0f, 1e-4f);
    EXPECT_NEAR(a->object().transform().localScale().y, 0.2f, 1e-4f); // the clip's last pose
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Gone");
    EXPECT_NEAR(a->object().transform().localScale().y, 0.2f, 1e-4f); // Gone has no clip: the pose stays
}

TEST_F(AnimatorControllers, HooksHearExitBeforeEnterAndCanRemoveTheirObjectLater) {
    Animator* a = makeFighter();
    // The object is destroyed during this test. A Ref can still be asked afterwards whether it
    // exists, where a plain pointer would dangle.
    Ref<SceneObject> boss(a->object());
    frames(1);
    a->setBool("IsDead", true);
    // One frame enters Dead and plays its first 1/60 s, 29 more finish the clip, and the last one
    // moves on to Gone. The 5 s wait starts at that exit.
    frames(31);
    EXPECT_EQ(test::HookLog::calls(), (std::vector<std::string>{"Boss enter:Idle", "Boss exit:Idle", "Boss enter:Dead",
                                                          "Boss exit:Dead", "Boss enter:Gone"}));
    // RemoveAfterExit heard the exit from Dead: 5 s later the boss is gone.
    frames(299);
    // 299 frames are about 4.98 s, just short of the wait. The two frames after this bring it to
    // 301, about 5.02 s, so the check leaves a frame of room on either side.
    EXPECT_TRUE(boss);
    frames(2);
    EXPECT_FALSE(boss);
}

TEST_F(AnimatorControllers, StateClipEventsReachTheAnimatorsObject) {
    Animator* a = makeFighter();
    auto* receiver = a->object().addComponent<test::EventReceiver>();
    a->setBool("IsFight", true);
    frames(60); // Attack loops its 0.5 s swing: two swings
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"BeginAtk", "Atk(3)", "AtkEnd", "BeginAtk", "Atk(3)", "AtkEnd"}));
    a->setBool("IsFight", false);
    // Long enough for two more swings, so a clip that went on playing after Attack was left would
    // show up as extra calls.
    frames(60);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_EQ(receiver->calls.size(), 6u);
}

// Disabling stops the stepping, not the parameters: setBool still stores its value, and the first
// frame after enabling acts on it.
TEST_F(AnimatorControllers, DisabledAnimatorHoldsItsStateButKeepsItsFlags) {
    Animator* a = makeFighter();
    frames(1);
    a->setEnabled(false);
    a->setBool("IsMove", true);
    frames(10);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_TRUE(a->getBool("IsMove"));
    a->setEnabled(true);
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Run");
}

// Checks the pose and the time together, since speed scales both: 15 frames are 0.25 s of game
// time but 0.5 s of the clip.
TEST_F(AnimatorControllers, StateSpeedAndLoopShapeThePose) {
    Animator* a = makeFighter();
    SceneObject* body = a->object().find("Body");
    a->setBool("IsMove", true);
    // Run loops the 1 s walk at speed 2: its height peaks at 0.25 s and 0.75 s of game time. The
    // first frame takes the transition and plays Run's first frame.
    frames(15);
    EXPECT_NEAR(body->transform().localPosition().y, 0.2f, 1e-3f);
    // 30 frames at speed 2 are 1 s of the clip, a whole pass, so the height is back at its start.
    frames(15);
    EXPECT_NEAR(body->transform().localPosition().y, 0.0f, 1e-3f);
    frames(15);
    EXPECT_NEAR(body->transform().localPosition().y, 0.2f, 1e-3f);
    // The time counts passes and does not wrap at the loop: 45 frames are 0.75 s, times 2 over a 1
    // s clip gives 1.5.
    EXPECT_NEAR(a->normalizedTime(), 1.5f, 1e-3f);
}

TEST_F(AnimatorControllers, UnknownParametersAndAMissingControllerAreReportedOnce) {
    Animator* a = makeFighter();
    for (int i = 0; i < 5; ++i) {
        // Setting and reading both meet the unknown name, ten calls in all, and must share a
        // single report. The flag is not created by being set.
        a->setBool("IsJump", true);
        EXPECT_FALSE(a->getBool("IsJump"));
    }
    SceneObject* bare = scene().createObject("Bare");
    auto* none = bare->addComponent<Animator>();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(none->getBool("IsFight"));
    frames(3);
    EXPECT_EQ(none->currentStateName(), "");
    int jump = 0, noController = 0;
    for (const auto& e : log::captured()) {
        // The comparison adds 1 for a message holding the text and 0 otherwise, so this counts
        // messages.
        jump += e.message.find("no parameter IsJump") != std::string::npos;
        noController += e.message.find("Bare has no controller") != std::string::npos;
    }
    EXPECT_EQ(jump, 1);
    EXPECT_EQ(noController, 1);
}

// A flag handle keeps the index it found with the controller it found it in. Used on animators
// whose controllers hold the flag at other places (past 64 parameters too) or not at all, in
// turns, and after a swap, it reads and sets exactly what asking by name does.
TEST_F(AnimatorControllers, FlagHandlesFollowTheControllerTheyAreAskedOf) {
    // Builds a controller with one state and the named flags, all false. Names Aa and Zed give
    // "parameters": {"Aa": false, "Zed": false}.
    auto controllerWith = [](const std::vector<std::string>& names) {
        std::string json = R"({"parameters": {)";
        for (std::size_t i = 0; i < names.size(); ++i) json += (i ? ", \"" : "\"") + names[i] + "\": false";
        return AnimatorController::parse(json + R"(}, "states": [{"name": "Stand"}]})", "inline");
    };
    std::vector<std::string> many;
    // P100 to P169 have equal length and sort before Zed, so Zed lands at index 70 whether the
    // parameters are kept in file order or by name.
    for (int i = 0; i < 70; ++i) many.push_back("P" + std::to_string(100 + i));
    many.push_back("Zed");
    const std::vector<std::vector<std::string>> cases = {{"Aa", "Zed"}, {"Zed"}, many, {"Aa"}};
    std::vector<Animator*> animators;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        animators.push_back(scene().createObject("A" + std::to_string(i))->addComponent<Animator>());
        animators.back()->setController(controllerWith(cases[i]));
    }
    // A single handle serves all four animators, so what it remembers from one controller is out
    // of date for the next.
    const AnimatorFlag zed("Zed");
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE("controller " + std::to_string(i) + ", round " + std::to_string(round));
            // The first round goes forwards and sets the flag, the second goes backwards and
            // clears it, so the handle meets the controllers in both orders.
            Animator& a = *animators[round ? cases.size() - 1 - i : i];
            const bool has = a.hasParameter("Zed");
            a.setBool(zed, round == 0);
            EXPECT_EQ(a.getBool("Zed"), has && round == 0);
            EXPECT_EQ(a.getBool(zed), a.getBool("Zed"));
            // A stale index would write to a neighbour. Index 0 from the second controller, used
            // on the third, would set one of the P flags instead of Zed.
            for (const AnimatorParameter& p : a.controller.asset->parameters()) {
                if (p.name == "Zed") continue;
                EXPECT_FALSE(a.getBool(p.name)) << p.name;
            }
        }
    animators[0]->setBool(zed, true);
    // Zed moves from second place to first and Zz takes the second, so a handle still using its
    // old index would set Zz. The last check of this test catches that.
    animators[0]->setController(controllerWith({"Zed", "Zz"}));
    EXPECT_FALSE(animators[0]->getBool(zed)); // a new controller starts from its defaults
    animators[0]->setBool(zed, true);
    EXPECT_TRUE(animators[0]->getBool("Zed"));
    EXPECT_FALSE(animators[0]->getBool("Zz"));
}

TEST_F(AnimatorControllers, SwappingTheControllerStartsAfresh) {
    Animator* a = makeFighter();
    a->setBool("IsFight", true);
    frames(2);
    ASSERT_EQ(a->currentStateName(), "Attack");
    auto other = AnimatorController::parse(R"({"parameters": {"IsFight": false}, "states": [{"name": "Stand"}]})", "inline");
    a->setController(other);
    // Checked before any frame runs: the swap itself puts the animator in the new default state.
    // The flag has the same name in both controllers, yet its old value is not carried over.
    EXPECT_EQ(a->currentStateName(), "Stand");
    EXPECT_FALSE(a->getBool("IsFight"));
    frames(2);
    EXPECT_EQ(a->currentStateName(), "Stand");
}

TEST_F(AnimatorControllers, BrokenControllerFilesSayWhereAndWhat) {
    // A missing key is reported at the object that lacks it, here "/" for the root, while a bad
    // value is reported at its own place. The second state named A gives "bad.json:
    // /states/1/name: " followed by the fault.
    const std::vector<test::BrokenAsset> cases = {
        {R"({"states": [)", "/", "not valid JSON"},
        {R"([])", "/", "expected a JSON object"},
        {R"({"parameters": {}})", "/", "missing \"states\""},
        {R"({"states": []})", "/states", "at least one state"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name", "a second state named \"A\""},
        {R"({"states": [{"name": "A", "speed": -1}]})", "/states/0/speed", "cannot be negative"},
        {R"({"states": [{"name": "A", "clip": "../../etc/passwd"}]})", "/states/0/clip", "refused clip path"},
        {R"({"states": [{"name": "A", "loop": 1}]})", "/states/0/loop", "expected true or false"},
        {R"({"states": [{"name": "A", "clips": "x"}]})", "/states/0/clips", "unknown key \"clips\""},
        {R"({"parameters": {"IsMove": 0}, "states": [{"name": "A"}]})", "/parameters/IsMove", "parameters are bools"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "/defaultState", "no state named \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})", "/transitions/0/to",
         "no state named \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": {"IsMove": true}}]})",
         "/transitions/0/conditions/IsMove", "no parameter named \"IsMove\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "/transitions/0",
         "needs conditions or an exit time"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "exitTime": 1}]})",
         "/transitions/0/exitTime", "from any state cannot have an exit time"},
    };
    test::expectAssetErrors(cases, [](const char* json, const char* source) { AnimatorController::parse(json, source); });
}

// Unlike parse, which throws, load turns the fault into a log entry and an empty result. An absent
// file gives an empty result too.
TEST_F(AnimatorControllers, BrokenFileLoadsAsNothingWithAnErrorNamingIt) {
    EXPECT_FALSE(resources().load<AnimatorController>("animation/Broken"));
    EXPECT_TRUE(logged(log::Level::Error, "Broken.json: /transitions/0/to: no state named \"Jump\""));
    EXPECT_FALSE(resources().load<AnimatorController>("animation/NoSuchController"));
}

// A broken reference costs only the part it names. The controller still loads, and both states
// keep their index, one without its clip and the other without its hook.
TEST_F(AnimatorControllers, MissingClipOrHookIsLeftOutWithAnError) {
    auto ctl = asset<AnimatorController>("animation/MissingClip");
    ASSERT_TRUE(ctl);
    EXPECT_TRUE(logged(log::Level::Error, "MissingClip.json: /states/0/clip: missing or broken clip"));
    EXPECT_TRUE(logged(log::Level::Error, "MissingClip.json: /states/1/hooks/0: no state hook type \"NoSuchHook\""));
    EXPECT_FALSE(ctl->states()[0].clip);
    EXPECT_TRUE(ctl->states()[1].clip);
    EXPECT_TRUE(ctl->states()[1].hooks.empty());

    SceneObject* o = scene().createObject("Idler");
    auto* a = o->addComponent<Animator>();
    a->setController(ctl);
    frames(90); // a state without a clip still counts its time
    EXPECT_EQ(a->currentStateName(), "Idle");
    // 90 frames are 1.5 s and read as 1.5, so without a clip the time counts as if a pass lasted
    // one second.
    EXPECT_NEAR(a->normalizedTime(), 1.5f, 1e-3f);
}

} // namespace
} // namespace bt
