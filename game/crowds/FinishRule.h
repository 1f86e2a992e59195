#pragma once
// The finish: the re-queue lines the blue crowd up in rows of eight behind its centre, and the
// level is won when the last blue fighter has been taken by a finish ball, one ball each. So a
// finish needs a ball for every slot the crowd can fill. The crowd's re-queue, the level
// checker and tools/make-levels (`bluetide --print-rules`) read the rule from here.
namespace FinishRule {

inline constexpr int Columns = 8;
// Each ball takes one fighter.
inline constexpr int BallsPerSlot = 1;

// The x of column `col` (0 .. Columns - 1) of the rows, `spacing` apart (ConstVal.ReQueueSpace).
constexpr float columnX(int col, float spacing) { return spacing * (static_cast<float>(col) - (Columns - 1) / 2.0f); }
// The finish balls a crowd of `slots` formation slots needs so that its last fighter is taken.
constexpr int ballsNeeded(int slots) { return slots * BallsPerSlot; }

} // namespace FinishRule
