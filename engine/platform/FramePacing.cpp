/*
 * Adds each drawn frame to the run's totals and to a running second, which updates the worst
 * figures when it fills up and then starts again from zero. summary() prints those figures only
 * once a second has been completed.
 */
#include "engine/platform/FramePacing.h"

#include <algorithm>
#include <cstdio>

namespace bt {

void FramePacing::frame(double seconds, int steps, double stepSeconds) {
    // A negative time counts as zero, but the frame and its steps are still counted.
    if (seconds < 0) seconds = 0;
    ++drawn_;
    steps_ += steps;
    wall_ += seconds;
    game_ += steps * stepSeconds;
    second_.wall += seconds;
    second_.game += steps * stepSeconds;
    ++second_.frames;
    // The slack absorbs rounding: sixty frames of 1/60 s may sum to just under 1 and should still
    // close the second.
    if (second_.wall < 1.0 - 1e-9) return;
    // A second is over: its game time is measured per second of wall time it took.
    const double game = second_.game / second_.wall;
    // The first full second sets the minimum, since the initial 0 would otherwise win for good.
    fewestFrames_ = fullSecond_ ? std::min(fewestFrames_, second_.frames) : second_.frames;
    leastGame_ = fullSecond_ ? std::min(leastGame_, game) : game;
    fullSecond_ = true;
    second_ = {};
}

std::string FramePacing::summary() const {
    char text[256];
    const double fps = wall_ > 0 ? static_cast<double>(drawn_) / wall_ : 0;
    const double ratio = wall_ > 0 ? game_ / wall_ : 0;
    if (fullSecond_)
        std::snprintf(text, sizeof text,
                      "%ld drawn frames and %ld steps in %.1f s: %.1f drawn frames a second (%d in the worst second), "
                      "game at %.2fx real time (%.2fx in the worst second)",
                      drawn_, steps_, wall_, fps, fewestFrames_, ratio, leastGame_);
    else
        std::snprintf(text, sizeof text, "%ld drawn frames and %ld steps in %.1f s: %.1f drawn frames a second, game at %.2fx real time",
                      drawn_, steps_, wall_, fps, ratio);
    return text;
}

} // namespace bt
