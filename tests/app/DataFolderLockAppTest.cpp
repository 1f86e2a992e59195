// A second copy of the game on a data folder in use says so and exits with code 2.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "engine/storage/DataFolderLock.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

TEST(BluetideDataFolder, ASecondCopyOnAFolderInUseExitsWith2) {
    const fs::path dir = bt::test::makeTempDir("bluetide-lock");
    const bt::DataFolderLock running(dir); // the first copy
    ASSERT_TRUE(running.held()) << running.error();
    const std::string command = std::string(BLUETIDE_BINARY) + " --data-dir " + dir.string() + " --resources " +
                                BLUETIDE_TEST_FIXTURES_DIR + "/app --headless --frames 5 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), pipe)) output += buf.data();
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 2) << output;
    EXPECT_NE(output.find("another copy of the game"), std::string::npos) << output;
    EXPECT_NE(output.find(dir.string()), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir / "settings.db")) << "the second copy touches no stored settings";
    fs::remove_all(dir);
}

} // namespace
