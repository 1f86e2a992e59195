/*
 * Sends messages to one spdlog logger and keeps counts, early error texts and recent entries in
 * memory. info, warning and error all go through write(), which logs, counts and then captures.
 * Everything lives in the single State that state() builds on first use, and openFile replaces
 * only the logger inside it.
 */
#include "engine/core/Log.h"

#include <array>
#include <deque>
#include <memory>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace bt::log {
namespace {

constexpr std::size_t kCaptureLimit = 2000;
// A log file that reaches 1 MB becomes NAME.1.log (the older ones move up to NAME.3.log, the
// oldest is dropped), so a player's log never takes more than 4 MB.
constexpr std::size_t kFileLimit = 1024 * 1024;
constexpr std::size_t kOldFiles = 3;

struct State {
    // Held apart from the logger so that setConsoleLevel and setConsoleOff still reach the console
    // after openFile has swapped the logger.
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console;
    std::shared_ptr<spdlog::logger> logger;
    std::vector<Entry> capture;
    bool capturing = true;
    // Indexed by the numeric value of Level (Info 0, Warning 1, Error 2), so a new level needs a
    // larger array.
    std::array<std::size_t, 3> counts{};
    // Separate from capture, so these texts survive clearCaptured() and are kept even with
    // capturing off.
    std::vector<std::string> errors;

    State() {
        console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        logger = std::make_shared<spdlog::logger>("bluetide", console);
        logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::warn);
    }
};

State& state() {
    static State s;
    return s;
}

spdlog::level::level_enum toSpd(Level level) {
    switch (level) {
    case Level::Info: return spdlog::level::info;
    case Level::Warning: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

} // namespace

void write(Level level, std::string_view message) {
    State& s = state();
    // The message is passed as an argument, not as the format, so braces in it are printed as they
    // stand.
    s.logger->log(toSpd(level), "{}", message);
    s.counts[static_cast<std::size_t>(level)]++;
    if (level == Level::Error && s.errors.size() < 100) s.errors.emplace_back(message);
    if (!s.capturing) return;
    // Dropping the oldest 1,000 at once means the remaining entries are shifted once per 1,000
    // messages, not at every message.
    if (s.capture.size() >= kCaptureLimit) s.capture.erase(s.capture.begin(), s.capture.begin() + kCaptureLimit / 2);
    s.capture.push_back({level, std::string(message)});
}

void info(std::string_view message) { write(Level::Info, message); }
void warning(std::string_view message) { write(Level::Warning, message); }
void error(std::string_view message) { write(Level::Error, message); }

void openFile(const std::string& file) {
    State& s = state();
    try {
        // Opening the file can throw. That happens before s.logger is replaced, so the warning
        // below still goes out through the old logger.
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file, kFileLimit, kOldFiles);
        sink->set_level(spdlog::level::info);
        // The new logger holds the shared console and this file only, so a second call switches
        // files instead of writing to both.
        auto logger = std::make_shared<spdlog::logger>("bluetide", spdlog::sinks_init_list{s.console, sink});
        // Setting the pattern on the logger changes all its sinks, so console lines carry the date
        // from here on too.
        logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::info);
        s.logger = logger;
    } catch (const spdlog::spdlog_ex& e) {
        warning(std::string("cannot open log file ") + file + ": " + e.what());
    }
}

void setConsoleLevel(Level minimum) { state().console->set_level(toSpd(minimum)); }
void setConsoleOff() { state().console->set_level(spdlog::level::off); }

const std::vector<Entry>& captured() { return state().capture; }
void clearCaptured() { state().capture.clear(); }
void setCapturing(bool on) {
    State& s = state();
    s.capturing = on;
    // clear() would keep the allocated memory; swapping with an empty vector releases it.
    if (!on) std::vector<Entry>().swap(s.capture);
}
std::size_t count(Level level) { return state().counts[static_cast<std::size_t>(level)]; }

std::vector<std::string> firstErrors(std::size_t limit) {
    const auto& errors = state().errors;
    return {errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(std::min(limit, errors.size()))};
}

bool capturedContains(Level level, std::string_view fragment) {
    for (const Entry& e : state().capture)
        if (e.level == level && e.message.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace bt::log
