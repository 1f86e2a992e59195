/*
 * Turns the command line's bot options into a running Autoplay service and a matching frame limit.
 * setUpBot() starts the bot, and for a level check also the curve probe and the report section
 * that carries its findings. headlessFrameLimit() then bounds the run, and endHeadlessBotRun()
 * uses the same limit afterwards to tell whether the bot was cut off.
 */
#include "app/BotRun.h"

#include <iostream>

#include "app/Autoplay.h"
#include "app/LevelChecker.h"
#include "app/LevelContentCheck.h"
#include "app/LevelCurveProbe.h"
#include "engine/core/Report.h"
#include "engine/storage/Settings.h"
#include "game/crowds/GroupView.h"
#include "game/foundation/LevelTimeline.h"
#include "game/foundation/StorageKey.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"

namespace app {

namespace {

constexpr std::int64_t kFramesPerSecond = 60;
// Without --frames, a bot run stops after this much game time per level at the latest.
constexpr std::int64_t kGuardSecondsPerLevel = 300;

bt::Data levelCheckSection(const LevelCurveProbe& probe) {
    bt::Data d = bt::Data::object();
    const LevelManager* manager = LevelManager::Instance.get();
    const Level* level = manager ? manager->Level.get() : nullptr;
    // 0 stands for "no manager"; the verdict on the level skips its comparison of MaxLevel then.
    d["maxLevel"] = manager ? manager->MaxLevel : 0;
    d["ending"] = level ? (level->Boss ? "boss" : "finish") : "none";
    bt::Data faults = bt::Data::array();
    if (!level) faults.push("the level was not built");
    else
        for (const std::string& f : checkLevelContent(*level, levelTemplatePath())) faults.push(f);
    d["faults"] = std::move(faults);
    d["curve"] = probe.report();
    return d;
}

} // namespace

bool setUpBot(bt::Engine& engine, const Options& options) {
    // A level check takes precedence: it returns before --autoplay is looked at.
    if (options.checkLevel > 0) {
        const auto line = parseAutoplayLine(options.checkLine);
        if (!line) {
            std::cerr << "bluetide: --check-run: unknown line \"" << options.checkLine
                      << "\" (bot, straight, left or right)\n";
            return false;
        }
        // The run starts at the level under check, as a player's save at that level would.
        bt::settings().set(StorageKey::Level, options.checkLevel - 1);
        AutoplayOptions ao;
        ao.line = *line;
        ao.quitFramesAfterOutcome = kAfterOutcomeFrames;
        engine.service<Autoplay>().begin(ao);
        LevelCurveProbe& probe = engine.service<LevelCurveProbe>();
        probe.begin();
        // The section keeps a reference to the probe, which must therefore live as long as the
        // report can be asked for.
        bt::report::addSection("levelCheck", [&probe] { return levelCheckSection(probe); });
        return true;
    }
    if (options.autoplay) {
        AutoplayOptions ao;
        ao.levels = *options.autoplay;
        engine.service<Autoplay>().begin(ao);
    }
    return true;
}

std::int64_t headlessFrameLimit(const Options& options) {
    // An explicit --frames overrides every limit worked out below.
    if (options.frames) return *options.frames;
    if (options.checkLevel > 0) {
        const int seconds = options.checkLine == "bot" ? kBotWinSeconds : kCarelessEndSeconds;
        // One frame more than the limit, so a level that takes too long shows as such.
        return seconds * kFramesPerSecond + kAfterOutcomeFrames + 1;
    }
    // For example, --autoplay 3 gives 3 * 300 * 60 = 54000 frames. Without a positive count there
    // is no limit to derive, and the result is 0.
    if (options.autoplay && *options.autoplay > 0) return *options.autoplay * kGuardSecondsPerLevel * kFramesPerSecond;
    return 0;
}

void endHeadlessBotRun(bt::Engine& engine, const Options& options, std::int64_t ran) {
    // Reaching an explicit --frames is an ordinary end and not an error, so only the limit derived
    // from the number of levels is reported.
    if (options.frames || !options.autoplay || *options.autoplay <= 0) return;
    const std::int64_t limit = headlessFrameLimit(options);
    if (ran >= limit) engine.service<Autoplay>().frameLimitReached(limit);
}

} // namespace app
