#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/RunCommand.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

// The window carries the game's icon for the window manager and the task bar (_NET_WM_ICON on
// X11): the game is started in a window, found by its title, and its icon property read while
// it runs.
TEST(WindowIcon, TheGameWindowCarriesTheIcon) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (xvfb-run)";
    const fs::path dir = bt::test::makeTempDir("bluetide-icon");
    const std::string game = std::string(BLUETIDE_BINARY) + " --frames 3600 --resources " + BLUETIDE_TEST_FIXTURES_DIR +
                             "/app --data-dir " + (dir / "data").string();
    // Other tests may have windows of the game open on the same display: ours is the one whose
    // _NET_WM_PID is our process. The window gets its title before its icon, so the wait is for
    // the icon itself, not just for the window.
    const std::string script = "ASAN_OPTIONS=detect_leaks=0 " + game + " >/dev/null 2>&1 & pid=$!; icon=; "
                               "for i in $(seq 300); do "
                               "for w in $(xwininfo -root -tree | awk '/\"Blue Tide\"/ {print $1}'); do "
                               "xprop -id $w _NET_WM_PID | grep -q \"= $pid$\" || continue; "
                               "icon=$(xprop -id $w -notype _NET_WM_ICON | head -n 1 | grep 'Icon (') && break; done; "
                               "[ -n \"$icon\" ] && break; sleep 0.1; done; "
                               "echo \"$icon\"; kill $pid; wait $pid";
    const bt::test::RunResult r = bt::test::runCommand(script);
    EXPECT_NE(r.output.find("Icon (64 x 64)"), std::string::npos) << r.output;
    fs::remove_all(dir);
}

} // namespace
