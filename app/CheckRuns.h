#pragma once
// The level checker's child runs: one headless `bluetide --check-run LEVEL:LINE` per level and
// line, each on its own fresh data folder under the checker's scratch folder, as many at once as
// asked.
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"

namespace app {

struct CheckRun {
    int level = 0;
    AutoplayLine line = AutoplayLine::Bot;
    std::filesystem::path report, log;
    pid_t pid = -1;
    int exitCode = -1; // 128 + N when ended by signal N; -1 when it never started
};

// Every level 1 to `maxLevel` with every line, the bot's runs first (they take longest).
std::vector<CheckRun> planCheckRuns(int maxLevel);
// Runs them all, at most `jobs` at once, and fills in each run's exit code.
void runCheckRuns(std::vector<CheckRun>& runs, const std::string& exe, const Options& options,
                  const std::filesystem::path& dir, std::size_t jobs);

} // namespace app
