#pragma once
#include "app/CommandLine.h"

namespace app {

// Runs the game with these options; returns the process exit code (2 for bad input files).
int runGame(const Options& options);

} // namespace app
