/*
 * Turns the reports of a level's check runs into a list of failure sentences. judgeLevel() reads
 * each run with readRun() and judges it alone, then hands the bot's and the straight line's
 * results to judgeCurve(), which compares them with what the level declares. Failures are
 * collected rather than stopping at the first, so one pass can show several problems of a level.
 */
#include "app/CheckVerdict.h"

#include <cstdio>

#include "app/LevelChecker.h"

namespace app {

namespace {

std::string lineTitle(AutoplayLine line) {
    switch (line) {
    case AutoplayLine::Bot: return "the bot";
    case AutoplayLine::Straight: return "the straight line";
    case AutoplayLine::LeftWall: return "the left-wall line";
    case AutoplayLine::RightWall: return "the right-wall line";
    }
    return "the bot";
}

// 0.5, 300: as the option was given.
std::string decimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The bot's run and the straight line against the band the level declares.
void judgeCurve(int level, const RunResult& bot, const RunResult* straight, std::vector<std::string>& failures) {
    const bt::Data& curve = bot.curve;
    const bt::Data* band = curve.find("band");
    // Without a band of two numbers none of the checks below apply, the ones on ending, steering
    // and gates included.
    if (!band || !band->isArray() || band->size() != 2) return; // the level declares no band
    const std::string who = "level " + std::to_string(level) + ": ";
    const std::string declared = curve.find("declaredEnding") ? curve.find("declaredEnding")->asString() : "?";
    if (declared != bot.ending)
        failures.push_back(who + "it declares the ending " + declared + " (Level.levelType) but is built as a " + bot.ending);
    // Only the straight line's win counts here, as it never steers; below the first level that
    // needs steering such a win is fine.
    if (level >= kFirstLevelThatNeedsSteering && straight && straight->outcome == "win")
        failures.push_back(who + "the straight line (no steering) wins it (from level " +
                           std::to_string(kFirstLevelThatNeedsSteering) + " on a level must need steering)");
    if (const bt::Data* pairs = curve.find("pairs"))
        for (const bt::Data& p : pairs->items()) {
            const bt::Data* counts = p.find("counts");
            // Only a pair whose two gates give the same crowd is a failure: 24 and 24 is reported,
            // 24 and 30 is passed over.
            if (!counts || counts->size() != 2 || (*counts)[0].asInt() != (*counts)[1].asInt()) continue;
            const bt::Data& gates = *p.find("gates");
            failures.push_back(who + "the gates " + gates[0].asString() + " and " + gates[1].asString() + " give " +
                               std::to_string((*counts)[0].asInt()) + " either way for the bot's crowd of " +
                               std::to_string(p.find("crowd")->asInt()) + " (the choice must matter)");
        }
    const double low = (*band)[0].asDouble(), high = (*band)[1].asDouble();
    const bt::Data* margin = curve.find("margin");
    // The meaning of the margin follows the ending that was built, not the one declared, and the
    // text names it so that the number can be understood.
    const std::string what = bot.ending == "boss" ? "the boss's hit points over the crowd that reaches it"
                                                  : "the crowd at the re-queue over the peak crowd";
    // A margin that is missing or not a number is a failure of its own. The band includes its
    // ends: for 0.5 to 0.8, a margin of 0.8 passes and 0.81 fails.
    if (!margin || !margin->isNumber())
        failures.push_back(who + "the bot's margin (" + what + ") could not be measured: the crowd never got there");
    else if (margin->asDouble() < low || margin->asDouble() > high)
        failures.push_back(who + "the bot's margin " + number(margin->asDouble()) + " (" + what +
                           ") is outside the band " + number(low) + " to " + number(high) + " the level declares");
}

} // namespace

std::string seconds(std::int64_t frames) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(frames) / kFramesPerSecond);
    return buf;
}

