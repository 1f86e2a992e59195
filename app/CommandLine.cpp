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
    cli.add_option("--lang", o.language, "Language of the panels for this run: en or zh (default: the stored choice, else the system's)")
        ->check(CLI::IsMember({"en", "zh"}));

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
    if (o.headless && !o.frames && o.screenshotFile.empty())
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
