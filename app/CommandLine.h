#pragma once
// The command line of `bluetide` (docs/command-line.md). The stable options keep their meaning
// from one version to the next.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/foundation/GameOptions.h"

namespace app {

// The most frames one run may ask for: a little over 46 hours of play at 60 frames a second.
inline constexpr std::int64_t kMaxFrames = 10'000'000;
// Seeds are kept below 2^63, so that the report shows the seed it was given.
inline constexpr std::uint64_t kMaxSeed = 9'223'372'036'854'775'807ull;

// A window side, in screen pixels.
inline constexpr std::uint64_t kMinWindowSide = 64;
inline constexpr std::uint64_t kMaxWindowSide = 16384;

struct Options {
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::string reportFile;
    std::string dumpFile;
    std::string inputFile;
    std::string recordFile;
    std::vector<std::string> resourceDirs;
    std::string dataDir;
    std::optional<std::uint64_t> seed;
    std::string screenshotFile;
    std::int64_t screenshotFrame = 60;
    std::string video = "success"; // the scripted host's answer to rewarded videos
    GameOptions game;              // what the game itself is told (--lang)
    int windowWidth = 0;           // --window-size WxH (0: the default portrait window, scaled to the display's DPI)
    int windowHeight = 0;
    bool adPlaceholders = false;   // --ads placeholder: the desktop host draws its advert stand-ins

    // The autoplay bot and the level checker (docs/command-line.md).
    std::optional<int> autoplay;   // --autoplay [N]: levels the bot plays; 0 = no limit
    bool checkLevels = false;      // --check-levels: prove every level, then exit
    int jobs = 0;                  // --jobs N: the checker's parallel runs; 0 = one per core
    double runLimitSeconds = 300;  // --run-limit S: wall-clock seconds one of its runs may take
    int checkLevel = 0;            // --check-run LEVEL:LINE, the checker's own child runs
    std::string checkLine;

    // The rules the game shares with its tools (app/SharedRules.h).
    bool printRules = false;       // --print-rules: write them as JSON and exit
    bool gateCounts = false;       // --gate-counts: answer gate arithmetic from stdin and exit
};

// Parses argv. On --help or --version prints and sets `exitCode` to 0; on a wrong option (a
// number out of its range, an output file that cannot be written, no display for a window)
// prints a one-line error naming it and sets `exitCode` to 2. Returns options only when the
// game runs.
std::optional<Options> parseCommandLine(int argc, char** argv, int& exitCode);
// The options that give a run `game`: what the level checker passes to its child runs, so they
// play as the checker was asked to.
std::vector<std::string> gameOptionArguments(const GameOptions& game);

} // namespace app
