#pragma once
// Runs a shell command (the real executable, for the app tests) and keeps what it printed.
#include <string>

namespace bt::test {

struct RunResult {
    int exitCode = -1;  // -1 when the command could not start or did not exit normally
    std::string output; // stdout and stderr together
};

// `command` runs through the shell with stderr joined to stdout.
RunResult runCommand(const std::string& command);

} // namespace bt::test
