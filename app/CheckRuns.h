#pragma once
// The level checker's child runs: one headless `bluetide --check-run LEVEL:LINE` per level and
// line, each on its own fresh data folder under the checker's scratch folder, as many at once as
// asked.
#include <chrono>
#include <csignal>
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
    int exitCode = -1;      // 128 + N when ended by signal N; -1 when it never started
    std::string startError; // why it could not start
    bool timedOut = false;  // killed at the wall-clock limit
};

// Every level 1 to `maxLevel` with every line, the bot's runs first (they take longest).
std::vector<CheckRun> planCheckRuns(int maxLevel);
// While it lives, SIGINT and SIGTERM are caught instead of ending the checker at once, so that it
// can end its runs and remove its scratch folder.
class CheckerSignals {
public:
    CheckerSignals();
    ~CheckerSignals();
    CheckerSignals(const CheckerSignals&) = delete;
    CheckerSignals& operator=(const CheckerSignals&) = delete;
    // The signal caught, or 0.
    static int caught();

private:
    struct sigaction oldInt_ {}, oldTerm_ {};
};

// Runs them all, at most `jobs` at once, and fills in each run's exit code. A run still going
// `limit` after it started is killed (timedOut). Once a signal is caught (CheckerSignals) no run
// starts, and those still going are asked to end, then killed.
void runCheckRuns(std::vector<CheckRun>& runs, const std::string& exe, const Options& options,
                 const std::filesystem::path& dir, std::size_t jobs, std::chrono::duration<double> limit);

} // namespace app
