// Tween timing: frames, easing, pause, loops and scaled time.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

// The expected frame counts rest on a step of 1/60 s per frame at normal time scale, so a 0.5 s
// tween spans 30 frames.
class TweenTiming : public test::EngineFixture {
protected:
    SceneObject* makeObject(const Vec3& at = Vec3(0)) {
        SceneObject* o = scene().createObject("Mover");
        o->transform().setPosition(at);
        return o;
    }
};

TEST_F(TweenTiming, HalfSecondMoveLandsExactlyOnItsTargetAtTheThirtiethFrame) {
    SceneObject* o = makeObject({1, 2, 3});
    const Vec3 target{4, -2, 9.5f};
    int completedAtFrame = -1;
    tween::moveTo(*o, target, 0.5f).onComplete([&] { completedAtFrame = static_cast<int>(time::frameCount()); });
    // The tween exists before this is read but takes its first step in the next frame, so its
    // thirtieth step falls in frame startFrame + 30.
    const auto startFrame = time::frameCount();

    frames(29);
    // One frame short, the default ease stands at 1 - (1/30)^2, about 0.9989 of the way, so x is
    // about 3.997 and not yet 4.
    EXPECT_NE(o->transform().position(), target);
    EXPECT_EQ(completedAtFrame, -1);
    frames(1);
    EXPECT_EQ(o->transform().position(), target); // exactly, not approximately
    EXPECT_EQ(completedAtFrame, startFrame + 30);
    EXPECT_EQ(engine->service<TweenRunner>().activeCount(), 0u);
}

TEST_F(TweenTiming, TransformTweensDriveTheirOwnSpaceUnderAMovedParent) {
    // Under a parent at (10, 0, 0) scaled 2, world and local targets differ.
    struct Case {
        const char* what;
        std::function<Tween(SceneObject&)> make;
        std::function<Vec3(const Transform&)> read;
        Vec3 expected;
    };
    // The second and third cases make the same tween and read it in different spaces. Local (4, 2,
    // 0) is 10 + 2 * 4 = 18 and 0 + 2 * 2 = 4 in the world. The scale is read locally, so the
    // parent's 2 does not enter into it.
    const Case cases[] = {
        {"world move", [](SceneObject& o) { return tween::moveTo(o, {4, 2, 0}, 0.5f); },
         [](const Transform& t) { return t.position(); }, {4, 2, 0}},
        {"local move", [](SceneObject& o) { return tween::localMoveTo(o, {4, 2, 0}, 0.5f); },
         [](const Transform& t) { return t.localPosition(); }, {4, 2, 0}},
        {"local move seen in the world", [](SceneObject& o) { return tween::localMoveTo(o, {4, 2, 0}, 0.5f); },
         [](const Transform& t) { return t.position(); }, {18, 4, 0}},
        {"scale", [](SceneObject& o) { return tween::scaleTo(o, {3, 1, 0.5f}, 0.5f); },
         [](const Transform& t) { return t.localScale(); }, {3, 1, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* parent = makeObject({10, 0, 0});
        parent->transform().setLocalScale(Vec3(2));
        SceneObject* o = scene().createObject("Child", parent);
        c.make(*o);
        frames(30);
        EXPECT_TRUE(approxEqual(c.read(o->transform()), c.expected, 1e-5f));
        scene().destroy(parent);
        frames(1);
    }
}

TEST_F(TweenTiming, DefaultEaseIsQuadraticOut) {
    SceneObject* o = makeObject();
    tween::moveX(*o, 10, 0.5f);
    frames(15); // half the time: 1 - (1 - 0.5)^2 = 0.75 of the way
    EXPECT_NEAR(o->transform().position().x, 7.5f, 1e-3f);
}

TEST_F(TweenTiming, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Walks the enumerators by number, so it covers those from Linear to OutBounce. An ease
    // declared after OutBounce would go untested until this bound is moved.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::OutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(applyEase(static_cast<Ease>(e), 0), 0.0f);
        EXPECT_EQ(applyEase(static_cast<Ease>(e), 1), 1.0f);
        // Looking just inside each end catches a curve that hits 0 and 1 exactly but jumps next to
        // them. The tolerance still lets a steep ease through: 2e-3 over a step of 1e-4 allows a
        // slope of about 20.
        EXPECT_NEAR(applyEase(static_cast<Ease>(e), 1e-4f), 0.0f, 2e-3f);
        EXPECT_NEAR(applyEase(static_cast<Ease>(e), 1 - 1e-4f), 1.0f, 2e-3f);
    }
    EXPECT_GT(applyEase(Ease::OutBack, 0.7f), 1.0f); // overshoots, then settles
}

TEST_F(TweenTiming, UpdateRunsEveryFrameAfterTheValueIsSet) {
    SceneObject* o = makeObject();
    std::vector<float> seen;
    // The callback reads the transform rather than counting calls. If it ran before the value was
    // set, the first entry would be 0 instead of 1/30.
    tween::moveY(*o, 1, 0.5f).setEase(Ease::Linear).onUpdate([&] { seen.push_back(o->transform().position().y); });
    // Ten frames more than the tween needs: the 30 entries show that the completing frame still
    // updates and that no update follows it.
    frames(40);
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_NEAR(seen[0], 1.0f / 30, 1e-4f);
    EXPECT_NEAR(seen[14], 0.5f, 1e-4f);
    EXPECT_EQ(seen.back(), 1.0f);
}

TEST_F(TweenTiming, PausedTweenHoldsAndResumesWhereItStopped) {
    SceneObject* o = makeObject();
    bool done = false;
    // Linear over 30 units and 30 frames gives one unit per frame, so z equals the number of
    // frames played.
    Tween t = tween::moveZ(*o, 30, 0.5f).setEase(Ease::Linear).onComplete([&] { done = true; });
    int updates = 0;
    t.onUpdate([&] { ++updates; });
    frames(10);
    t.pause();
    const float held = o->transform().position().z;
    EXPECT_NEAR(held, 10.0f, 1e-3f);
    // A paused tween is not playing but stays active; only finishing, being killed or losing its
    // target ends it.
    EXPECT_FALSE(t.isPlaying());
    EXPECT_TRUE(t.isActive());

    frames(100);
    EXPECT_EQ(o->transform().position().z, held);
    EXPECT_EQ(updates, 10);

    t.play();
    // Ten of the 30 frames were played before the pause, so 20 remain. Completion on the twentieth
    // shows that the 100 paused frames counted for nothing.
    frames(19);
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(o->transform().position().z, 30.0f);
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTiming, ScaledTimeStretchesTheTween) {
    SceneObject* o = makeObject();
    engine->clock().setTimeScale(0.5f);
    bool done = false;
    tween::moveX(*o, 1, 0.5f).onComplete([&] { done = true; });
    // At half speed each frame adds 1/120 s, so 0.5 s of tween takes 60 frames instead of 30.
    frames(59);
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_TRUE(done);

    // With time stopped the tween neither moves nor completes: x stays at 1, where the first tween
    // left it.
    engine->clock().setTimeScale(0);
    Tween frozen = tween::moveX(*o, 5, 0.1f);
    frames(30);
    EXPECT_EQ(o->transform().position().x, 1.0f);
    EXPECT_TRUE(frozen.isActive());
}

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    // The frame counts must rise within a case, since the test only steps forward between them.
    std::vector<std::pair<int, float>> framesAndX; // x after that many frames in total
    // -1 stands for never, matching the initial value of completedAt in the test.
    int completesAt;
};

