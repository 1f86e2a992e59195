#pragma once
// Picks the render level for "Auto": High while it keeps 60 drawn frames a second, Fast from
// the moment it cannot. Drawn frames are judged in windows of kWindow frames after the first
// kWarmUp (start-up and level loading are no measure): when the middle frame of a window took
// longer than kSlowFrame, the window's drawing is too slow and the level drops for good; going
// back up and down would flicker between looks, and a machine that could not hold 60 once will
// not hold it when the next tide comes.
#include <vector>

#include "engine/render/RenderQuality.h"

namespace bt {

class QualityGovernor {
public:
    static constexpr int kWarmUp = 30;
    static constexpr int kWindow = 60;
    static constexpr double kSlowFrame = 1.0 / 50.0; // 50 drawn frames a second, with room for jitter

    // One drawn frame that took `seconds` (its whole turn of the loop).
    void frame(double seconds);
    RenderLevel level() const { return level_; }
    // A pause: the next frames are a new start.
    void reset();

private:
    RenderLevel level_ = RenderLevel::High;
    int seen_ = 0;
    std::vector<double> window_;
};

} // namespace bt
