#pragma once
// What the level checker makes of its runs: each run's result read from its report, and per
// level the failures: a bot that did not win in time, a careless line that never ends the level,
// errors in a log, content faults, and, for a level that declares its band (LevelCurve), its
// place on the difficulty curve (a straight line that wins from level 3 on, a gate pair that
// gives the same count either way, a bot margin outside the band, an ending other than declared).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/CheckRuns.h"
#include "engine/core/Data.h"

namespace app {

inline constexpr int kFramesPerSecond = 60;
// From this level on, a level whose straight line (no steering) wins fails.
inline constexpr int kFirstLevelThatNeedsSteering = 3;

// What one run left behind, read from its report.
struct RunResult {
    bool ran = false;
    int exitCode = -1;
    std::string outcome = "none";
    std::int64_t frames = 0;
    int peak = 0;
    std::string firstError;
    std::int64_t errors = 0;
    std::string ending = "?";
    std::vector<std::string> faults;
    int maxLevel = 0;
    bt::Data curve; // the bot's run: what LevelCurveProbe measured
};
RunResult readRun(const CheckRun& run);

struct LevelVerdict {
    int level = 0;
    std::map<AutoplayLine, RunResult> runs;
    std::vector<std::string> failures; // each "level N: what failed"
};

// The verdict of one level from its runs; `maxLevel` as the checker read it from the main scene,
// `runLimitSeconds` the wall-clock limit the runs had.
LevelVerdict judgeLevel(int level, const std::vector<const CheckRun*>& runs, int maxLevel, double runLimitSeconds);
// Game seconds of `frames`, as the table writes them ("38.3 s").
std::string seconds(std::int64_t frames);

} // namespace app
