/*
 * Moves game time on once a frame and runs the continuations that have come due, holding back
 * those scheduled in the same frame or during the run itself.
 */
#include "engine/core/Clock.h"

namespace bt {

void Clock::beginFrame(float unscaledSeconds) {
    unscaledDeltaTime_ = unscaledSeconds;
    deltaTime_ = paused_ ? 0.0f : unscaledSeconds * timeScale_;
    unscaledTime_ += unscaledSeconds;
    time_ += deltaTime_;
    ++frameCount_;
}

void Scheduler::schedule(double dueTime, std::int64_t scheduledFrame, std::function<void()> fn) {
    Item item{dueTime, nextSeq_++, scheduledFrame, std::move(fn)};
    if (running_) incoming_.push_back(std::move(item));
    else queue_.push(std::move(item));
}

void Scheduler::runDue(double now, std::int64_t frame) {
    // Frame times are sums of fractions; a wait due "now" must not slip a frame by rounding.
    constexpr double kEpsilon = 1e-7;
    running_ = true;
    std::vector<Item> deferred;
    while (!queue_.empty() && queue_.top().due <= now + kEpsilon) {
        // top() is const, yet the item can be moved out: only fn is emptied, while due and seq,
        // which pop() may still compare, keep their values.
        Item item = std::move(const_cast<Item&>(queue_.top()));
        queue_.pop();
        if (item.frame >= frame) {
            // Put back only after the loop, since returning it now would make it the top again
            // without end.
            deferred.push_back(std::move(item));
            continue;
        }
        if (guard) guard(item.fn);
        else item.fn();
    }
    running_ = false;
    for (Item& item : deferred) queue_.push(std::move(item));
    for (Item& item : incoming_) queue_.push(std::move(item));
    incoming_.clear();
}

} // namespace bt

namespace bt {
Timeline& activeTimeline() {
    static Timeline t;
    return t;
}
} // namespace bt
