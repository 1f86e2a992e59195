// Tween callbacks, lifetimes and the shapes game code relies on (jumps, paths, value fades).
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

class TweenCallbacks : public test::EngineFixture {};

TEST_F(TweenCallbacks, DestroyedTargetStopsWithoutCallingBack) {
    // Destroyed before the tween phase of a frame, and destroyed by the tween's own update.
    for (const bool fromUpdate : {false, true}) {
        SCOPED_TRACE(fromUpdate ? "destroyed by its update callback" : "destroyed between frames");
        SceneObject* o = scene().createObject("Coin");
        SceneObject* child = scene().createObject("Shine", o);
        int updates = 0, completions = 0, childUpdates = 0;
        Tween t = tween::moveTo(*o, {0, 100, 0}, 0.5f).onComplete([&] { ++completions; });
        t.onUpdate([&, o, fromUpdate] {
            ++updates;
            if (fromUpdate && updates == 5) scene().destroy(o);
        });
        tween::scaleTo(*child, 0, 0.5f).onUpdate([&] { ++childUpdates; });
        frames(5);
        if (!fromUpdate) scene().destroy(o);
        frames(60);
        EXPECT_EQ(updates, 5);
        // The child goes with its parent; its tween runs after the parent's in the same frame.
        EXPECT_EQ(childUpdates, fromUpdate ? 4 : 5);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(t.isActive());
        EXPECT_EQ(engine->service<TweenRunner>().activeCount(), 0u);
    }
    EXPECT_FALSE(logged(log::Level::Error, ""));
    EXPECT_FALSE(logged(log::Level::Warning, ""));
}

TEST_F(TweenCallbacks, ValueTweenLinkedToAComponentStopsWithIt) {
    SceneObject* o = scene().createObject("Image");
    Behaviour* image = o->addComponent<Behaviour>();
    float alpha = 1;
    tween::value(1.0f, 0.0f, 1, [&](float a) { alpha = a; }).linkTo(*image);
    frames(10);
    const float at = alpha;
    scene().destroy(image);
    frames(60);
    EXPECT_EQ(alpha, at);
    EXPECT_LT(at, 1.0f);
}

