// Every test program runs with its own data home, so a test that forgets to choose a data
// folder writes into the build tree, never into the user's own.
#include <cstdlib>

namespace {
const bool dataHomeSet = [] {
    setenv("XDG_DATA_HOME", BLUETIDE_TEST_DATA_HOME, 1);
    return true;
}();
} // namespace