// Reads what the run wrote, taking every section as optional: whatever is absent keeps the default
// of RunResult. Only the first level played is read, since a check run is about one level.
RunResult readRun(const CheckRun& run) {
    RunResult r;
    r.exitCode = run.exitCode;
    const auto text = bt::readFile(run.report);
    const auto data = text ? bt::Data::parse(*text) : std::nullopt;
    // A report that is missing or cannot be parsed leaves ran false, which judgeLevel() counts as
    // a failed run even if the exit code is 0.
    if (!data) return r;
    r.ran = true;
    if (const bt::Data* autoplay = data->find("autoplay"))
        if (const bt::Data* levels = autoplay->find("levels"); levels && levels->size() > 0) {
            const bt::Data& first = (*levels)[0];
            r.outcome = first.find("outcome") ? first.find("outcome")->asString() : "none";
            r.frames = first.find("frames") ? first.find("frames")->asInt() : 0;
            r.peak = first.find("peakCrowd") ? static_cast<int>(first.find("peakCrowd")->asInt()) : 0;
        }
    if (const bt::Data* log = data->find("log"))
        if (const bt::Data* errors = log->find("error")) r.errors = errors->asInt();
    if (const bt::Data* errors = data->find("errors"); errors && errors->size() > 0) r.firstError = (*errors)[0].asString();
    if (const bt::Data* check = data->find("levelCheck")) {
        if (const bt::Data* ending = check->find("ending")) r.ending = ending->asString();
        if (const bt::Data* max = check->find("maxLevel")) r.maxLevel = static_cast<int>(max->asInt());
        if (const bt::Data* faults = check->find("faults"))
            for (const bt::Data& f : faults->items()) r.faults.push_back(f.asString());
        if (const bt::Data* curve = check->find("curve")) r.curve = *curve;
    }
    return r;
}

LevelVerdict judgeLevel(int level, const std::vector<const CheckRun*>& runs, int maxLevel, double runLimitSeconds) {
    LevelVerdict v;
    v.level = level;
    const std::string who = "level " + std::to_string(level) + ": ";
    for (const CheckRun* run : runs) {
        RunResult r = readRun(*run);
        const std::string lineName = lineTitle(run->line);
        // The order matters: a run that never started or was killed also has a bad exit code, so
        // the more telling cause is tested first. Outcomes are judged only for runs that ended
        // normally with a report.
        if (!run->startError.empty()) {
            v.failures.push_back(who + lineName + "'s run could not be started: " + run->startError);
        } else if (run->timedOut) {
            v.failures.push_back(who + lineName + "'s run was stopped after " + decimal(runLimitSeconds) +
                                 " s of wall-clock time, the limit of one run (see " + run->log.string() + ")");
        } else if (!r.ran || run->exitCode != 0) {
            v.failures.push_back(who + lineName + "'s run failed (exit code " + std::to_string(run->exitCode) + ", see " +
                                 run->log.string() + ")");
        } else if (run->line == AutoplayLine::Bot) {
            // A win on exactly the last allowed frame passes. The headless limit lies beyond it,
            // so a slower win can still show up as too slow.
            if (r.outcome != "win" || r.frames > kBotWinSeconds * kFramesPerSecond)
                v.failures.push_back(who + "the bot did not win within " + std::to_string(kBotWinSeconds) + " s (" +
                                     r.outcome + " after " + seconds(r.frames) + ")");
            // 0 means that the run found no level manager, so there is nothing to compare.
            if (r.maxLevel != maxLevel && r.maxLevel > 0)
                v.failures.push_back(who + "the game's MaxLevel is " + std::to_string(r.maxLevel) +
                                     ", the scene file says " + std::to_string(maxLevel));
            // Each check run lists the content faults of the same level; taking them from the
            // bot's run alone avoids repeating them for every line.
            for (const std::string& f : r.faults) v.failures.push_back(who + f);
        } else if (r.outcome == "none" || r.frames > kCarelessEndSeconds * kFramesPerSecond) {
            v.failures.push_back(who + lineName + " did not end the level within " + std::to_string(kCarelessEndSeconds) +
                                 " s (a level that never ends)");
        }
        // Stands outside the chain above, so logged errors are reported in addition to a failure
        // already found, and also for a run that otherwise passed.
        if (r.errors > 0)
            v.failures.push_back(who + std::to_string(r.errors) + " error(s) in the log of " + lineName +
                                 "'s run: " + r.firstError);
        // The result is moved away, so this must stay the last use of r. Failed runs are stored
        // too, which is why ran is checked below.
        v.runs[run->line] = std::move(r);
    }
    const auto bot = v.runs.find(AutoplayLine::Bot);
    const auto straight = v.runs.find(AutoplayLine::Straight);
    // Done after the loop because it needs two runs at once, whatever order they came in. Without
    // a straight run only the steering check is dropped.
    if (bot != v.runs.end() && bot->second.ran)
        judgeCurve(level, bot->second, straight != v.runs.end() ? &straight->second : nullptr, v.failures);
    return v;
}

} // namespace app
