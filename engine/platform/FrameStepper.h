#pragma once
// Turns wall time into fixed game steps: the game advances exactly `rate` frames per second of
// real time whatever the display's refresh, rendering once per display frame in between. Time
// beyond a few steps' worth (a stall, a debugger stop) is dropped rather than raced through.
namespace bt {

class FrameStepper {
public:
    explicit FrameStepper(int rate = 60, int maxStepsPerCall = 5) : rate_(rate > 0 ? rate : 60), maxSteps_(maxStepsPerCall) {}

    // Adds `seconds` of wall time; returns how many steps are now due (and consumes them).
    int advance(double seconds);
    // Forgets time gathered so far (after a pause, so it is not caught up).
    void reset() { pending_ = 0; }
    void setRate(int rate) { rate_ = rate > 0 ? rate : 60; }
    double stepSeconds() const { return 1.0 / rate_; }
    // Wall time until the next step is due.
    double untilNextStep() const { return stepSeconds() - pending_; }

private:
    int rate_;
    int maxSteps_;
    double pending_ = 0; // wall time not yet turned into steps, in seconds
};

} // namespace bt
