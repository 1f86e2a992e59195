/*
 * Exercises coroutine tasks: waits counted in scaled game time, exceptions, release at engine
 * stop, and delayed calls by name. A task runs at once up to its first wait; after that frames
 * moves it on, at 1/60 s each, so frame counts stand for exact times.
 */
#include <gtest/gtest.h>

#include "engine/core/Registry.h"
#include "engine/core/Task.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

class Tasks : public test::EngineFixture {};

std::vector<std::string> steps;

Task<int> countTo(int n) {
    // Each zero wait costs one frame, so countTo(3) returns three frames after it is called.
    for (int i = 0; i < n; ++i) co_await wait(0);
    co_return n;
}

Task<> sequence() {
    steps.push_back("begin");
    co_await wait(1000);
    steps.push_back("after 1000");
    int n = co_await countTo(3);
    steps.push_back("counted " + std::to_string(n));
}

TEST_F(Tasks, WaitsResumeInLaterFramesInScaledTime) {
    steps.clear();
    detach(sequence());
    EXPECT_EQ(steps, (std::vector<std::string>{"begin"}));
    frames(59);
    EXPECT_EQ(steps.size(), 1u);
    frames(1); // 60 frames of 1/60 s = 1000 ms
    EXPECT_EQ(steps.back(), "after 1000");
    frames(3);
    EXPECT_EQ(steps.back(), "counted 3");
    EXPECT_EQ(liveTaskCount(), 0u);
}

// Coroutines take what they need as parameters: a capturing lambda would dangle.
Task<> bumpAfter(double ms, int* counter) {
    co_await wait(ms);
    ++*counter;
}

TEST_F(Tasks, AZeroWaitResumesNextFrameNotThisOne) {
    int resumed = 0;
    auto t = bumpAfter(0, &resumed);
    EXPECT_EQ(resumed, 0);
    frames(1);
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(t.done());
}

TEST_F(Tasks, TimeScaleStretchesWaits) {
    // At half speed each frame adds 8.33 ms of game time: 59 frames give 491.7 ms, 60 give the
    // 500.
    engine->clock().setTimeScale(0.5f);
    int done = 0;
    auto t = bumpAfter(500, &done);
    frames(59);
    EXPECT_EQ(done, 0);
    frames(1);
    EXPECT_EQ(done, 1);
}

Task<int> failing() {
    co_await wait(0);
    throw std::runtime_error("broken step");
}

Task<> catching(bool* caught) {
    try {
        co_await failing();
    } catch (const std::runtime_error&) {
        *caught = true;
    }
}

TEST_F(Tasks, AnExceptionEndsTheTaskAndReachesTheAwaiterOrTheLog) {
    bool caught = false;
    auto outer = catching(&caught);
    // The same failure twice: awaited, it is rethrown in catching; detached, it has no awaiter and
    // goes to the log.
    detach(failing());
    frames(2);
    EXPECT_TRUE(caught);
    EXPECT_TRUE(logged(log::Level::Error, "task ended by an exception: broken step"));
}

TEST_F(Tasks, PendingTasksAreFreedWhenTheEngineStops) {
    int never = 0;
    detach(bumpAfter(100000, &never));
    EXPECT_EQ(liveTaskCount(), 1u);
    engine.reset();
    EXPECT_EQ(liveTaskCount(), 0u);
    engine = std::make_unique<Engine>(options);
}

struct Invoked : Behaviour {
    int calls = 0;
    void Ping() { ++calls; }
};

TEST_F(Tasks, DelayedCallsByNameSkipGoneBehaviours) {
    registry().add<Invoked, Behaviour>("Invoked").op("Ping", &Invoked::Ping);
    auto* a = scene().createObject("a")->addComponent<Invoked>();
    auto* b = scene().createObject("b")->addComponent<Invoked>();
    // Delays are in seconds: 2 s are 120 frames, so the call is due after 1 + 118 + 1, long after
    // b has been destroyed.
    a->invoke("Ping", 2.0f);
    b->invoke("Ping", 2.0f);
    a->invoke("Missing", 0.1f);
    frames(1);
    scene().destroy(&b->object());
    frames(118);
    EXPECT_EQ(a->calls, 0);
    frames(1);
    EXPECT_EQ(a->calls, 1);
    EXPECT_TRUE(logged(log::Level::Warning, "no operation Missing on Invoked"));
}

} // namespace
} // namespace bt
