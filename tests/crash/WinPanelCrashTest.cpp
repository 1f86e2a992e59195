// Kills the game with SIGKILL at random moments between a won level and the next one (the win
// panel shown, the reward chosen, the coins in the air, the next level being built), and at
// random moments of a whole run now and then (a start that pays a reward still owed). After each
// kill the stored settings must hold every reward exactly once: the gold paid plus the reward
// still owed ("pendingGold") grows by one reward per stored win and by nothing else.
//
// Each run wins its level one second in (tests/fixtures/app/outcome-at-once) and chooses on the
// win panel at a fixed frame, by turns "no thanks" and a video (the scripted host lets it be
// watched), so each win's reward is known from a run that is not killed.
//
// Prints the counts; exits 1 when any trial lost or doubled a reward or left a damaged store.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kChoiceFrame = 200; // the win panel opens at frame 180
constexpr int kFrames = 480;      // past the next level after a video's 2 s and the coins
constexpr const char* kWinLine = "关成功";
constexpr const char* kClosedLine = "HideMrecAd"; // the win panel closes, the next level is built

struct Progress {
    int gold = 0, owed = 0, won = 0;
    int rewards() const { return gold + owed; }
};

struct Game {
    std::string binary, resources;
    fs::path dataDir, scripts;
};

fs::path inputScript(const Game& game, bool video) {
    const fs::path file = game.scripts / (video ? "video.jsonl" : "no-thanks.jsonl");
    std::ofstream(file) << "{\"frame\":" << kChoiceFrame << ",\"type\":\"click\",\"target\":\"Main/UI/GoldRanPanel/Box/"
                        << (video ? "Video" : "NoThanks") << "\"}\n";
    return file;
}

// How long a run took, and from its win to the win panel's closing.
struct Timing {
    Clock::duration run{}, winToClose{};
};

// Starts the game; kills it `delay` after it logs the win (afterWin) or after it started.
// Returns the timing of a run that was not killed.
Timing runGame(const Game& game, bool video, bool afterWin, Clock::duration delay, bool kill) {
    int out[2];
    if (pipe(out) != 0) std::exit(3);
    const std::string script = inputScript(game, video).string();
    const std::string frames = std::to_string(kFrames);
    const Clock::time_point started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execl(game.binary.c_str(), game.binary.c_str(), "--headless", "--frames", frames.c_str(), "--seed", "1",
              "--resources", game.resources.c_str(), "--data-dir", game.dataDir.c_str(), "--input", script.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    bool sawWin = false;
    Timing timing;
    Clock::time_point won{};
    Clock::time_point killAt = afterWin ? Clock::time_point::max() : started + delay;
    bool ended = false;
    while (!ended) {
        if (kill && Clock::now() >= killAt) break;
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 1) > 0) {
            char buf[4096];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) ended = true;
            else text.append(buf, static_cast<std::size_t>(n));
            if (!sawWin && text.find(kWinLine) != std::string::npos) {
                sawWin = true;
                won = Clock::now();
                if (afterWin) killAt = won + delay;
            }
            if (sawWin && timing.winToClose == Clock::duration::zero() && text.find(kClosedLine) != std::string::npos)
                timing.winToClose = Clock::now() - won;
        }
    }
    const bool killed = kill && !ended;
    if (killed) ::kill(child, SIGKILL);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        std::fprintf(stderr, "the game failed (status %d):\n%s\n", status, text.c_str());
        std::exit(3);
    }
    if (!killed) timing.run = Clock::now() - started;
    return timing;
}

// Reads the store as the next start would find it; false when it is damaged.
bool readProgress(const fs::path& dataDir, Progress& p) {
    bt::log::clearCaptured();
    bt::SettingsStore store(dataDir / "settings.db");
    bool errors = false;
    for (const auto& entry : bt::log::captured()) errors = errors || entry.level == bt::log::Level::Error;
    p.gold = store.getInt("gold");
    p.owed = store.getInt("pendingGold");
    p.won = store.getInt("realLevel");
    return store.isPersistent() && store.setAsideFile().empty() && !errors;
}

} // namespace

