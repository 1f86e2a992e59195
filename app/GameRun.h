#pragma once
#include <filesystem>

#include "app/CommandLine.h"

namespace app {

// Runs the game with these options; returns the process exit code (2 for bad input files).
int runGame(const Options& options);
// The built-in assets: beside the executable when installed, else the source tree's.
std::filesystem::path builtInAssets();

} // namespace app
