// bluetide: the game's executable. Parses the command line, sets up the engine and the game,
// loads the main scene and runs it in a window or headless.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameRun.h"

namespace {

// What the run printed must have reached standard output (a full disk, a closed pipe): a
// `--version` or `--check-levels` table that was lost is no success.
int closeStandardOutput(int exitCode) {
    errno = 0;
    std::cout.flush();
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) || std::cout.bad();
    if (!failed) return exitCode;
    std::cerr << "bluetide: cannot write to standard output: " << (errno ? std::strerror(errno) : "write error") << "\n";
    return exitCode == 0 ? 1 : exitCode;
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = app::parseCommandLine(argc, argv, exitCode);
    if (!options) return closeStandardOutput(exitCode);
    return closeStandardOutput(app::runGame(*options));
}
