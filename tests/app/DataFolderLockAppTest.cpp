// A second copy of the game on a data folder in use says so and exits with code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/storage/DataFolderLock.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

TEST(BluetideDataFolder, ASecondCopyOnAFolderInUseExitsWith2) {
    const fs::path dir = bt::test::makeTempDir("bluetide-lock");
    const bt::DataFolderLock running(dir); // the first copy
    ASSERT_TRUE(running.held()) << running.error();
    const bt::test::RunResult r = bt::test::runCommand(std::string(BLUETIDE_BINARY) + " --data-dir " + dir.string() +
                                                       " --resources " + BLUETIDE_TEST_FIXTURES_DIR + "/app --headless --frames 5");
    const std::string& output = r.output;
    EXPECT_EQ(r.exitCode, 2) << output;
    EXPECT_NE(output.find("another copy of the game"), std::string::npos) << output;
    EXPECT_NE(output.find(dir.string()), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir / "settings.db")) << "the second copy touches no stored settings";
    fs::remove_all(dir);
}

} // namespace
