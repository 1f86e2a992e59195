#include "app/GameRun.h"

#include <csignal>
#include <filesystem>
#include <optional>
#include <iostream>

#include "app/BotRun.h"
#include "app/LevelChecker.h"
#include "app/BuiltInAssets.h"
#include "app/FaultOverlay.h"
#include "app/InputRecording.h"
#include "app/RunReport.h"
#include "app/SharedRules.h"
#include "app/WindowIcon.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/platform/EngineTypes.h"
#include "engine/platform/Host.h"
#include "engine/platform/HostScripted.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Template.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/Folders.h"
#include "engine/storage/Settings.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/foundation/GameOptions.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMainScene = "scene/Main";

// Set by SIGINT and SIGTERM: the headless run stops after the frame, writes what it was asked
// to write, and exits 128 + the signal. A second signal ends the process at once.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) { stopSignal = signal; }

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

std::optional<std::vector<bt::InputEvent>> loadInputScript(const std::string& file) {
    auto text = bt::readFile(file);
    if (!text) {
        std::cerr << "bluetide: --input: cannot read " << file << "\n";
        return std::nullopt;
    }
    std::string error;
    auto events = bt::parseInputScript(*text, error);
    if (!events) std::cerr << "bluetide: --input: " << file << ": " << error << "\n";
    return events;
}

} // namespace

namespace {

// Closed while the data folder is still locked: closing writes the last-good copy.
struct SettingsCloser {
    ~SettingsCloser() { bt::closeSettings(); }
};

// One run of the game and everything it holds, made in order by open() and unmade in reverse.
class GameSession {
public:
    explicit GameSession(const Options& options) : options_(options) {}

    // Sets the run up to its first frame: the exit code when it cannot start, else nothing.
    std::optional<int> open();
    bt::Engine& engine() { return *engine_; }
    const bt::WindowOptions& windowOptions() const { return windowOptions_; }
    // Runs a headless run's frames; returns the exit code so far.
    int runHeadless();
    // After the last frame: the exit code, with the report and the dump written.
    int finish(int exitCode);

private:
    // The steps of open(), each the exit code when the run cannot start.
    std::optional<int> openDataFolder();
    void makeEngine();
    std::optional<int> setUpGame();
    std::optional<int> loadMainScene();
    void setWindowOptions();

