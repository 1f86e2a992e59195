// The level checker's child runs: a wall-clock limit on each, and SIGINT/SIGTERM ending them all
// and removing the checker's scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

class CheckerRuns : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override { dir = bt::test::makeTempDir("bluetide-checker-runs"); }
    void TearDown() override { fs::remove_all(dir); }
    std::string bin() const { return BLUETIDE_BINARY; }
};

TEST_F(CheckerRuns, ARunPastItsWallClockLimitIsStoppedAndNamed) {
    // One level (the shipped main scene with MaxLevel 1) with a blue crowd of 1500: each of its runs
    // takes seconds of wall-clock time, far beyond 0.2 s.
    auto scene = bt::readFile(fs::path(BLUETIDE_ASSETS_DIR) / "scene/Main.json");
    ASSERT_TRUE(scene);
    fs::create_directories(dir / "one-level/scene");
    std::ofstream(dir / "one-level/scene/Main.json")
        << std::regex_replace(*scene, std::regex("\"MaxLevel\"\\s*:\\s*[0-9]+"), "\"MaxLevel\": 1");
    fs::create_directories(dir / "tmp");
    const bt::test::RunResult r = bt::test::runCommand(
        "TMPDIR=" + (dir / "tmp").string() + " " + bin() + " --check-levels --jobs 4 --run-limit 0.2 --resources " +
        (dir / "one-level").string() + " --resources " + BLUETIDE_TEST_FIXTURES_DIR + "/app/big-crowd");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    for (const char* line : {"the bot", "the straight line", "the left-wall line", "the right-wall line"})
        EXPECT_NE(r.output.find(std::string("FAILED level 1: ") + line +
                                "'s run was stopped after 0.2 s of wall-clock time, the limit of one run"),
                  std::string::npos)
            << line << "\n" << r.output;
}

TEST_F(CheckerRuns, ASignalEndsEveryRunAndRemovesTheScratchFolder) {
    const fs::path tmp = dir / "tmp";
    fs::create_directories(tmp);
    for (const char* signal : {"INT", "TERM"}) {
        SCOPED_TRACE(signal);
        // Waits until the first runs have started, then signals the checker.
        const std::string script = "TMPDIR=" + tmp.string() + " " + bin() + " --check-levels --jobs 2 >/dev/null 2>" + (dir / "err.txt").string() +
                                   " & pid=$!; for i in $(seq 400); do ls " + tmp.string() +
                                   "/bluetide-check-*/level*.log >/dev/null 2>&1 && break; sleep 0.05; done; kill -" +
                                   signal + " $pid; wait $pid; echo exit=$?";
        const bt::test::RunResult r = bt::test::runCommand("sh -c '" + script + "'");
        const int number = std::string(signal) == "INT" ? 2 : 15;
        EXPECT_NE(r.output.find("exit=" + std::to_string(128 + number)), std::string::npos) << r.output;
        const auto err = bt::readFile(dir / "err.txt");
        EXPECT_TRUE(err && err->find("stopped by signal " + std::to_string(number)) != std::string::npos)
            << (err ? *err : "no stderr");
        EXPECT_TRUE(fs::is_empty(tmp)) << "the scratch folder is left";
        // The runs' command lines name their data folders in the scratch folder ("[k]": the pattern
        // does not match the shell that runs pgrep).
        const bt::test::RunResult children =
            bt::test::runCommand("pgrep -f '" + tmp.string() + "/bluetide-chec[k]' || echo none");
        EXPECT_EQ(children.output, "none\n") << "runs left going";
    }
}

} // namespace
