/*
 * Collects frame times into windows and lowers the level when a window's median is too slow.
 */
#include "engine/platform/QualityGovernor.h"

#include <algorithm>

namespace bt {

void QualityGovernor::frame(double seconds) {
    if (level_ == RenderLevel::Fast) return;
    if (++seen_ <= kWarmUp) return;
    window_.push_back(seconds);
    if (static_cast<int>(window_.size()) < kWindow) return;
    const auto middle = window_.begin() + kWindow / 2;
    // Only the element at index 30 need be in place, so no full sort is done.
    std::nth_element(window_.begin(), middle, window_.end());
    if (*middle > kSlowFrame) level_ = RenderLevel::Fast;
    window_.clear();
}

// The level is kept, so a drop to Fast outlasts a pause.
void QualityGovernor::reset() {
    seen_ = 0;
    window_.clear();
}

} // namespace bt
