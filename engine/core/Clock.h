#pragma once
// Game time and the queue of timed continuations (waits and delayed calls).
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

namespace bt {

// Time as the game sees it. Scaled time drives waits, delayed calls, tweens and animation.
class Clock {
public:
    static constexpr int kDefaultFrameRate = 60;

    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    std::int64_t frameCount() const { return frameCount_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // While paused, scaled time stands still (deltaTime 0) whatever the time scale; the
    // unscaled time and the frame count go on. Counts from the next frame.
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : kDefaultFrameRate; }
    float fixedFrameTime() const { return 1.0f / static_cast<float>(targetFrameRate_); }

    // Starts a new frame of `unscaledSeconds` real time.
    void beginFrame(float unscaledSeconds);

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    std::int64_t frameCount_ = 0;
    float timeScale_ = 1;
    bool paused_ = false;
    int targetFrameRate_ = kDefaultFrameRate;
};

// Continuations due at a scaled time. Whatever is scheduled resumes in a later frame than the
// one it was scheduled in, in the order of due time, then of scheduling.
class Scheduler {
public:
    void schedule(double dueTime, std::int64_t scheduledFrame, std::function<void()> fn);
    // Runs everything due at `now` that was scheduled before `frame`. Work scheduled while
    // running waits for a later frame.
    void runDue(double now, std::int64_t frame);
    std::size_t pending() const { return queue_.size() + incoming_.size(); }

    // Called around each continuation so that an exception becomes a log line, not a crash.
    std::function<void(const std::function<void()>&)> guard;

private:
    struct Item {
        double due;
        std::uint64_t seq;
        std::int64_t frame;
        std::function<void()> fn;
    };
    struct Later {
        bool operator()(const Item& a, const Item& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    std::priority_queue<Item, std::vector<Item>, Later> queue_;
    std::vector<Item> incoming_; // scheduled while running: never due in this pass
    bool running_ = false;
    std::uint64_t nextSeq_ = 0;
};

} // namespace bt

namespace bt {
// The clock and scheduler of the running engine; waits and delayed calls go here.
struct Timeline {
    Clock* clock = nullptr;
    Scheduler* scheduler = nullptr;
};
Timeline& activeTimeline();
} // namespace bt
