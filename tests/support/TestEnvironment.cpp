// Every test program runs with its own data and state homes, so a test that forgets to choose
// a data folder writes into the build tree, never into the user's own.
#include <cstdlib>

namespace {
const bool dataHomeSet = [] {
    setenv("XDG_DATA_HOME", BLUETIDE_TEST_DATA_HOME, 1);
    setenv("XDG_STATE_HOME", BLUETIDE_TEST_STATE_HOME, 1);
    return true;
}();
} // namespace
