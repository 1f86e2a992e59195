/*
 * Feeds made-up frame times to a QualityGovernor and a FramePacing, without a window, and checks
 * what they conclude. The governor takes one duration per frame() call and is asked for its level
 * only after the whole run, so a case checks where it ends, not when it switched. FramePacing also
 * takes the steps run in the frame and the length of a step, and its totals, worst second and
 * summary are checked against sums done by hand.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/FramePacing.h"
#include "engine/platform/QualityGovernor.h"

namespace bt {
namespace {

TEST(QualityGovernor, DropsToFastOnlyWhenDrawingCannotHoldSixtyFrames) {
    struct Case {
        const char* what;
        std::function<double(int)> frame; // seconds of drawn frame i
        RenderLevel want;
    };
    const Case cases[] = {
        {"60 drawn frames a second", [](int) { return 1.0 / 60; }, RenderLevel::High},
        {"60 with a stall every second", [](int i) { return i % 60 == 59 ? 0.5 : 1.0 / 60; }, RenderLevel::High},
        {"slow while loading, then 60", [](int i) { return i < QualityGovernor::kWarmUp ? 0.2 : 1.0 / 60; }, RenderLevel::High},
        {"40 drawn frames a second", [](int) { return 1.0 / 40; }, RenderLevel::Fast},
        {"60 for a minute, then a tide at 20", [](int i) { return i < 3600 ? 1.0 / 60 : 1.0 / 20; }, RenderLevel::Fast},
        {"20, then back to 60: it stays down", [](int i) { return i < 300 ? 1.0 / 20 : 1.0 / 60; }, RenderLevel::Fast},
    };
    for (const Case& c : cases) {
        QualityGovernor g;
        // 4000 frames leave 400 slow ones after the tide starts at frame 3600, and 3700 quick ones
        // after frame 300 in the last case, enough to show up a governor that climbs back.
        for (int i = 0; i < 4000; ++i) g.frame(c.frame(i));
        EXPECT_EQ(g.level(), c.want) << c.what;
    }
}

TEST(QualityGovernor, APauseStartsTheWarmUpAgain) {
    QualityGovernor g;
    // One frame short of the warm-up and a window together, so the reset comes just before that
    // window is full.
    for (int i = 0; i < QualityGovernor::kWarmUp + QualityGovernor::kWindow - 1; ++i) g.frame(1.0 / 60);
    g.reset();
    // Coming back from a pause the first frames are slow (the window redraws, the GL wakes up).
    for (int i = 0; i < QualityGovernor::kWarmUp; ++i) g.frame(0.1);
    // Had reset() left the warm-up as done, the 0.1 s frames above would count as 10 drawn frames
    // a second.
    for (int i = 0; i < QualityGovernor::kWindow; ++i) g.frame(1.0 / 60);
    EXPECT_EQ(g.level(), RenderLevel::High);
}

TEST(FramePacing, CountsDrawnFramesAndGameTimeAndTheWorstSecond) {
    FramePacing p;
    for (int i = 0; i < 120; ++i) p.frame(1.0 / 60, 1, 1.0 / 60); // two seconds at 60
    for (int i = 0; i < 10; ++i) p.frame(0.1, 6, 1.0 / 60);       // one at 10, keeping time
    for (int i = 0; i < 5; ++i) p.frame(0.2, 8, 1.0 / 60);        // one at 5, at two thirds of real time
    EXPECT_EQ(p.drawnFrames(), 135);
    EXPECT_EQ(p.steps(), 120 + 60 + 40);
    EXPECT_NEAR(p.wallSeconds(), 4.0, 1e-9);
    EXPECT_NEAR(p.gameSeconds(), 220.0 / 60, 1e-9);
    EXPECT_EQ(p.fewestFramesInASecond(), 5);
    EXPECT_NEAR(p.leastGameInASecond(), 40.0 / 60, 1e-9);
    // 135 / 4.0 = 33.75 prints as 33.8, and 220 / 60 = 3.667 game seconds over 4.0 wall seconds is
    // 0.92.
    EXPECT_EQ(p.summary(), "135 drawn frames and 220 steps in 4.0 s: 33.8 drawn frames a second (5 in the worst second), "
                           "game at 0.92x real time (0.67x in the worst second)");
}

} // namespace
} // namespace bt
