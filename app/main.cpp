// bluetide: the game's executable. Parses the command line, sets up the engine and the game,
// loads the main scene and runs it in a window or headless.
#include "app/CommandLine.h"
#include "app/GameRun.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = app::parseCommandLine(argc, argv, exitCode);
    if (!options) return exitCode;
    return app::runGame(*options);
}
