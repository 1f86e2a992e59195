/*
 * Plans the check runs, has them played as child processes, judges the results by level and turns
 * the verdicts into a table, an optional JSON report and an exit code. runLevelChecker sets the
 * order: prepare() must succeed first, because the runs need its level count, executable path and
 * scratch folder; the finished runs are then grouped into one LevelVerdict per level. The table,
 * the JSON and the final failure list all read that same list of verdicts. A caught signal leaves
 * this path before anything is judged.
 */
#include "app/LevelChecker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <thread>

#include "app/BuiltInAssets.h"
#include "app/CheckRuns.h"
#include "app/CheckVerdict.h"
#include "app/RunReport.h"
#include "app/SceneFile.h"
#include "engine/core/Data.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// MaxLevel as the main scene's LevelManager sets it, searched in the given roots.
int maxLevelOf(const std::vector<fs::path>& roots, std::string& error) {
    const auto fields = componentFields(roots, "scene/Main", "LevelManager", error);
    if (!fields) return 0;
    const bt::Data* max = fields->find("MaxLevel");
    // A missing MaxLevel counts as 0 and so ends in the same error as a value below 1; the caller
    // tests the number, not the error text.
    const int found = max ? static_cast<int>(max->asInt()) : 0;
    if (found < 1) error = "the main scene's LevelManager sets no MaxLevel of 1 or more";
    return found;
}

// Fills up with spaces but never cuts: pad("bot", 16) adds 13 spaces, while a longer text keeps
// its length and pushes the rest of its row to the right.
std::string pad(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

void printTable(const std::vector<LevelVerdict>& verdicts) {
    std::cout << pad("level", 7) << pad("ending", 8) << pad("bot", 16) << pad("straight", 16) << pad("left wall", 16)
              << pad("right wall", 16) << "peak crowd\n";
    for (const LevelVerdict& v : verdicts) {
        auto cell = [&](AutoplayLine l) {
            const auto it = v.runs.find(l);
            // A run missing from the verdict and one that is there but did not run look the same
            // in the table.
            if (it == v.runs.end() || !it->second.ran) return pad("no run", 16);
            const RunResult& r = it->second;
            return pad(r.outcome == "none" ? "no end" : r.outcome + " " + seconds(r.frames), 16);
        };
        const auto bot = v.runs.find(AutoplayLine::Bot);
        // An empty result stands in for a missing bot run, so the level still gets its row.
        const RunResult none;
        const RunResult& b = bot != v.runs.end() ? bot->second : none;
        std::cout << pad(std::to_string(v.level), 7) << pad(b.ending, 8) << cell(AutoplayLine::Bot)
                  << cell(AutoplayLine::Straight) << cell(AutoplayLine::LeftWall) << cell(AutoplayLine::RightWall)
                  << b.peak << "\n";
    }
}

bt::Data lineEntry(const RunResult& r) {
    bt::Data d = bt::Data::object();
    d["outcome"] = r.ran ? r.outcome : "no run";
    d["frames"] = r.frames;
    // The cast comes before the division, so fractions of a second are kept.
    d["seconds"] = static_cast<double>(r.frames) / kFramesPerSecond;
    return d;
}

// The table as JSON (`--check-levels --report FILE`).
bt::Data reportOf(const std::vector<LevelVerdict>& verdicts, double took, std::size_t jobs) {
    bt::Data levels = bt::Data::array();
    bool passed = true;
    for (const LevelVerdict& v : verdicts) {
        const auto bot = v.runs.find(AutoplayLine::Bot);
        const RunResult none;
        const RunResult& b = bot != v.runs.end() ? bot->second : none;
        bt::Data e = bt::Data::object();
        e["level"] = v.level;
        e["ending"] = b.ending;
        const bt::Data* band = b.curve.find("band");
        // A curve without a band or margin gives an empty value under the same key, and missing
        // pairs give an empty array, so a reader finds the same keys in every level's entry.
        e["band"] = band ? *band : bt::Data();
        bt::Data botEntry = lineEntry(b);
        const bt::Data* margin = b.curve.find("margin");
        botEntry["margin"] = margin ? *margin : bt::Data();
        botEntry["peakCrowd"] = b.peak;
        e["bot"] = std::move(botEntry);
        bt::Data careless = bt::Data::object();
        for (AutoplayLine l : {AutoplayLine::Straight, AutoplayLine::LeftWall, AutoplayLine::RightWall}) {
            const auto it = v.runs.find(l);
            careless[autoplayLineName(l)] = lineEntry(it != v.runs.end() ? it->second : none);
        }
        e["careless"] = std::move(careless);
        const bt::Data* pairs = b.curve.find("pairs");
        e["gatePairs"] = pairs ? *pairs : bt::Data::array();
        bt::Data failures = bt::Data::array();
        for (const std::string& f : v.failures) failures.push(f);
        // One failure in one level is enough to make the whole report's `passed` false; the
        // remaining levels are still written out.
        passed = passed && v.failures.empty();
        e["failures"] = std::move(failures);
        levels.push(std::move(e));
    }
    bt::Data d = bt::Data::object();
    d["passed"] = passed;
    d["seconds"] = took;
    d["jobs"] = jobs;
    d["levels"] = std::move(levels);
    return d;
}

// The levels under check, this executable and the scratch folder of the runs; a message on
// stderr and none when one of them cannot be had.
struct CheckSetup {
    int maxLevel = 0;
    std::string exe;
    fs::path dir;
};

std::optional<CheckSetup> prepare(const Options& options) {
    std::vector<fs::path> roots;
    for (const auto& dir : options.resourceDirs) roots.emplace_back(dir);
    // The built-in assets go last: the first root that has a file wins, so the folders given in
    // the options take precedence over them.
    roots.push_back(builtInAssets());
    CheckSetup setup;
    std::string error;
    setup.maxLevel = maxLevelOf(roots, error);
    if (setup.maxLevel < 1) {
        std::cerr << "bluetide: --check-levels: " << error << "\n";
        return std::nullopt;
    }
    std::error_code ec;
    // On Linux this link leads to the running program however it was started, so the child runs
    // use the same executable as this process.
    setup.exe = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) {
        std::cerr << "bluetide: --check-levels: cannot find this executable: " << ec.message() << "\n";
        return std::nullopt;
    }
    std::string pattern = (fs::temp_directory_path() / "bluetide-check-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, which is why it gets the string's own writable
    // buffer and why `pattern` holds the real folder name afterwards. As the last step that can
    // fail, it leaves no folder to clean up when an earlier one does.
    if (!mkdtemp(pattern.data())) {
        std::cerr << "bluetide: --check-levels: cannot make a temporary folder\n";
        return std::nullopt;
    }
    setup.dir = pattern;
    return setup;
}

// Gives one verdict for each level from 1 to maxLevel, in that order, even for a level no run
// belongs to. The order of `runs` does not decide the order of the verdicts; the collected
// pointers lead into `runs`, which must stay unchanged while a level is judged.
std::vector<LevelVerdict> judgeAll(const std::vector<CheckRun>& runs, const CheckSetup& setup, const Options& options) {
    std::vector<LevelVerdict> verdicts;
    for (int level = 1; level <= setup.maxLevel; ++level) {
        std::vector<const CheckRun*> mine;
        for (const CheckRun& run : runs)
            if (run.level == level) mine.push_back(&run);
        verdicts.push_back(judgeLevel(level, mine, setup.maxLevel, options.runLimitSeconds));
    }
    return verdicts;
}

// The failures, or "every level passed"; the scratch folder is kept only for a look at failures.
int conclude(const std::vector<LevelVerdict>& verdicts, const fs::path& dir, int exitCode) {
    std::vector<std::string> failures;
    for (const LevelVerdict& v : verdicts) failures.insert(failures.end(), v.failures.begin(), v.failures.end());
    std::error_code ec;
    if (failures.empty()) {
        // The error code overload keeps a failed removal from throwing; leftover files do not
        // change the result.
        fs::remove_all(dir, ec);
        std::cout << "every level passed\n";
        // This can still be 1 here: every level passed, but the --report file could not be
        // written.
        return exitCode;
    }
    for (const std::string& f : failures) std::cerr << "FAILED " << f << "\n";
    std::cerr << "the runs' reports and logs are in " << dir.string() << "\n";
    return 1;
}

} // namespace

