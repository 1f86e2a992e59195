// Kills settings_crash_writer with SIGKILL at random moments and reopens the store each time:
// the value read must be the last write reported as returned or the one in flight, and the
// store must open without damage. Prints the counts; exits 1 when any trial failed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

struct Trial {
    int lastReported = -1; // -1: no write returned in this trial
};

// Starts the writer on `store`, kills it after `delay` and returns the last value it reported.
Trial runWriter(const std::string& writer, const fs::path& store, std::chrono::microseconds delay) {
    int out[2];
    if (pipe(out) != 0) std::exit(3);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(writer.c_str(), writer.c_str(), store.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    Trial t;
    // Only whole lines count: a number whose newline did not come out was not reported.
    const auto end = text.rfind('\n');
    if (end != std::string::npos) {
        const auto start = text.rfind('\n', end - 1);
        t.lastReported = std::atoi(text.substr(start == std::string::npos ? 0 : start + 1, end).c_str());
    }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    int trials = 30;
    std::string writer;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--trials" && i + 1 < argc) trials = std::atoi(argv[++i]);
        else if (arg == "--writer" && i + 1 < argc) writer = argv[++i];
    }
    if (writer.empty() || trials <= 0) {
        std::fprintf(stderr, "usage: settings_crash_test --writer PATH [--trials N]\n");
        return 2;
    }
    bt::log::setConsoleLevel(bt::log::Level::Error);
    char pattern[] = "/tmp/bluetide-crash-XXXXXX";
    if (!mkdtemp(pattern)) return 3;
    const fs::path dir = pattern;
    const fs::path store = dir / "settings.db";
    std::mt19937 random(std::random_device{}());
    // Up to 60 ms: from before the store opens to a few hundred writes.
    std::uniform_int_distribution<int> delayMicros(0, 60000);

    int expected = 0; // the value the store holds before the trial
    int lost = 0, unreadable = 0, inFlight = 0, noWrite = 0;
    for (int trial = 1; trial <= trials; ++trial) {
        const Trial t = runWriter(writer, store, std::chrono::microseconds(delayMicros(random)));
        const int reported = t.lastReported < 0 ? expected : t.lastReported;
        if (t.lastReported < 0) ++noWrite;
        bt::log::clearCaptured();
        bt::SettingsStore reopened(store);
        bool errors = false;
        for (const auto& entry : bt::log::captured()) errors = errors || entry.level == bt::log::Level::Error;
        const int gold = reopened.getInt("gold");
        if (!reopened.isPersistent() || !reopened.setAsideFile().empty() || errors) {
            ++unreadable;
            std::fprintf(stderr, "trial %d: the store did not open cleanly\n", trial);
        } else if (gold != reported && gold != reported + 1) {
            ++lost;
            std::fprintf(stderr, "trial %d: read %d, last reported %d\n", trial, gold, reported);
        }
        if (gold == reported + 1) ++inFlight;
        expected = gold;
    }
    std::printf("%d trials: %d lost writes, %d unreadable stores (%d kills before any write returned, %d with the write in "
                "flight kept)\n",
                trials, lost, unreadable, noWrite, inFlight);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return lost == 0 && unreadable == 0 ? 0 : 1;
}