TEST_F(TweenCallbacks, MoverLinkedToAnotherObjectMovesItsOwnAndStopsWithEither) {
    // A coin flying across a panel: it stops when the panel closes, and when the coin goes.
    struct Case {
        const char* what;
        std::function<void(SceneObject& panel, SceneObject& coin)> stop;
    };
    const Case cases[] = {
        {"the panel is destroyed", [this](SceneObject& panel, SceneObject&) { scene().destroy(&panel); }},
        {"the coin is destroyed", [this](SceneObject&, SceneObject& coin) { scene().destroy(&coin); }},
        {"the panel's tweens are killed",
         [this](SceneObject& panel, SceneObject&) { EXPECT_EQ(engine->service<TweenRunner>().killTweensOf(panel), 1u); }},
        {"the coin's tweens are killed",
         [this](SceneObject&, SceneObject& coin) { EXPECT_EQ(engine->service<TweenRunner>().killTweensOf(coin), 1u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* panel = scene().createObject("Panel");
        SceneObject* coin = scene().createObject("Coin");
        const Ref<SceneObject> panelLeft(panel), coinLeft(coin);
        int updates = 0;
        bool completed = false;
        Tween t = tween::moveTo(*coin, {10, 0, 0}, 1).linkTo(*panel).onUpdate([&] { ++updates; }).onComplete([&] {
            completed = true;
        });
        frames(10);
        EXPECT_EQ(panel->transform().position(), Vec3(0)); // the link does not move the panel
        EXPECT_GT(coin->transform().position().x, 0.0f);
        c.stop(*panel, *coin);
        frames(60);
        EXPECT_EQ(updates, 10);
        EXPECT_FALSE(completed);
        EXPECT_FALSE(t.isActive());
        // Whichever of the two is left goes before the next case.
        if (panelLeft) {
            EXPECT_EQ(panelLeft->transform().position(), Vec3(0));
            scene().destroy(panelLeft.get());
        }
        if (coinLeft) scene().destroy(coinLeft.get());
        frames(1);
    }
    EXPECT_FALSE(logged(log::Level::Error, ""));
}

TEST_F(TweenCallbacks, CallbacksMayStartAndKillTweensWhileTheRunnerIterates) {
    SceneObject* o = scene().createObject("Coin");
    // Each completion starts the next leg; every update also starts (and kills) a crowd of short
    // tweens, so the runner's list grows and reallocates under its own loop.
    std::vector<int> legEnds;
    std::vector<Tween> spawned;
    std::function<void(int)> leg = [&](int n) {
        tween::moveX(*o, static_cast<float>(n + 1), 0.5f)
            .onUpdate([&] {
                for (int i = 0; i < 50; ++i) spawned.push_back(tween::value(0.0f, 1.0f, 0.1f, [](float) {}));
                for (std::size_t i = 0; i + 10 < spawned.size(); i += 7) spawned[i].kill();
            })
            .onComplete([&, n] {
                legEnds.push_back(static_cast<int>(time::frameCount()));
                if (n < 2) leg(n + 1);
            });
    };
    const auto start = time::frameCount();
    leg(0);
    frames(120);
    // A leg made in a callback first advances in the next frame, so each takes its full 30 frames.
    EXPECT_EQ(legEnds, (std::vector<int>{static_cast<int>(start + 30), static_cast<int>(start + 60),
                                         static_cast<int>(start + 90)}));
    EXPECT_EQ(o->transform().position().x, 3.0f);
}

TEST_F(TweenCallbacks, KilledTweenStaysWhereItIsAndIsSilent) {
    SceneObject* o = scene().createObject("Mark");
    bool completed = false;
    int updates = 0;
    Tween t = tween::scaleTo(*o, 0, 0.5f).onUpdate([&] { ++updates; }).onComplete([&] { completed = true; });
    frames(10);
    t.kill();
    const Vec3 scale = o->transform().localScale();
    frames(40);
    EXPECT_EQ(o->transform().localScale(), scale);
    EXPECT_EQ(updates, 10);
    EXPECT_FALSE(completed);
    t.setEase(Ease::Linear).onComplete([&] { completed = true; }).play(); // a spent handle ignores it all
    frames(40);
    EXPECT_FALSE(completed);
}

TEST_F(TweenCallbacks, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    SceneObject* o = scene().createObject("Mover");
    bool completed = false;
    tween::moveX(*o, 1, 0.5f).onUpdate([] { throw std::runtime_error("tilt failed"); }).onComplete([&] {
        completed = true;
    });
    frames(30);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(logged(log::Level::Error, "tilt failed"));
}

TEST_F(TweenCallbacks, ThrowingSetterOrGetterIsLoggedAndLaterTweensStillRun) {
    // A value tween's getter and setter are game code too: what they throw must not stop the
    // tweens made after them. Without a start value a tween stops; a failing setter goes on.
    SceneObject* o = scene().createObject("Mover");
    int setterCalls = 0, startlessCalls = 0;
    tween::value([]() -> float { throw std::runtime_error("no start value"); }, 1.0f, 0.5f,
                 [&](float) { ++startlessCalls; });
    tween::value(0.0f, 1.0f, 0.5f, [&](float) {
        ++setterCalls;
        throw std::runtime_error("setter failed");
    });
    bool completed = false;
    tween::moveX(*o, 2, 0.5f).onComplete([&] { completed = true; });
    frames(30);
    EXPECT_TRUE(completed);
    EXPECT_EQ(o->transform().position().x, 2.0f);
    EXPECT_EQ(setterCalls, 30); // logged and carried on, as a throwing update callback is
    EXPECT_EQ(startlessCalls, 0);
    EXPECT_TRUE(logged(log::Level::Error, "no start value"));
    EXPECT_TRUE(logged(log::Level::Error, "setter failed"));
    EXPECT_EQ(engine->service<TweenRunner>().activeCount(), 0u);
}

TEST_F(TweenCallbacks, AxisTweensOfOneObjectRunTogether) {
    // A jump: z forward 5 over 2 s; y up 1 over 1 s, then down to the fixed 0.138 over 1 s.
    SceneObject* o = scene().createObject("Fighter");
    o->transform().setPosition({2, 0, 10});
    bool landed = false;
    tween::moveZ(*o, 15, 2).onComplete([&] { landed = true; });
    tween::moveY(*o, 1, 1).onComplete([o] { tween::moveY(*o, 0.138f, 1); });
    frames(60);
    EXPECT_NEAR(o->transform().position().y, 1.0f, 1e-6f);
    frames(60);
    EXPECT_TRUE(landed);
    EXPECT_EQ(o->transform().position().z, 15.0f);
    EXPECT_NEAR(o->transform().position().y, 0.138f, 0.01f); // the down leg started a frame later
    frames(1);
    EXPECT_EQ(o->transform().position(), Vec3(2, 0.138f, 15));
}

TEST_F(TweenCallbacks, PathStartsFromTheCurrentPositionAndWalksAtAnEvenSpeed) {
    SceneObject* o = scene().createObject("Camera");
    o->transform().setPosition({0, 0, 0});
    // Legs of 3, 4 and 5: 12 in all.
    const std::vector<Vec3> waypoints{{3, 0, 0}, {3, 4, 0}, {3, 4, 5}};
    std::vector<Vec3> seen;
    tween::path(*o, waypoints, 1.2f, 10).setEase(Ease::Linear).onUpdate([&] { seen.push_back(o->transform().position()); });
    o->transform().setPosition({0, 0, 0});
    frames(72);
    ASSERT_EQ(seen.size(), 72u);
    EXPECT_TRUE(approxEqual(seen[17], {3, 0, 0}, 1e-3f));   // 0.3 s: 3 along
    EXPECT_TRUE(approxEqual(seen[26], {3, 1.5f, 0}, 1e-3f)); // 0.45 s: 4.5 along
    EXPECT_TRUE(approxEqual(seen[41], {3, 4, 0}, 1e-3f));   // 0.7 s: 7 along
    EXPECT_EQ(seen.back(), Vec3(3, 4, 5));
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_NEAR(glm::length(seen[i] - seen[i - 1]), 12.0f / 72, 1e-3f) << "frame " << i;
}

TEST_F(TweenCallbacks, SmoothPathPassesThroughItsWaypoints) {
    SceneObject* o = scene().createObject("Camera");
    const std::vector<Vec3> waypoints{{4, 4, 0}, {8, 0, 0}};
    bool passedTop = false;
    tween::path(*o, waypoints, 1, 20, PathType::CatmullRom).setEase(Ease::Linear).onUpdate([&] {
        if (approxEqual(o->transform().position(), {4, 4, 0}, 0.1f)) passedTop = true;
        EXPECT_LE(o->transform().position().y, 4.6f);
    });
    frames(60);
    EXPECT_TRUE(passedTop);
    EXPECT_EQ(o->transform().position(), Vec3(8, 0, 0));
}

TEST_F(TweenCallbacks, ValueTweenWithAGetterReadsItsStartWhenItStarts) {
    // A fade made in the same frame as an instant fade to 1 starts from 1, as a chain would.
    float alpha = 0.1f;
    auto get = [&] { return alpha; };
    auto set = [&](float a) { alpha = a; };
    tween::value(get, 1.0f, 0, set);
    std::vector<float> seen;
    tween::value(get, 0.3f, 0.3f, set).setEase(Ease::Linear).onUpdate([&] { seen.push_back(alpha); });
    frames(18);
    ASSERT_EQ(seen.size(), 18u);
    EXPECT_NEAR(seen[0], 1.0f - 0.7f / 18, 1e-4f);
    EXPECT_NEAR(seen.back(), 0.3f, 1e-6f);
}

} // namespace
} // namespace bt
