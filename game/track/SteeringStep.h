#pragma once
// The steering step's numbers and its wall rule, shared by the touch panel that steers, the
// autoplay bot that plans with the same keys, and tools/make-levels (`bluetide --print-rules`).
namespace SteeringStep {

// One pixel of horizontal drag on the 720-wide design canvas moves every blue fighter this far
// sideways (metres), whatever the window's size or the frame time (the touch panel turns screen
// pixels into design-canvas pixels).
inline constexpr float MetresPerPixel = 0.01f;
// A held steering key steers as a steady drag of this many design-canvas pixels a frame.
inline constexpr float KeyPixelsPerFrame = 8;
inline constexpr float KeyMetresPerFrame = KeyPixelsPerFrame * MetresPerPixel;

// After a blue fighter touched a side wall, moves towards that wall are refused until one move
// the other way clears the flag (which the caller does before asking).
constexpr bool towardsTouchedWall(float dx, bool hitLeftWall, bool hitRightWall) {
    return (dx > 0 && hitRightWall) || (dx < 0 && hitLeftWall);
}

} // namespace SteeringStep
