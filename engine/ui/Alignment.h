#pragma once

namespace bt {

// Where content sits in a rectangle: text in its label, children in a layout group.
// Registered by name: "UpperLeft", "UpperCenter", ..., "LowerRight".
enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// The horizontal part as 0 (left), 0.5 (centre) or 1 (right); the vertical part as 0 (bottom),
// 0.5 (middle) or 1 (top).
float alignmentX(Alignment a);
float alignmentY(Alignment a);

} // namespace bt