// Between cycles a restart already shows the next start, so x is 0 at frame 30, while the last
// cycle rests at its end, 6 at frame 60. A yoyo runs every second cycle backwards: frame 40 is 10
// frames into the way back, 6 - 6 * 10 / 30 = 4.
TEST_F(TweenTiming, LoopsRestartOrYoyoAndCompleteAfterTheLastCycle) {
    // A linear 0 -> 6 tween of 0.5 s, i.e. 30 frames per cycle.
    const std::vector<LoopCase> cases = {
        {"restart x2", LoopType::Restart, 2, {{15, 3}, {30, 0}, {45, 3}, {60, 6}}, 60},
        {"yoyo x2", LoopType::Yoyo, 2, {{15, 3}, {30, 6}, {40, 4}, {60, 0}}, 60},
        {"yoyo x3 ends at the far end", LoopType::Yoyo, 3, {{75, 3}, {90, 6}}, 90},
        {"forever", LoopType::Yoyo, -1, {{30, 6}, {60, 0}, {600, 0}}, -1},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = makeObject();
        int completedAt = -1, frame = 0;
        tween::moveX(*o, 6, 0.5f)
            .setEase(Ease::Linear)
            .setLoops(c.loops, c.type)
            .onComplete([&] { completedAt = frame; });
        for (const auto& [at, x] : c.framesAndX) {
            while (frame < at) {
                // Counted before the frame runs, because onComplete reads it during that frame;
                // counting afterwards would report completion one frame early.
                ++frame;
                frames(1);
            }
            EXPECT_NEAR(o->transform().position().x, x, 1e-3f) << "after frame " << at;
        }
        EXPECT_EQ(completedAt, c.completesAt);
        // The endless tween would otherwise outlive its case, with a callback that refers to
        // locals of this iteration.
        engine->service<TweenRunner>().killAll();
        frames(1);
    }
}

TEST_F(TweenTiming, SnappingRoundsEveryAxis) {
    SceneObject* o = makeObject();
    tween::moveTo(*o, {10, -10, 3}, 1).setEase(Ease::Linear).setSnapping();
    // The z axis sits on the half, 3 / 6 = 0.5, and is expected to go up to 1.
    frames(10); // 1/6 of the way: (1.67, -1.67, 0.5)
    EXPECT_EQ(o->transform().position(), Vec3(2, -2, 1));
}

TEST_F(TweenTiming, InstantTweenLandsAtItsFirstStep) {
    float alpha = 0.1f;
    int completions = 0;
    tween::value([&] { return alpha; }, 1.0f, 0, [&](float a) { alpha = a; }).onComplete([&] { ++completions; });
    // Making the tween writes nothing, even with zero duration; the value changes in the next
    // frame.
    EXPECT_EQ(alpha, 0.1f);
    frames(1);
    EXPECT_EQ(alpha, 1.0f);
    frames(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTiming, TweensTooShortToMeasureRunLikeInstantOnesEvenLoopingForever) {
    // Below the runner's time tolerance a cycle would end before it began, and a looping tween
    // would spin within one frame: such tweens take one cycle per frame, as instant ones do.
    for (const float seconds : {0.0f, 1e-6f, 5e-6f, -1.0f}) {
        SCOPED_TRACE(seconds);
        std::vector<float> seen;
        Tween t = tween::value(0.0f, 1.0f, seconds, [&](float v) { seen.push_back(v); })
                      .setLoops(-1, LoopType::Yoyo)
                      .setEase(Ease::Linear);
        frames(3);
        // Each frame writes the end of one yoyo cycle: 1 going out, 0 coming back, then 1 again.
        EXPECT_EQ(seen, (std::vector<float>{1, 0, 1}));
        EXPECT_TRUE(t.isActive());
        // The setter holds a reference to this iteration's vector, so the endless tween has to
        // stop before the vector goes out of scope.
        t.kill();
    }
}

} // namespace
} // namespace bt
