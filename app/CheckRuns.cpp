#include "app/CheckRuns.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace app {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr AutoplayLine kLines[] = {AutoplayLine::Bot, AutoplayLine::Straight, AutoplayLine::LeftWall,
                                   AutoplayLine::RightWall};
// How often the runner looks at its children while none has ended.
constexpr auto kPoll = std::chrono::milliseconds(10);
// A run asked to end (SIGTERM) gets this long to write its report before it is killed.
constexpr auto kGrace = std::chrono::seconds(2);

volatile std::sig_atomic_t stopSignal = 0;
extern "C" void onCheckerSignal(int signal) { stopSignal = signal; }

// Starts the run's process; false with `why` when it cannot start. The child is this very
// executable (/proc/self/exe), even if the file was replaced since, so all runs are of one build.
bool start(CheckRun& run, const std::string& exe, const Options& options, const fs::path& dir, std::string& why) {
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
    for (std::string& a : gameOptionArguments(options.game)) args.push_back(std::move(a));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int rc = posix_spawn(&run.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) why = std::strerror(rc);
    return rc == 0;
}

int exitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// The children still running, each with the time it must be done by.
class Running {
public:
    void add(CheckRun& run, Clock::time_point deadline) { runs_[run.pid] = {&run, deadline}; }
    bool empty() const { return runs_.empty(); }
    std::size_t size() const { return runs_.size(); }

    // Reaps every child that has ended; true when any had.
    bool reap() {
        bool any = false;
        for (;;) {
            int status = 0;
            const pid_t pid = waitpid(-1, &status, WNOHANG);
            if (pid <= 0) return any;
            if (auto it = runs_.find(pid); it != runs_.end()) {
                it->second.run->exitCode = exitCodeOf(status);
                runs_.erase(it);
                any = true;
            }
        }
    }
    // Kills the runs past their deadline; they are reaped as any other.
    void killOverdue(Clock::time_point now) {
        for (auto& [pid, r] : runs_)
            if (!r.run->timedOut && now >= r.deadline) {
                r.run->timedOut = true;
                kill(pid, SIGKILL);
            }
    }
    // Asks every run to end, waits a little for them to write their reports, then kills the rest.
    void endAll() {
        for (auto& [pid, r] : runs_) kill(pid, SIGTERM);
        const auto until = Clock::now() + kGrace;
        while (!empty() && Clock::now() < until) {
            if (!reap()) std::this_thread::sleep_for(kPoll);
        }
        for (auto& [pid, r] : runs_) kill(pid, SIGKILL);
        while (!empty()) {
            int status = 0;
            const pid_t pid = waitpid(-1, &status, 0);
            if (pid < 0 && errno != EINTR) break;
            if (auto it = runs_.find(pid); it != runs_.end()) {
                it->second.run->exitCode = exitCodeOf(status);
                runs_.erase(it);
            }
        }
    }

private:
    struct Entry {
        CheckRun* run;
        Clock::time_point deadline;
    };
    std::map<pid_t, Entry> runs_;
};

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

CheckerSignals::CheckerSignals() {
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onCheckerSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
}

CheckerSignals::~CheckerSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
}

int CheckerSignals::caught() { return stopSignal; }

void runCheckRuns(std::vector<CheckRun>& runs, const std::string& exe, const Options& options, const fs::path& dir,
                  std::size_t jobs, std::chrono::duration<double> limit) {
    Running running;
    std::size_t next = 0;
    while ((next < runs.size() || !running.empty()) && !stopSignal) {
        while (running.size() < jobs && next < runs.size()) {
            CheckRun& run = runs[next++];
            if (start(run, exe, options, dir, run.startError))
                running.add(run, Clock::now() + std::chrono::duration_cast<Clock::duration>(limit));
        }
        if (running.empty()) continue;
        if (!running.reap()) {
            running.killOverdue(Clock::now());
            std::this_thread::sleep_for(kPoll);
        }
    }
    if (stopSignal) running.endAll();
}

} // namespace app
