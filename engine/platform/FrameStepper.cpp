#include "engine/platform/FrameStepper.h"

#include <algorithm>
#include <cmath>

namespace bt {

void FrameStepper::setRate(int rate) {
    rate_ = rate > 0 ? rate : 60;
    maxSteps_ = maxStepsAsked_ > 0 ? maxStepsAsked_ : std::max(1, static_cast<int>(std::lround(kCatchUpSeconds * rate_)));
}

int FrameStepper::advance(double seconds) {
    if (seconds > 0) pending_ += seconds;
    const double step = stepSeconds();
    // Steps are counted in whole units of `step` with a little slack, so that a 60 Hz display
    // whose frames come a hair early still gets one step each frame, not alternately 0 and 2.
    constexpr double kSlack = 0.02;
    int steps = 0;
    while (pending_ >= step * (1.0 - kSlack) && steps < maxSteps_) {
        pending_ -= step;
        ++steps;
    }
    if (steps == maxSteps_ && pending_ > step) pending_ = 0; // too far behind: drop the backlog
    return steps;
}

} // namespace bt
