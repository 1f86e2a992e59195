// The pose path: a clip's pose at a time is worked out once and shared by every figure there,
// so what each figure gets must be exactly what sampling its curves gives; figures at other
// times, parts that are gone and controllers with many flags must still be right.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

#include "engine/animation/AnimationClip.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace bt {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Every kind of stretch: a bobbing position, a swing about one axis, a turn of two angles at
// once, a held rotation, a stepped scale and an animated property.
const char* kClip = R"({
  "name": "Walk",
  "length": 0.5,
  "curves": [
    {"path": "Rig", "property": "position", "keys": [
      {"time": 0, "value": [0, 0, 0]}, {"time": 0.125, "value": [0, 0.045, 0]}, {"time": 0.25, "value": [0, 0, 0]},
      {"time": 0.375, "value": [0, 0.045, 0]}, {"time": 0.5, "value": [0, 0, 0]}]},
    {"path": "Rig", "property": "rotation", "keys": [{"time": 0, "value": [10, 0, 0]}, {"time": 0.5, "value": [10, 0, 0]}]},
    {"path": "Rig/Leg", "property": "rotation", "keys": [
      {"time": 0, "value": [-38, 0, 0]}, {"time": 0.125, "value": [0, 0, 0]}, {"time": 0.25, "value": [38, 0, 0]},
      {"time": 0.375, "value": [0, 0, 0]}, {"time": 0.5, "value": [-38, 0, 0]}]},
    {"path": "Rig/Arm", "property": "rotation", "keys": [{"time": 0.1, "value": [35, 0, -6]}, {"time": 0.4, "value": [-20, 15, -6]}]},
    {"path": "Rig/Arm", "property": "scale", "interpolation": "step", "keys": [
      {"time": 0, "value": [1, 1, 1]}, {"time": 0.25, "value": [1.2, 1.2, 1.2]}]},
    {"path": "Rig", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]}
  ]
})";

bool sameBits(const Vec4& a, const Vec4& b) { return std::memcmp(&a, &b, sizeof(Vec4)) == 0; }
bool sameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

Vec4 sampledOnItsOwn(const ClipCurve& c, float t) {
    if (c.property != ClipProperty::Rotation) return c.sample(t);
    const Quat q = glm::normalize(c.sampleRotation(t));
    return Vec4(q.x, q.y, q.z, q.w);
}

class PosePath : public test::AnimationFixture {
protected:
    std::shared_ptr<AnimationClip> clip = AnimationClip::parse(kClip, "Walk.json", "Walk");

    // A figure: Root / Rig / {Leg, Arm}, played by a looping ClipPlayer.
    SceneObject* figure(const char* name) {
        SceneObject* root = scene().createObject(name);
        SceneObject* rig = scene().createObject("Rig", root);
        scene().createObject("Leg", rig);
        scene().createObject("Arm", rig);
        auto* player = root->addComponent<ClipPlayer>();
        player->loop = true;
        player->clip = AssetRef<AnimationClip>{"Walk", clip};
        player->play();
        return root;
    }
};

TEST_F(PosePath, SharedPosesAreBitForBitWhatEachCurveGivesAtThatTime) {
    // Frame steps through several passes, key times exactly, the ends and beyond, and random
    // times back and forth that share slots with the others and push them out.
    std::vector<float> times;
    for (int i = 0; i < 200; ++i) times.push_back(std::fmod(static_cast<float>(i) * kFrame, 0.5f));
    for (float t : {0.0f, 0.1f, 0.125f, 0.25f, 0.4f, 0.5f, -1.0f, 7.0f}) times.push_back(t);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> anywhere(-0.1f, 0.6f);
    for (int i = 0; i < 2000; ++i) times.push_back(anywhere(random));
    for (int i = 0; i < 200; ++i) times.push_back(std::fmod(static_cast<float>(i) * kFrame, 0.5f));

    for (float t : times) {
        const Vec4* pose = clip->poseAt(t);
        for (std::size_t i = 0; i < clip->curves().size(); ++i)
            ASSERT_TRUE(sameBits(pose[i], sampledOnItsOwn(clip->curves()[i], t)))
                << "curve " << i << " at " << t << " s (bits " << std::bit_cast<std::uint32_t>(t) << ")";
    }
}

