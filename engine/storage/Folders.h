#pragma once
// Where the game keeps its files.
//
// The persistent data folder holds what the player's device keeps between runs: stored
// settings, the device identifier and JSON records. It is the folder given with --data-dir,
// else $XDG_DATA_HOME/bluetide, else ~/.local/share/bluetide, and is created on first use.
// The log is state, not data: it goes to $XDG_STATE_HOME/bluetide, else
// ~/.local/state/bluetide, unless --data-dir chose a folder for everything. The data folder is
// the built-in resources root (assets/), read by the game and written only by design-time tools.
#include <filesystem>
#include <string>

namespace bt {

// The persistent data folder the environment asks for, without --data-dir: $XDG_DATA_HOME
// (when set to an absolute path) or the home folder's .local/share, followed by "bluetide".
std::filesystem::path defaultPersistentDataFolder();

// Uses `folder` from now on (an empty path goes back to the default). The stored settings and
// the device identifier follow it on their next use.
void setPersistentDataFolder(const std::filesystem::path& folder);
// The persistent data folder, created (with its parents) on first use. A folder that cannot
// be created is logged as an error once; the path is returned all the same.
const std::filesystem::path& persistentDataFolder();

// The data folder: the one set, else the last (built-in) root of bt::resources(), else the
// working folder.
void setDataFolder(const std::filesystem::path& folder);
std::filesystem::path dataFolder();

// The state folder the environment asks for: $XDG_STATE_HOME (when set to an absolute path)
// or the home folder's .local/state, followed by "bluetide".
std::filesystem::path defaultStateFolder();
// "bluetide.log" in the folder set with setPersistentDataFolder() when one was, else in the
// state folder.
std::filesystem::path logFilePath();
// Sends the log to logFilePath() as well as to the console (appending to an existing file,
// rotated by size: log::openFile), creating its folder.
void openLogFile();

} // namespace bt
