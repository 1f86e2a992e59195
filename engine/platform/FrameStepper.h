#pragma once
// Turns wall time into fixed game steps: the game advances exactly `rate` frames per second of
// real time whatever the display's refresh, rendering once per display frame in between. When
// drawing is slow, a drawn frame runs as many steps as the time it took (a 5 frames a second
// screen gets 12 steps a frame), so the game never plays in slow motion; time beyond
// kCatchUpSeconds in one frame (a stall, a debugger stop, a hidden window) is dropped rather
// than raced through.
namespace bt {

class FrameStepper {
public:
    // The most wall time one drawn frame catches up: down to 4 drawn frames a second the game
    // keeps real time.
    static constexpr double kCatchUpSeconds = 0.25;

    // maxStepsPerCall 0: the steps of kCatchUpSeconds at `rate`.
    explicit FrameStepper(int rate = 60, int maxStepsPerCall = 0) : maxStepsAsked_(maxStepsPerCall) { setRate(rate); }

    // Adds `seconds` of wall time; returns how many steps are now due (and consumes them).
    int advance(double seconds);
    // Forgets time gathered so far (after a pause, so it is not caught up).
    void reset() { pending_ = 0; }
    void setRate(int rate);
    double stepSeconds() const { return 1.0 / rate_; }
    // Wall time until the next step is due, `sinceAdvance` seconds after the last advance() (the
    // time its steps and its drawing took); 0 or less when it is due already.
    double untilNextStep(double sinceAdvance = 0) const { return stepSeconds() - pending_ - sinceAdvance; }

private:
    int rate_ = 60;
    int maxStepsAsked_;
    int maxSteps_ = 1;
    double pending_ = 0; // wall time not yet turned into steps, in seconds
};

} // namespace bt
