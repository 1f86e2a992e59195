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

// The step a move of dx metres takes with `roomLeft` (0 or less) and `roomRight` (0 or more)
// metres between the crowd's outermost fighters and the inner faces of the walls beside them.
// Every fighter moves by the step in one frame, so a fast drag (a flick of hundreds of pixels)
// would carry the crowd past a wall's trigger volume without touching it, off the track, where
// the level never ends. The step is cut where the outermost fighter reaches the face: its body
// overlaps the wall there, the wall's trigger is touched, and the wall flag blocks further moves
// towards it as above. A step away from a wall, and one that stays clear of the walls (every
// steady drag and held key), is not changed.
constexpr float withinWalls(float dx, float roomLeft, float roomRight) {
    const float lo = roomLeft < 0 ? roomLeft : 0;
    const float hi = roomRight > 0 ? roomRight : 0;
    return dx < lo ? lo : dx > hi ? hi : dx;
}

} // namespace SteeringStep