int runLevelChecker(const Options& options) {
    const auto began = std::chrono::steady_clock::now();
    // Made before prepare() creates the scratch folder and kept until the function returns; what
    // it caught is asked for once the runs are over.
    const CheckerSignals signals;
    const std::optional<CheckSetup> setup = prepare(options);
    if (!setup) return 1;

    std::vector<CheckRun> runs = planCheckRuns(setup->maxLevel);
    // hardware_concurrency() may return 0 when the number of cores is unknown; at least one run
    // must go at a time.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // A positive --jobs replaces the core count, and neither may exceed the number of runs: 8
    // cores and 20 runs give 8 at once, 64 cores and 20 runs give 20.
    const std::size_t jobs = std::min(options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : cores, runs.size());
    runCheckRuns(runs, setup->exe, options, setup->dir, jobs, std::chrono::duration<double>(options.runLimitSeconds));
    // Must come before the judging, or runs ended by the signal would be judged as if they had
    // played out. SIGINT, signal 2, gives exit code 130.
    if (const int signal = CheckerSignals::caught()) {
        std::error_code ec;
        fs::remove_all(setup->dir, ec);
        std::cerr << "bluetide: --check-levels: stopped by signal " << signal << " (" << strsignal(signal)
                  << "); its runs were ended and their folder removed\n";
        return 128 + signal;
    }

    const std::vector<LevelVerdict> verdicts = judgeAll(runs, *setup, options);
    printTable(verdicts);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%zu runs of %d levels in %.1f s (%zu at once)\n", runs.size(), setup->maxLevel, took, jobs);
    // Pushes the summary out before conclude() writes to stderr, so the failures follow it even
    // when stdout is a buffered pipe or file.
    std::fflush(stdout);
    int exitCode = 0;
    std::string writeError;
    if (!options.reportFile.empty() && !writeJsonFile(options.reportFile, reportOf(verdicts, took, jobs), writeError)) {
        std::cerr << "bluetide: --report: " << writeError << "\n";
        // A report that cannot be written does not stop here: the failures are still listed and
        // the scratch folder is still dealt with.
        exitCode = 1;
    }
    return conclude(verdicts, setup->dir, exitCode);
}

} // namespace app
