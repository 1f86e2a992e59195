/*
 * Reads the command's output through a pipe until it ends, and only then waits for the exit
 * status.
 */
#include "tests/support/RunCommand.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace bt::test {

RunResult runCommand(const std::string& command) {
    RunResult r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), pipe)) r.output += buf.data();
    const int status = pclose(pipe);
    // A shell ended by a signal has no exit code.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace bt::test
