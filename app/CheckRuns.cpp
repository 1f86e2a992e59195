#include "app/CheckRuns.h"

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr AutoplayLine kLines[] = {AutoplayLine::Bot, AutoplayLine::Straight, AutoplayLine::LeftWall,
                                   AutoplayLine::RightWall};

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

} // namespace

std::vector<CheckRun> planCheckRuns(int maxLevel) {
    std::vector<CheckRun> runs;
    for (int level = 1; level <= maxLevel; ++level)
        for (AutoplayLine line : kLines) {
            CheckRun run;
            run.level = level;
            run.line = line;
            runs.push_back(run);
        }
    std::stable_partition(runs.begin(), runs.end(), [](const CheckRun& r) { return r.line == AutoplayLine::Bot; });
    return runs;
}

void runCheckRuns(std::vector<CheckRun>& runs, const std::string& exe, const Options& options, const fs::path& dir,
                  std::size_t jobs) {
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
}

} // namespace app