int main(int argc, char** argv) {
    int trials = 10;
    Game game;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--trials" && i + 1 < argc) trials = std::atoi(argv[++i]);
        else if (arg == "--game" && i + 1 < argc) game.binary = argv[++i];
        else if (arg == "--resources" && i + 1 < argc) game.resources = argv[++i];
    }
    if (game.binary.empty() || game.resources.empty() || trials <= 0) {
        std::fprintf(stderr, "usage: win_panel_crash_test --game BLUETIDE --resources OUTCOME_AT_ONCE [--trials N]\n");
        return 2;
    }
    bt::log::setConsoleLevel(bt::log::Level::Error);
    char pattern[] = "/tmp/bluetide-win-crash-XXXXXX";
    if (!mkdtemp(pattern)) return 3;
    const fs::path dir = pattern;
    game.scripts = dir;

    // The reward of each choice and the length of a whole run, from runs that are not killed.
    int reward[2] = {0, 0};
    Timing longest;
    for (int video = 0; video < 2; ++video) {
        game.dataDir = dir / ("calibrate-" + std::to_string(video));
        const Timing t = runGame(game, video, false, {}, false);
        longest.run = std::max(longest.run, t.run);
        longest.winToClose = std::max(longest.winToClose, t.winToClose);
        Progress p;
        readProgress(game.dataDir, p);
        reward[video] = p.gold;
        if (p.won != 1 || p.owed != 0 || p.gold < 100) {
            std::fprintf(stderr, "a whole run did not win and pay (won %d, gold %d, owed %d)\n", p.won, p.gold, p.owed);
            return 3;
        }
    }

    game.dataDir = dir / "player";
    std::mt19937 random(std::random_device{}());
    // After the win: the panel opens 2 s of game time later, the video pays 2 s after that and
    // the coins fly 1.8 s, until the panel closes and the next level is built; a little past it.
    auto micros = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::microseconds>(d).count(); };
    std::uniform_int_distribution<long> afterWin(0, micros(longest.winToClose) * 5 / 4);
    std::uniform_int_distribution<long> anyMoment(0, micros(longest.run));
    Progress before;
    int lost = 0, doubled = 0, damaged = 0;
    int beforeWin = 0, owedLeft = 0, paid = 0, paidAtStart = 0;
    for (int trial = 1; trial <= trials; ++trial) {
        const bool video = trial % 2 == 0;
        const bool wholeRun = trial % 5 == 0; // now and then a kill anywhere, the start's payment included
        const long delay = wholeRun ? anyMoment(random) : afterWin(random);
        runGame(game, video, !wholeRun, std::chrono::microseconds(delay), true);
        Progress now;
        if (!readProgress(game.dataDir, now)) {
            ++damaged;
            std::fprintf(stderr, "trial %d: the store did not open cleanly\n", trial);
        }
        const int newWins = now.won - before.won;
        int want = before.rewards();
        if (newWins == 1) want += now.owed > 0 ? now.owed : reward[video];
        if (newWins < 0 || newWins > 1 || (now.owed != 0 && now.owed != 100)) {
            ++lost;
            std::fprintf(stderr, "trial %d: %d new wins, %d owed\n", trial, newWins, now.owed);
        } else if (now.rewards() < want) {
            ++lost;
            std::fprintf(stderr, "trial %d: gold %d + owed %d, want %d\n", trial, now.gold, now.owed, want);
        } else if (now.rewards() > want) {
            ++doubled;
            std::fprintf(stderr, "trial %d: gold %d + owed %d, want %d\n", trial, now.gold, now.owed, want);
        }
        if (before.owed > 0 && now.gold >= before.gold + before.owed) ++paidAtStart;
        if (newWins == 0) ++beforeWin;
        else if (now.owed > 0) ++owedLeft;
        else ++paid;
        before = now;
    }
    // The next start pays what is still owed, once.
    runGame(game, false, false, {}, false);
    Progress last;
    readProgress(game.dataDir, last);
    const int finalWant = before.rewards() + reward[0];
    if (last.rewards() != finalWant || last.owed != 0) {
        std::fprintf(stderr, "after the last start: gold %d, owed %d, want %d\n", last.gold, last.owed, finalWant);
        (last.rewards() < finalWant ? lost : doubled)++;
    }
    std::printf("win to next level %.1f ms, whole run %.1f ms; ", micros(longest.winToClose) / 1000.0,
                micros(longest.run) / 1000.0);
    std::printf("%d kills around the win panel: %d lost rewards, %d doubled, %d damaged stores (%d before the win was "
                "stored, %d with the reward owed, %d after it was paid; %d owed rewards paid at the next start)\n",
                trials, lost, doubled, damaged, beforeWin, owedLeft, paid, paidAtStart);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return lost == 0 && doubled == 0 && damaged == 0 ? 0 : 1;
}
