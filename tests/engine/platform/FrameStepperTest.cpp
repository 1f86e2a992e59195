#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/FrameStepper.h"

namespace bt {
namespace {

TEST(FrameStepper, SixtyStepsPerSecondWhateverTheDisplay) {
    struct Case {
        const char* what;
        double refresh; // display frames per second
        double jitter;  // each frame comes up to this share of its period early or late
    };
    const Case cases[] = {
        {"30 Hz", 30, 0}, {"60 Hz", 60, 0}, {"60 Hz with jitter", 60, 0.1}, {"59.94 Hz", 59.94, 0},
        {"75 Hz", 75, 0}, {"144 Hz with jitter", 144, 0.2}, {"240 Hz", 240, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameStepper stepper(60);
        const int frames = static_cast<int>(std::lround(c.refresh * 20)); // 20 seconds
        long steps = 0;
        double seconds = 0;
        int maxPerFrame = 0;
        for (int i = 0; i < frames; ++i) {
            const double wobble = c.jitter * ((i * 7919) % 13 - 6) / 6.0; // repeatable, averages to zero
            const double period = (1.0 + (i % 2 ? wobble : -wobble)) / c.refresh;
            seconds += period;
            const int n = stepper.advance(period);
            steps += n;
            maxPerFrame = std::max(maxPerFrame, n);
        }
        EXPECT_NEAR(static_cast<double>(steps), seconds * 60, 1.0);
        EXPECT_NEAR(seconds, 20, 0.1);
        EXPECT_LE(maxPerFrame, static_cast<int>(std::ceil(60 / c.refresh)) + 1);
    }
}

TEST(FrameStepper, ASixtyHertzDisplayGetsOneStepEveryFrame) {
    // Frames that come a hair early or late must not alternate between zero and two steps.
    FrameStepper stepper(60);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(stepper.advance((i % 2 ? 1.004 : 0.996) / 60.0), 1) << "frame " << i;
}

TEST(FrameStepper, DropsAStallInsteadOfRacingThroughIt) {
    FrameStepper stepper(60, 5);
    EXPECT_EQ(stepper.advance(3.0), 5); // three seconds in a debugger
    EXPECT_EQ(stepper.advance(1.0 / 60), 1) << "the backlog is gone";
    stepper.reset();
    EXPECT_EQ(stepper.advance(0.5 / 60), 0);
    EXPECT_NEAR(stepper.untilNextStep(), 0.5 / 60, 1e-9);
}

TEST(FrameStepper, ASlowScreenKeepsTheGameAtRealTime) {
    struct Case {
        const char* what;
        double fps; // drawn frames a second
    };
    const Case cases[] = {{"30 drawn frames a second", 30}, {"12", 12}, {"5, as software GL draws a big crowd", 5}, {"4", 4.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameStepper stepper(60);
        long steps = 0;
        const int frames = static_cast<int>(c.fps * 10);
        for (int i = 0; i < frames; ++i) steps += stepper.advance((i % 3 ? 1.03 : 0.94) / c.fps);
        EXPECT_NEAR(static_cast<double>(steps) / 60.0, frames / c.fps, 0.1) << "game seconds against wall seconds";
    }
}

// The window's loop without vsync: steps, draws, then waits until the next step is due. A frame
// that draws longer than a step must start the next one at once (a wait counted from the end of
// the drawing made a 22 ms frame last two steps, 30 drawn frames a second instead of 45), and a
// quick one must wait, so no frame is drawn without a step.
TEST(FrameStepper, TheWaitForTheNextStepCountsTheFramesOwnTime) {
    struct Case {
        double drawSeconds;
        double drawnPerSecond;
    };
    for (const Case c : {Case{0.022, 1 / 0.022}, Case{0.005, 60}, Case{0.040, 1 / 0.040}}) {
        SCOPED_TRACE(c.drawSeconds);
        FrameStepper stepper(60);
        double wall = 0, elapsed = 1.0 / 60;
        long steps = 0, frames = 0;
        while (wall < 10) {
            const int due = stepper.advance(elapsed);
            ASSERT_GE(due, 1) << "a frame drawn without a step";
            steps += due;
            ++frames;
            elapsed = c.drawSeconds + std::max(0.0, stepper.untilNextStep(c.drawSeconds));
            wall += elapsed;
        }
        EXPECT_NEAR(frames / wall, c.drawnPerSecond, 1.0);
        EXPECT_NEAR(steps / 60.0, wall, 0.05) << "game time keeps real time";
    }
}

TEST(FrameStepper, DropsWhatOneFrameCannotCatchUp) {
    FrameStepper stepper(60);
    EXPECT_EQ(stepper.advance(3.0), 15) << "a stall runs a quarter of a second at most";
    EXPECT_EQ(stepper.advance(1.0 / 60), 1) << "and the rest of it is gone";
    // Steps that cost more than they last cannot pile up: each frame runs its bound and no more.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(stepper.advance(0.4), 15);
    stepper.setRate(30);
    EXPECT_EQ(stepper.advance(1.0), 8) << "the bound is time, whatever the rate";
}

} // namespace
} // namespace bt