TEST_F(PosePath, KeysFoundFromAHintAreTheKeysASearchFinds) {
    const ClipCurve& leg = clip->curves()[2];
    std::uint32_t hint = 0;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> anywhere(-0.1f, 0.6f);
    for (int i = 0; i < 2000; ++i) {
        // Mostly small steps forward, as a play head goes; now and then a jump either way.
        const float t = i % 7 == 0 ? anywhere(random) : std::fmod(static_cast<float>(i) * kFrame, 0.5f);
        ASSERT_TRUE(sameBits(leg.sampleRotation(t, hint), leg.sampleRotation(t))) << t;
    }
}

TEST_F(PosePath, FiguresAtTheirOwnTimesEachGetTheirOwnPose) {
    SceneObject* first = figure("First");
    frames(7);
    SceneObject* second = figure("Second"); // starts 7 frames later
    frames(20);
    for (SceneObject* f : {first, second}) {
        const float t = std::fmod(static_cast<float>(f == first ? 27 : 20) * kFrame, 0.5f);
        SCOPED_TRACE(f->name());
        const Transform& leg = f->find("Rig/Leg")->transform();
        EXPECT_TRUE(sameBits(leg.localRotation(), glm::normalize(clip->curves()[2].sampleRotation(t))));
        const Transform& arm = f->find("Rig/Arm")->transform();
        EXPECT_TRUE(sameBits(arm.localRotation(), glm::normalize(clip->curves()[3].sampleRotation(t))));
        EXPECT_TRUE(sameBits(Vec4(arm.localScale(), 0), Vec4(Vec3(clip->curves()[4].sample(t)), 0)));
    }
    EXPECT_FALSE(sameBits(first->find("Rig/Leg")->transform().localRotation(),
                          second->find("Rig/Leg")->transform().localRotation()));
}

TEST_F(PosePath, APartThatIsGoneIsLeftOutEvenWhenANewOneTakesItsPlace) {
    SceneObject* f = figure("Fighter");
    frames(3);
    SceneObject* leg = f->find("Rig/Leg");
    scene().destroy(leg);
    frames(1); // the leg goes at the end of this frame
    // A new part of the same name made where the old one's transform was: the clip found its
    // parts when it started, and this is not one of them.
    SceneObject* stranger = scene().createObject("Leg", f->find("Rig"));
    stranger->transform().setLocalEulerAngles({0, 0, 45});
    const Quat held = stranger->transform().localRotation();
    frames(5);
    EXPECT_TRUE(sameBits(stranger->transform().localRotation(), held));
    EXPECT_NE(f->find("Rig/Arm")->transform().localRotation(), Quat(1, 0, 0, 0)); // the rest plays on
}

TEST_F(PosePath, ControllersWithMoreThanSixtyFourFlagsStillTakeTheirTransitions) {
    // Bit masks hold 64 flags; a controller with more is tried transition by transition. Flag 63
    // is the last the masks hold, flag 64 the first they cannot.
    for (int flag : {0, 63, 64}) {
        std::string params;
        for (int i = 0; i < 66; ++i) params += (i ? ", " : "") + std::string("\"F") + std::to_string(i) + "\": false";
        const std::string name = "F" + std::to_string(flag);
        const std::string json = "{\"parameters\": {" + params +
                                 "}, \"states\": [{\"name\": \"Idle\"}, {\"name\": \"Go\"}], \"transitions\": ["
                                 "{\"from\": \"Idle\", \"to\": \"Go\", \"conditions\": {\"" + name + "\": true, \"F1\": false}},"
                                 "{\"from\": \"Go\", \"to\": \"Idle\", \"conditions\": {\"" + name + "\": false}}]}";
        SCOPED_TRACE(name);
        auto* a = scene().createObject("A")->addComponent<Animator>();
        a->setController(AnimatorController::parse(json, "many.json"));
        frames(2);
        EXPECT_EQ(a->currentStateName(), "Idle");
        a->setBool(name, true);
        frames(1);
        EXPECT_EQ(a->currentStateName(), "Go");
        a->setBool(name, false);
        frames(1);
        EXPECT_EQ(a->currentStateName(), "Idle");
        scene().destroyImmediate(&a->object());
    }
}

} // namespace
} // namespace bt
