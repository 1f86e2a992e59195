#pragma once
// `bluetide --check-levels`: proves every level template 1 to MaxLevel. Each level is played
// headless by the bot, which must win within 90 s of game time, and by three careless lines (no
// steering, hugging the left wall, hugging the right wall), which must each end the level, won or
// lost, within 120 s; no error may reach the log, and the level's content must pass the static
// checks (LevelContentCheck); a level that declares its band (LevelCurve) is held to the curve
// too (CheckVerdict). The runs are child processes of this executable (`--check-run`),
// as many at once as there are cores (or --jobs). Prints a table; the exit code is 1 when any
// level fails, and each failure is named by level and what failed; --report FILE writes the
// table as JSON.
#include "app/CommandLine.h"

namespace app {

inline constexpr int kBotWinSeconds = 90;
inline constexpr int kCarelessEndSeconds = 120;
// A check run goes on this long after the outcome, so errors of the result panel's opening count.
inline constexpr int kAfterOutcomeFrames = 150;

int runLevelChecker(const Options& options);

} // namespace app
