#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

namespace app {

namespace {
bool isReadableFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}
} // namespace

std::optional<Options> parseCommandLine(int argc, char** argv, int& exitCode) {
    Options o;
    CLI::App cli{"Blue Tide: steer the blue crowd through gates and red crowds to the boss or the finish.", "bluetide"};
    cli.set_version_flag("--version", std::string("bluetide ") + BLUETIDE_VERSION);
    cli.add_flag("--headless", o.headless, "Run without a window or sound device, as fast as possible");
    cli.add_option("--frames", o.frames, "Stop after N frames (a headless run needs it)")->check(CLI::PositiveNumber);
    cli.add_option("--report", o.reportFile, "Write a JSON report of the run to FILE at exit");
    cli.add_option("--dump", o.dumpFile, "Write a JSON dump of the scene to FILE at exit");
    cli.add_option("--input", o.inputFile, "Apply input from a JSON Lines script");
    cli.add_option("--record", o.recordFile, "Record the session's input to FILE (same format as --input)");
    cli.add_option("--resources", o.resourceDirs, "Add a resources folder searched before the built-in assets")
        ->take_all()
        ->allow_extra_args(false);
    cli.add_option("--data-dir", o.dataDir, "Keep stored settings, logs and files in DIR");
    cli.add_option("--seed", o.seed, "Seed of the random source (runs with one seed and one input repeat)");
    cli.add_option("--screenshot", o.screenshotFile, "Write a frame as PNG to FILE and exit");
    cli.add_option("--at-frame", o.screenshotFrame, "The frame --screenshot writes (default 60)")->check(CLI::PositiveNumber);
    cli.add_option("--video", o.video, "Headless answer to rewarded videos: success or fail")
        ->check(CLI::IsMember({"success", "fail"}));
    std::vector<int> autoplayLevels;
    CLI::Option* autoplay = cli.add_option("--autoplay", autoplayLevels,
                                           "The built-in bot plays N levels (no N: until the frame limit or the window closes)")
                                ->expected(0, 1)
                                ->check(CLI::PositiveNumber);
    cli.add_flag("--check-levels", o.checkLevels, "Play every level headless with the bot and careless lines, check them, print a table");
    cli.add_option("--jobs", o.jobs, "Levels --check-levels runs at once (default: one per core)")->check(CLI::PositiveNumber);
    std::string checkRun;
    cli.add_option("--check-run", checkRun, "LEVEL:LINE, one run of --check-levels")->group("");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::CallForVersion&) {
        std::cout << "bluetide " << BLUETIDE_VERSION << "\n";
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::cerr << "bluetide: " << e.what() << " (see bluetide --help)\n";
        exitCode = 2;
        return std::nullopt;
    }

    auto fail = [&](const std::string& message) -> std::optional<Options> {
        std::cerr << "bluetide: " << message << "\n";
        exitCode = 2;
        return std::nullopt;
    };
    if (autoplay->count() > 0) o.autoplay = autoplayLevels.empty() ? 0 : autoplayLevels.front();
    if (!checkRun.empty()) {
        const auto colon = checkRun.find(':');
        try {
            o.checkLevel = std::stoi(checkRun.substr(0, colon));
        } catch (const std::exception&) {
            o.checkLevel = 0;
        }
        o.checkLine = colon == std::string::npos ? std::string() : checkRun.substr(colon + 1);
        if (o.checkLevel < 1 || o.checkLine.empty()) return fail("--check-run: expected LEVEL:LINE, got " + checkRun);
        o.headless = true;
    }
    const bool endsByItself = (o.autoplay && *o.autoplay > 0) || o.checkLevel > 0;
    if (o.headless && !o.frames && o.screenshotFile.empty() && !endsByItself && !o.checkLevels)
        return fail("--headless needs --frames N (how many frames to run)");
    if (!o.inputFile.empty() && !isReadableFile(o.inputFile)) return fail("--input: no such file: " + o.inputFile);
    for (const auto& dir : o.resourceDirs) {
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) return fail("--resources: no such folder: " + dir);
    }
    if (!o.screenshotFile.empty() && o.headless) return fail("--screenshot needs a window: drop --headless");
    exitCode = 0;
    return o;
}

} // namespace app
