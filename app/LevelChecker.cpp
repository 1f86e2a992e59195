#include "app/LevelChecker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/Autoplay.h"
#include "app/BuiltInAssets.h"
#include "engine/core/Data.h"
#include "engine/core/Resources.h"

extern char** environ;

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr int kFramesPerSecond = 60;
constexpr AutoplayLine kLines[] = {AutoplayLine::Bot, AutoplayLine::Straight, AutoplayLine::LeftWall,
                                   AutoplayLine::RightWall};

struct CheckRun {
    int level = 0;
    AutoplayLine line = AutoplayLine::Bot;
    fs::path report, log;
    pid_t pid = -1;
    int exitCode = -1;
};

// What one run left behind, read from its report.
struct RunResult {
    bool ran = false;
    std::string outcome = "none";
    std::int64_t frames = 0;
    int peak = 0;
    std::string firstError;
    std::int64_t errors = 0;
    std::string ending = "?";
    std::vector<std::string> faults;
    int maxLevel = 0;
};

RunResult readRun(const CheckRun& run) {
    RunResult r;
    const auto text = bt::readFile(run.report);
    const auto data = text ? bt::Data::parse(*text) : std::nullopt;
    if (!data) return r;
    r.ran = true;
    if (const bt::Data* autoplay = data->find("autoplay"))
        if (const bt::Data* levels = autoplay->find("levels"); levels && levels->size() > 0) {
            const bt::Data& first = (*levels)[0];
            r.outcome = first.find("outcome") ? first.find("outcome")->asString() : "none";
            r.frames = first.find("frames") ? first.find("frames")->asInt() : 0;
            r.peak = first.find("peakCrowd") ? static_cast<int>(first.find("peakCrowd")->asInt()) : 0;
        }
    if (const bt::Data* log = data->find("log"))
        if (const bt::Data* errors = log->find("error")) r.errors = errors->asInt();
    if (const bt::Data* errors = data->find("errors"); errors && errors->size() > 0) r.firstError = (*errors)[0].asString();
    if (const bt::Data* check = data->find("levelCheck")) {
        if (const bt::Data* ending = check->find("ending")) r.ending = ending->asString();
        if (const bt::Data* max = check->find("maxLevel")) r.maxLevel = static_cast<int>(max->asInt());
        if (const bt::Data* faults = check->find("faults"))
            for (const bt::Data& f : faults->items()) r.faults.push_back(f.asString());
    }
    return r;
}

// MaxLevel as the main scene's LevelManager sets it, searched in the given roots.
int maxLevelOf(const std::vector<fs::path>& roots, std::string& error) {
    const bt::Resources resources(roots);
    const auto text = resources.readText("scene/Main");
    const auto data = text ? bt::Data::parse(*text) : std::nullopt;
    if (!data) {
        error = "cannot read the main scene (scene/Main)";
        return 0;
    }
    int found = 0;
    std::vector<const bt::Data*> todo{&*data};
    while (!todo.empty() && !found) {
        const bt::Data* node = todo.back();
        todo.pop_back();
        if (const bt::Data* comps = node->find("components"); comps && comps->isArray())
            for (const bt::Data& c : comps->items())
                if (c.find("type") && c.find("type")->asString() == "LevelManager")
                    if (const bt::Data* f = c.find("fields"))
                        if (const bt::Data* max = f->find("MaxLevel")) found = static_cast<int>(max->asInt());
        if (const bt::Data* children = node->find("children"); children && children->isArray())
            for (const bt::Data& child : children->items()) todo.push_back(&child);
    }
    if (found < 1) error = "the main scene's LevelManager sets no MaxLevel of 1 or more";
    return found;
}

bool start(CheckRun& run, const std::string& exe, const Options& options, const fs::path& dir) {
    const std::string name = "level" + std::to_string(run.level) + "-" + autoplayLineName(run.line);
    run.report = dir / (name + ".json");
    run.log = dir / (name + ".log");
    std::vector<std::string> args{exe,
                                  "--check-run",
                                  std::to_string(run.level) + ":" + autoplayLineName(run.line),
                                  "--data-dir",
                                  (dir / name).string(),
                                  "--report",
                                  run.report.string(),
                                  "--seed",
                                  std::to_string(options.seed.value_or(1)),
                                  "--video",
                                  options.video};
    for (const auto& r : options.resourceDirs) args.insert(args.end(), {"--resources", r});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int rc = posix_spawn(&run.pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0;
}

std::string seconds(std::int64_t frames) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(frames) / kFramesPerSecond);
    return buf;
}

std::string lineTitle(AutoplayLine line) {
    switch (line) {
    case AutoplayLine::Bot: return "the bot";
    case AutoplayLine::Straight: return "the straight line";
    case AutoplayLine::LeftWall: return "the left-wall line";
    case AutoplayLine::RightWall: return "the right-wall line";
    }
    return "the bot";
}

