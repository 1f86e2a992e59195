#pragma once
#include "app/CommandLine.h"

namespace app {

// Runs the game with these options; returns the process exit code: 0; 1 when the main scene
// cannot load, an output file cannot be written, or (headless) an error reached the log; 2 for
// a bad input file or script line; 128 + N when signal N (SIGINT, SIGTERM) stopped a headless
// run (its report, dump and record are written all the same).
int runGame(const Options& options);

} // namespace app
