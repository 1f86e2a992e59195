/*
 * Turns argv into the Options a run starts from, or into an exit code when nothing is to run.
 * CLI11 fills Options directly where its own checks suffice, and RawOptions where a value needs
 * more reading. Then readNumbers, readBotOptions and checkRunnable run in that order; each returns
 * a message, empty when all is well, and the first message ends the work with code 2. The order
 * matters: checkRunnable judges the finished Options, including the headless flag that
 * readBotOptions sets. It may briefly create an output file to learn whether it can be written.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "engine/platform/Window.h"

namespace app {

namespace {
bool isReadableFile(const std::string& path) {
    // With an error_code the call gives false instead of throwing, so a missing path, a folder and
    // a path that cannot be looked up all count as no file. Permission to read is not tried here;
    // loadInputScript reports a file it cannot read.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// A whole number in [low, high] written in decimal digits (no sign for positive numbers, no
// spaces, no exponent); CLI11's own check printed its range as a 300-digit double.
std::optional<std::uint64_t> wholeNumber(const std::string& text, std::uint64_t low, std::uint64_t high) {
    // 2^64-1 has 20 digits, so longer text is refused unread. Leading zeros within the 20 are
    // accepted: "0060" gives 60.
    if (text.empty() || text.size() > 20) return std::nullopt;
    // strtoull alone would skip leading spaces and take a sign, reading "-1" as 2^64-1.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    // strtoull sets errno only on failure, so an older ERANGE must be cleared first. Twenty digits
    // can still overflow: 99999999999999999999 gives ERANGE and is refused, not clamped.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0' || v < low || v > high) return std::nullopt;
    return v;
}

// Why `file` cannot be written, or empty when it can. Tried for real (root passes any
// permission check), without truncating a file that is there or leaving one that was not.
std::string unwritable(const std::string& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return "it is a folder";
    // Without O_CREAT and O_TRUNC this opens a file that is there and leaves its content alone. A
    // missing one fails with ENOENT, the one error that leads on to the creation test below.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (errno != ENOENT) return std::strerror(errno);
    // O_EXCL lets the open succeed only when this call made the file, so the unlink below does not
    // take away one that appeared since the first open.
    fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A missing folder also fails with ENOENT, whose text would not say which part is missing,
        // so the folder is named: "out/run.json" without "out" gives "no such folder: out". A bare
        // file name has an empty parent and gets the system's text.
        const auto parent = std::filesystem::path(file).parent_path();
        if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return "no such folder: " + parent.string();
        return std::strerror(errno);
    }
    ::close(fd);
    ::unlink(file.c_str());
    return {};
}

// Reads only the environment and opens nothing. A variable set to the empty string counts as
// unset. SDL_VIDEODRIVER counts because it picks SDL's video driver outright, and not every driver
// needs a display server.
bool hasDisplay() {
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#endif
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}
// What the command line gives as text or raw values, checked once it is parsed.
struct RawOptions {
    std::string frames, seed, atFrame, windowSize, ads = "none", checkRun;
    std::vector<int> autoplayLevels;
    // Owned by the CLI::App, so valid only while that lives; readBotOptions asks it whether
    // --autoplay was given.
    CLI::Option* autoplay = nullptr;
};

// CLI11 keeps references to the fields of `o` and `raw` and writes them while parsing, so both
// must outlive the parse. An option left out keeps the default its field was declared with.
void declareOptions(CLI::App& cli, Options& o, RawOptions& raw) {
    cli.set_version_flag("--version", std::string("bluetide ") + BLUETIDE_VERSION);
    cli.add_flag("--headless", o.headless, "Run without a window or sound device, as fast as possible");
    // Each value is shown by what it is (N, FILE, DIR), as the texts and the manual page name it;
    // the checks keep their errors but add nothing to the help's value names.
    cli.add_option("--frames", raw.frames, "Stop after N frames, 1 to " + std::to_string(kMaxFrames) + " (a headless run needs it)")
        ->type_name("N");
    cli.add_option("--report", o.reportFile, "Write a JSON report of the run to FILE at exit")->type_name("FILE");
    cli.add_option("--dump", o.dumpFile, "Write a JSON dump of the scene to FILE at exit")->type_name("FILE");
    cli.add_option("--input", o.inputFile, "Apply input from FILE, a JSON Lines script")->type_name("FILE");
    cli.add_option("--record", o.recordFile, "Record the session's input to FILE (same format as --input)")->type_name("FILE");
    // Repeated uses add up in the order given, and each use takes one folder: --resources a
    // --resources b gives a, then b, but in --resources a b the b is not taken as a folder.
    cli.add_option("--resources", o.resourceDirs, "Add DIR as a resources folder searched before the built-in assets")
        ->type_name("DIR")
        ->take_all()
        ->allow_extra_args(false);
    cli.add_option("--data-dir", o.dataDir, "Keep stored settings, progress and the log in DIR")->type_name("DIR");
    cli.add_option("--seed", raw.seed, "Seed N of the random source, 0 to 2^63-1 (runs with one seed and one input repeat)")
        ->type_name("N");
    cli.add_option("--screenshot", o.screenshotFile, "Write a frame as PNG to FILE and exit")->type_name("FILE");
    cli.add_option("--at-frame", raw.atFrame, "The frame N --screenshot writes (default 60)")->type_name("N");
    cli.add_option("--video", o.video, "Headless answer to rewarded videos: success or fail")
        ->type_name("success|fail")
        ->check(CLI::IsMember({"success", "fail"}).description(""));
    cli.add_option("--lang", o.game.language, "Language of the panels for this run: en or zh (default: the stored choice, else the system's)")
        ->type_name("en|zh")
        ->check(CLI::IsMember({"en", "zh"}).description(""));
    cli.add_option("--window-size", raw.windowSize, "The window's size WxH in screen pixels, e.g. 1280x720 (default 540x960, scaled to the display)")
        ->type_name("WxH");
    cli.add_option("--ads", raw.ads, "What the desktop host shows for adverts: none (default) or placeholder (stand-ins, for layout checks)")
        ->type_name("none|placeholder")
        ->check(CLI::IsMember({"none", "placeholder"}).description(""));
    // N may be left out, so it goes into a vector, which can be empty. PositiveNumber refuses a
    // typed 0, the value Options keeps for "no limit".
    raw.autoplay = cli.add_option("--autoplay", raw.autoplayLevels,
                                  "The built-in bot plays N levels (no N: until the frame limit or the window closes)")
                       ->type_name("[N]")
                       ->expected(0, 1)
                       ->check(CLI::PositiveNumber.description(""));
    cli.add_flag("--check-levels", o.checkLevels, "Play every level headless with the bot and careless lines, check them, print a table");
    cli.add_option("--jobs", o.jobs, "N levels --check-levels runs at once (default: one per core)")
        ->type_name("N")
        ->check(CLI::PositiveNumber.description(""));
    cli.add_option("--run-limit", o.runLimitSeconds,
                   "Wall-clock SECONDS one run of --check-levels may take before it is stopped (default 300)")
        ->type_name("SECONDS")
        ->check(CLI::Range(0.1, 86400.0).description(""));
    cli.add_flag("--print-rules", o.printRules, "Write the rules the game shares with its tools (layers, gates, steering, finish) as JSON");
    cli.add_flag("--gate-counts", o.gateCounts,
                 "Read JSON lines {\"addType\", \"amount\", \"crowd\", \"slots\"} and write the crowd's count through each gate");
    // The empty group name keeps this option out of the help text.
    cli.add_option("--check-run", raw.checkRun, "LEVEL:LINE, one run of --check-levels")->group("");
    cli.footer("Report problems to " BLUETIDE_BUG_REPORTS ".");
}

// Parses; the exit code when the run ends here (--help, --version, a parse error).
std::optional<int> parse(CLI::App& cli, int argc, char** argv) {
    // CLI11 derives the help and version requests from ParseError too, so their handlers must
    // stand before the general one, or --help would end as an error with code 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << "bluetide " << BLUETIDE_VERSION << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "bluetide: " << e.what() << " (see bluetide --help)\n";
        return 2;
    }
    return std::nullopt;
}

// The numbers given as text, read into `o`; what is wrong with one, or "".
std::string readNumbers(const CLI::App& cli, const RawOptions& raw, Options& o) {
    const std::string framesRange = "a whole number from 1 to " + std::to_string(kMaxFrames);
    // count() tells an option that was given from one left out: --frames "" is an error, while no
    // --frames at all leaves the field unset. The blocks below work the same way.
    if (cli.count("--frames")) {
        auto n = wholeNumber(raw.frames, 1, kMaxFrames);
        if (!n) return "--frames must be " + framesRange + ", got \"" + raw.frames + "\"";
        o.frames = static_cast<std::int64_t>(*n);
    }
    if (cli.count("--at-frame")) {
        auto n = wholeNumber(raw.atFrame, 1, kMaxFrames);
        if (!n) return "--at-frame must be " + framesRange + ", got \"" + raw.atFrame + "\"";
        o.screenshotFrame = static_cast<std::int64_t>(*n);
    }
    if (cli.count("--seed")) {
        auto n = wholeNumber(raw.seed, 0, kMaxSeed);
        if (!n) return "--seed must be a whole number from 0 to " + std::to_string(kMaxSeed) + ", got \"" + raw.seed + "\"";
        o.seed = *n;
    }
    if (cli.count("--window-size")) {
        const std::string& size = raw.windowSize;
        // "1280x720" splits at index 4 into "1280" and "720". Only the first x splits, so in
        // "1280x720x2" the height is "720x2", which wholeNumber refuses; a missing side is empty
        // text and is refused too.
        const auto x = size.find_first_of("xX");
        const auto w = x == std::string::npos ? std::nullopt : wholeNumber(size.substr(0, x), kMinWindowSide, kMaxWindowSide);
        const auto h = x == std::string::npos ? std::nullopt : wholeNumber(size.substr(x + 1), kMinWindowSide, kMaxWindowSide);
        if (!w || !h)
            return "--window-size must be WIDTHxHEIGHT, each a whole number from " + std::to_string(kMinWindowSide) + " to " +
                   std::to_string(kMaxWindowSide) + ", got \"" + size + "\"";
        // Both sides are at most kMaxWindowSide, so the casts to int lose nothing. They are set
        // together or not at all, which lets setWindowOptions test the width alone.
        o.windowWidth = static_cast<int>(*w);
        o.windowHeight = static_cast<int>(*h);
    }
    return {};
}

// --autoplay and the checker's own --check-run LEVEL:LINE; what is wrong, or "".
std::string readBotOptions(const RawOptions& raw, Options& o) {
    // Three cases: no --autoplay leaves the option unset, --autoplay without N gives 0, and
    // --autoplay 3 gives 3.
    if (raw.autoplay->count() > 0) o.autoplay = raw.autoplayLevels.empty() ? 0 : raw.autoplayLevels.front();
    if (raw.checkRun.empty()) return {};
    const auto colon = raw.checkRun.find(':');
    // stoi throws on text that does not start with a number and on one too large for int. Both
    // become level 0, which the range test below refuses with the usual message.
    try {
        o.checkLevel = std::stoi(raw.checkRun.substr(0, colon));
    } catch (const std::exception&) {
        o.checkLevel = 0;
    }
    // Without a colon the line stays empty and is refused below, so "7" fails just as "7:" does.
    o.checkLine = colon == std::string::npos ? std::string() : raw.checkRun.substr(colon + 1);
    if (o.checkLevel < 1 || o.checkLine.empty()) return "--check-run: expected LEVEL:LINE, got " + raw.checkRun;
    // Set before checkRunnable runs, so a child run is not asked for a display.
    o.headless = true;
    return {};
}

// Options that make no run together, files that are missing or cannot be written, no display
// for a window; what is wrong, or "".
std::string checkRunnable(const Options& o) {
    // An --autoplay of 0 has no last level, so --headless --autoplay still needs --frames, while
    // --headless --autoplay 3 does not.
    const bool endsByItself = (o.autoplay && *o.autoplay > 0) || o.checkLevel > 0;
    // A headless run with --screenshot passes this test on purpose of order: the check further
    // down refuses it with the message that fits.
    if (o.headless && !o.frames && o.screenshotFile.empty() && !endsByItself && !o.checkLevels)
        return "--headless needs --frames N (how many frames to run)";
    if (!o.inputFile.empty() && !isReadableFile(o.inputFile)) return "--input: no such file: " + o.inputFile;
    for (const auto& dir : o.resourceDirs) {
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) return "--resources: no such folder: " + dir;
    }
    if (!o.screenshotFile.empty() && o.headless) return "--screenshot needs a window: drop --headless";
    // Every file the run writes is tried now: finding out after the whole run loses it.
    for (const auto& [option, file] : {std::pair{"--report", &o.reportFile}, std::pair{"--dump", &o.dumpFile},
                                       std::pair{"--record", &o.recordFile}, std::pair{"--screenshot", &o.screenshotFile}}) {
        // An empty name means the option was not given, so there is no file to try.
        if (file->empty()) continue;
        if (const std::string why = unwritable(*file); !why.empty()) return std::string(option) + ": cannot write " + *file + ": " + why;
    }
    // The checker's own runs are headless; it opens no window itself.
    if (!o.headless && !o.checkLevels && !o.printRules && !o.gateCounts && !hasDisplay())
        return bt::noDisplayMessage("DISPLAY and WAYLAND_DISPLAY are unset");
    return {};
}

} // namespace

std::optional<Options> parseCommandLine(int argc, char** argv, int& exitCode) {
    Options o;
    RawOptions raw;
    CLI::App cli{"Blue Tide: steer the blue crowd through gates and red crowds to the boss or the finish.", "bluetide"};
    declareOptions(cli, o, raw);
    if (const auto ended = parse(cli, argc, argv)) {
        exitCode = *ended;
        return std::nullopt;
    }
    // IsMember has already limited the text to none or placeholder, so a plain comparison is
    // enough.
    o.adPlaceholders = raw.ads == "placeholder";
    // Each step runs only while no message is set, so one error is printed, the first one found,
    // and later steps can rely on values already checked.
    std::string wrong = readNumbers(cli, raw, o);
    if (wrong.empty()) wrong = readBotOptions(raw, o);
    if (wrong.empty()) wrong = checkRunnable(o);
    if (!wrong.empty()) {
        std::cerr << "bluetide: " << wrong << "\n";
        exitCode = 2;
        return std::nullopt;
    }
    exitCode = 0;
    return o;
}

std::vector<std::string> gameOptionArguments(const GameOptions& game) {
    std::vector<std::string> args;
    // An empty language adds no argument, leaving the child run to its own default. A new field in
    // GameOptions must be turned into arguments here too, or the child runs will not be given it.
    if (!game.language.empty()) args.insert(args.end(), {"--lang", game.language});
    return args;
}

} // namespace app