std::string pad(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

} // namespace

int runLevelChecker(const Options& options) {
    const auto began = std::chrono::steady_clock::now();
    std::vector<fs::path> roots;
    for (const auto& dir : options.resourceDirs) roots.emplace_back(dir);
    roots.push_back(builtInAssets());
    std::string error;
    const int maxLevel = maxLevelOf(roots, error);
    if (maxLevel < 1) {
        std::cerr << "bluetide: --check-levels: " << error << "\n";
        return 1;
    }
    std::error_code ec;
    const std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) {
        std::cerr << "bluetide: --check-levels: cannot find this executable: " << ec.message() << "\n";
        return 1;
    }
    std::string pattern = (fs::temp_directory_path() / "bluetide-check-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::cerr << "bluetide: --check-levels: cannot make a temporary folder\n";
        return 1;
    }
    const fs::path dir = pattern;

    std::vector<CheckRun> runs;
    for (int level = 1; level <= maxLevel; ++level)
        for (AutoplayLine line : kLines) {
            CheckRun run;
            run.level = level;
            run.line = line;
            runs.push_back(run);
        }
    // The bot runs first: they take longest.
    std::stable_partition(runs.begin(), runs.end(), [](const CheckRun& r) { return r.line == AutoplayLine::Bot; });
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t jobs = options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : cores;

    std::size_t next = 0, running = 0;
    std::map<pid_t, CheckRun*> byPid;
    while (next < runs.size() || running > 0) {
        while (running < jobs && next < runs.size()) {
            CheckRun& run = runs[next++];
            if (start(run, exe, options, dir)) {
                byPid[run.pid] = &run;
                ++running;
            }
        }
        if (running == 0) break;
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = byPid.find(pid);
        if (it == byPid.end()) continue;
        it->second->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        byPid.erase(it);
        --running;
    }

    // level -> line -> result
    std::map<int, std::map<AutoplayLine, RunResult>> results;
    std::vector<std::string> failures;
    for (const CheckRun& run : runs) {
        RunResult r = readRun(run);
        const std::string who = "level " + std::to_string(run.level) + ": ";
        const std::string lineName = lineTitle(run.line);
        if (!r.ran || run.exitCode != 0) {
            failures.push_back(who + lineName + "'s run failed (exit code " + std::to_string(run.exitCode) + ", see " +
                               run.log.string() + ")");
        } else if (run.line == AutoplayLine::Bot) {
            if (r.outcome != "win" || r.frames > kBotWinSeconds * kFramesPerSecond)
                failures.push_back(who + "the bot did not win within " + std::to_string(kBotWinSeconds) + " s (" +
                                   r.outcome + " after " + seconds(r.frames) + ")");
            if (r.maxLevel != maxLevel && r.maxLevel > 0)
                failures.push_back(who + "the game's MaxLevel is " + std::to_string(r.maxLevel) + ", the scene file says " +
                                   std::to_string(maxLevel));
            for (const std::string& f : r.faults) failures.push_back(who + f);
        } else if (r.outcome == "none" || r.frames > kCarelessEndSeconds * kFramesPerSecond) {
            failures.push_back(who + lineName + " did not end the level within " + std::to_string(kCarelessEndSeconds) +
                               " s (a level that never ends)");
        }
        if (r.errors > 0)
            failures.push_back(who + std::to_string(r.errors) + " error(s) in the log of " + lineName + "'s run: " + r.firstError);
        results[run.level][run.line] = std::move(r);
    }

    std::cout << pad("level", 7) << pad("ending", 8) << pad("bot", 16) << pad("straight", 16) << pad("left wall", 16)
              << pad("right wall", 16) << "peak crowd\n";
    for (auto& [level, lines] : results) {
        // An init-capture: clang 14 cannot capture a structured binding itself.
        auto cell = [&lines = lines](AutoplayLine l) {
            const RunResult& r = lines[l];
            if (!r.ran) return pad("no run", 16);
            return pad(r.outcome == "none" ? "no end" : r.outcome + " " + seconds(r.frames), 16);
        };
        std::cout << pad(std::to_string(level), 7) << pad(lines[AutoplayLine::Bot].ending, 8) << cell(AutoplayLine::Bot)
                  << cell(AutoplayLine::Straight) << cell(AutoplayLine::LeftWall) << cell(AutoplayLine::RightWall)
                  << lines[AutoplayLine::Bot].peak << "\n";
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%zu runs of %d levels in %.1f s (%zu at once)\n", runs.size(), maxLevel, took, std::min(jobs, runs.size()));
    std::fflush(stdout);
    if (failures.empty()) {
        fs::remove_all(dir, ec);
        std::cout << "every level passed\n";
        return 0;
    }
    for (const std::string& f : failures) std::cerr << "FAILED " << f << "\n";
    std::cerr << "the runs' reports and logs are in " << dir.string() << "\n";
    return 1;
}

} // namespace app