    const Options options_;
    std::vector<bt::InputEvent> script_;
    // Made before the engine, so it outlives the engine's input queue that writes into it.
    InputRecording recording_;
    std::optional<bt::DataFolderLock> folderLock_;
    std::optional<SettingsCloser> settingsCloser_;
    std::optional<bt::Engine> engine_;
    bt::WindowOptions windowOptions_;
    std::int64_t startFrame_ = 0;
};

std::optional<int> GameSession::open() {
    if (!options_.inputFile.empty()) {
        auto events = loadInputScript(options_.inputFile);
        if (!events) return 2;
        script_ = std::move(*events);
    }
    if (auto code = openDataFolder()) return code;
    makeEngine();
    if (auto code = setUpGame()) return code;
    if (auto code = loadMainScene()) return code;
    startFrame_ = engine_->clock().frameCount();
    setWindowOptions();
    return std::nullopt;
}

// The data folder, locked for this run, with its log and the input recording.
std::optional<int> GameSession::openDataFolder() {
    bt::startPlatform();
    bt::setPersistentDataFolder(options_.dataDir);
    // Two copies on one data folder would mix their stored settings.
    folderLock_.emplace(bt::persistentDataFolder());
    if (!folderLock_->held()) {
        std::cerr << "bluetide: " << folderLock_->error() << "\n";
        return 2;
    }
    if (!options_.recordFile.empty() && !recording_.open(options_.recordFile)) {
        std::cerr << "bluetide: --record: cannot write " << options_.recordFile << "\n";
        return 2;
    }
    settingsCloser_.emplace();
    bt::openLogFile();
    // The log goes to the console and the file; the report counts it and keeps the first errors.
    bt::log::setCapturing(false);
    return std::nullopt;
}

void GameSession::makeEngine() {
    bt::EngineOptions eo;
    eo.headless = options_.headless;
    eo.seed = options_.seed ? *options_.seed : bt::Random::freshSeed();
    for (const auto& dir : options_.resourceDirs) eo.resourceRoots.emplace_back(dir);
    eo.resourceRoots.push_back(builtInAssets());
    eo.dataDir = bt::persistentDataFolder();
    engine_.emplace(eo);
    bt::setDataFolder(eo.resourceRoots.back());
}

// The game's types and options, the host, the input and the bot.
std::optional<int> GameSession::setUpGame() {
    bt::Engine& engine = *engine_;
    bt::registerEngineTypes();
    registerGameTypes();
    // Headless runs answer the host's adverts from the command line; a window gets the
    // stand-alone host with its overlays (in a browser, with the phone's vibration).
    if (options_.headless) bt::installHost(std::make_unique<bt::ScriptedHost>(*bt::parseVideoOutcome(options_.video)));
    else bt::installHost(bt::makeWindowHost(options_.adPlaceholders));
    useGameOptions(engine, options_.game);
    engine.input().schedule(std::move(script_));
    if (!options_.recordFile.empty()) recording_.attach(engine.input());
    if (!setUpBot(engine, options_)) return 2;
    engine.service<FaultOverlay>().setMainScene(kMainScene);
    // Input reaches the game through the UI, which also names a scripted click's bad target.
    engine.service<bt::UiSystem>();
    return std::nullopt;
}

std::optional<int> GameSession::loadMainScene() {
    try {
        if (!bt::instantiate(kMainScene)) return 1;
    } catch (const std::exception& e) {
        bt::log::error(std::string("cannot load the main scene: ") + e.what());
        std::cerr << "bluetide: cannot load the main scene: " << e.what() << "\n";
        return 1;
    }
    return std::nullopt;
}

void GameSession::setWindowOptions() {
    windowOptions_.maxFrames = options_.frames.value_or(0);
    windowOptions_.screenshot = options_.screenshotFile;
    windowOptions_.screenshotFrame = options_.screenshotFrame;
    windowOptions_.iconPng = windowIconPng();
    if (options_.windowWidth > 0) {
        windowOptions_.width = options_.windowWidth;
        windowOptions_.height = options_.windowHeight;
        windowOptions_.scaleToDisplay = false;
    }
}

int GameSession::runHeadless() {
    catchStopSignals();
    const std::int64_t limit = headlessFrameLimit(options_);
    while (engine_->clock().frameCount() - startFrame_ < limit && !engine_->quitRequested() && !stopSignal)
        engine_->runFrame();
    return 0;
}

int GameSession::finish(int exitCode) {
    const Options& options = options_;
    bt::Engine& engine = *engine_;
    const std::int64_t ran = engine.clock().frameCount() - startFrame_;
    if (options.headless) endHeadlessBotRun(engine, options, ran);
    // A headless run is a test or a tool: errors in it must not pass for success.
    if (options.headless && exitCode == 0 && bt::log::count(bt::log::Level::Error) > 0) exitCode = 1;
    if (const auto& refusal = engine.input().refusal()) {
        std::cerr << "bluetide: --input: " << options.inputFile << ": " << *refusal << "\n";
        exitCode = 2;
    }
    if (stopSignal) exitCode = 128 + stopSignal;

    if (!recording_.good()) {
        std::cerr << "bluetide: --record: cannot write " << options.recordFile << "\n";
        if (exitCode == 0) exitCode = 1;
    }
    // Built only when asked: a report reads every stored setting, a dump every object.
    auto writeOut = [&](const char* option, const std::string& file, auto build) {
        if (file.empty()) return;
        std::string error;
        if (writeJsonFile(file, build(), error)) return;
        std::cerr << "bluetide: " << option << ": " << error << "\n";
        if (exitCode == 0) exitCode = 1;
    };
    writeOut("--report", options.reportFile, [&] { return buildReport(engine, ran); });
    writeOut("--dump", options.dumpFile, [&] { return buildSceneDump(engine); });
    return exitCode;
}

} // namespace

int runGame(const Options& options) {
    if (options.checkLevels) return runLevelChecker(options);
    if (options.printRules) return printRules(options.resourceDirs);
    if (options.gateCounts) return answerGateCounts(std::cin, std::cout, std::cerr);
#ifdef __EMSCRIPTEN__
    // A page cannot wait for the game to end: its frames run the game after this returns, so
    // the session lives on the heap until the game quits.
    if (!options.headless && options.screenshotFile.empty()) {
        auto* session = new GameSession(options);
        if (auto code = session->open()) {
            delete session;
            return *code;
        }
        bt::startWindowedInPage(session->engine(), session->windowOptions(), [session](int exitCode) {
            session->finish(exitCode);
            delete session;
        });
        return 0;
    }
#endif
    // A window nobody can see is worse than none: say so before anything starts.
    if (!options.headless && options.screenshotFile.empty()) {
        if (const auto why = bt::whyNoWindow()) {
            std::cerr << "bluetide: " << *why << "\n";
            return 2;
        }
    }
    GameSession session(options);
    if (auto code = session.open()) return *code;
    const int exitCode = options.headless ? session.runHeadless() : bt::runWindowed(session.engine(), session.windowOptions());
    return session.finish(exitCode);
}

} // namespace app
