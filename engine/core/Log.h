#pragma once
// The engine's log: information, warning and error, to the console, to a log file once one is
// opened, and to an in-memory capture that tests and the run report read.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bt::log {

enum class Level { Info, Warning, Error };

void info(std::string_view message);
void warning(std::string_view message);
void error(std::string_view message);
void write(Level level, std::string_view message);

// Also write to FILE (appended; at 1 MB it is rotated to FILE.1 ... FILE.3, as
// "bluetide.1.log", keeping at most four files). Safe to call again with another file.
void openFile(const std::string& file);
// Console output on or off (tests turn it down to errors only).
void setConsoleLevel(Level minimum);
// No console output at all (fuzzing, where refusals are the expected answer).
void setConsoleOff();

struct Entry {
    Level level;
    std::string message;
};

// Everything logged since the last clearCaptured(), oldest first (the newest 1,000 to 2,000),
// while capturing is on (the default; the game's own run turns it off: nothing there reads it,
// and a session of hours would keep two thousand lines in memory for nobody).
void setCapturing(bool on);
const std::vector<Entry>& captured();
void clearCaptured();
// Counts since start-up, for the run report.
std::size_t count(Level level);
// The first error texts since start-up (at most `limit`).
std::vector<std::string> firstErrors(std::size_t limit = 20);
// True when a captured entry of this level contains `fragment`.
bool capturedContains(Level level, std::string_view fragment);

} // namespace bt::log
