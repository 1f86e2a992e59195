// The checker's curve rules, for levels that declare their band (LevelCurve): a straight line
// that wins from level 3 on, a gate pair that gives the same count either way for the bot's
// crowd, a bot margin outside the band, and an ending other than the one declared; and the JSON
// table of --check-levels --report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/core/Data.h"
#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

// Runs the real executable with --check-levels on levels made to break or meet the curve rules,
// and compares its FAILED lines, exit code and JSON table with fixed expectations. SetUp writes a
// scene cut to three levels into a temporary folder, check() passes that folder together with the
// fixture course and an optional overlay, and failedLines() reduces the output to bare messages.
// The table exists only once check() has run and goes away with the folder in TearDown, so each
// look at it belongs inside the test.
class LevelCurveCheck : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = bt::test::makeTempDir("bluetide-curve");
        // Three levels under test: the shipped main scene with MaxLevel 3.
        auto scene = bt::readFile(fs::path(BLUETIDE_ASSETS_DIR) / "scene/Main.json");
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so
        // *scene is not dereferenced when empty and the folder is still removed.
        ASSERT_TRUE(scene);
        fs::create_directories(dir / "three/scene");
        // Both streams here are temporaries that close at the end of the statement, so the file is
        // complete on disk before the checker starts.
        std::ofstream(dir / "three/scene/Main.json")
            << std::regex_replace(*scene, std::regex("\"MaxLevel\"\\s*:\\s*[0-9]+"), "\"MaxLevel\": 3");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The overlay is appended straight after "--jobs 4", so a non-empty one must begin with a
    // space and bring its own --resources flag.
    bt::test::RunResult check(const std::string& overlay) {
        const std::string course = std::string(BLUETIDE_TEST_FIXTURES_DIR) + "/app/curve";
        bt::test::RunResult r = bt::test::runCommand(std::string(BLUETIDE_BINARY) + " --check-levels --jobs 4" + overlay +
                                                     " --resources " + (dir / "three").string() + " --resources " +
                                                     course + " --report " + (dir / "table.json").string());
        const std::string marker = "reports and logs are in ";
        // The checker's own log folder lies outside dir, so TearDown would leave it behind. The
        // path runs from the marker to the end of its line; without a newline the length is
        // oversized and substr stops at the end of the text.
        if (const auto at = r.output.find(marker); at != std::string::npos)
            fs::remove_all(r.output.substr(at + marker.size(), r.output.find('\n', at) - at - marker.size()));
        return r;
    }
    // Keeps the order of the output, so comparing the whole vector also checks the order of the
    // messages, even with four jobs. The 7 is the length of "FAILED " with its space.
    static std::vector<std::string> failedLines(const std::string& output) {
        std::vector<std::string> out;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("FAILED ", 0) == 0) out.push_back(line.substr(7));
        return out;
    }
};

TEST_F(LevelCurveCheck, ALevelOffItsDeclaredCurveFailsEachRuleByName) {
    const bt::test::RunResult r = check("");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const std::string pair = ": the gates GateL and GateR give 12 either way for the bot's crowd of 6 (the choice must matter)";
    const std::string margin = ": the bot's margin 1.00 (the crowd at the re-queue over the peak crowd) is outside the band "
                               "0.00 to 0.50 the level declares";
    // Seven lines: two rules broken on each of levels 1 and 2, three on level 3, the first level
    // to which the steering rule applies.
    const std::vector<std::string> expected{
        "level 1" + pair, "level 1" + margin, "level 2" + pair, "level 2" + margin,
        "level 3: the straight line (no steering) wins it (from level 3 on a level must need steering)",
        "level 3" + pair, "level 3" + margin};
    EXPECT_EQ(failedLines(r.output), expected) << r.output;

    const auto text = bt::readFile(dir / "table.json");
    ASSERT_TRUE(text);
    const auto table = bt::Data::parse(*text);
    ASSERT_TRUE(table) << *text;
    EXPECT_FALSE(table->find("passed")->asBool(true));
    const bt::Data& levels = *table->find("levels");
    // Fatal, because levels[2] below needs three entries. The table is in level order, so index 2
    // is level 3.
    ASSERT_EQ(levels.size(), 3u);
    const bt::Data& third = levels[2];
    EXPECT_EQ(third.find("level")->asInt(), 3);
    EXPECT_EQ(third.find("ending")->asString(), "finish");
    // Element 1 is the upper end of the band, the 0.50 quoted in the margin message.
    EXPECT_DOUBLE_EQ((*third.find("band"))[1].asDouble(), 0.5);
    const bt::Data& bot = *third.find("bot");
    EXPECT_EQ(bot.find("outcome")->asString(), "win");
    EXPECT_GT(bot.find("seconds")->asDouble(), 5);
    EXPECT_DOUBLE_EQ(bot.find("margin")->asDouble(), 1.0);
    EXPECT_EQ(bot.find("peakCrowd")->asInt(), 12);
    // All three unsteered lines win, yet only the straight one is a failure: left and right are
    // recorded without adding a message.
    for (const char* line : {"straight", "left", "right"}) {
        const bt::Data* l = third.find("careless")->find(line);
        ASSERT_TRUE(l) << line;
        EXPECT_EQ(l->find("outcome")->asString(), "win") << line;
        EXPECT_GT(l->find("frames")->asInt(), 0) << line;
    }
    // The same three as in the output: straight line, gate pair and margin.
    EXPECT_EQ(third.find("failures")->size(), 3u);
}

TEST_F(LevelCurveCheck, ALevelWithinItsBandPassesAndADeclaredEndingMustBeTheBuiltOne) {
    // Levels 1 and 2 mended: +7 beside the x2 (13 or 12), a band that holds the margin of 1;
    // level 2 declares a boss it does not have; level 3 keeps its unsteered win.
    const fs::path mended = dir / "mended/levels";
    fs::create_directories(mended);
    // The bot's margin of 1.00 lies exactly on marginMax, so this also checks that the upper end
    // belongs to the band.
    const std::string fix = R"({"path": "GateR", "type": "AddMan", "fields": {"Count": 7}},
                               {"type": "LevelCurve", "fields": {"marginMin": 0.9, "marginMax": 1}})";
    // Writes one level file from the shared template. The text in more lands inside the overrides
    // array after the fix, so it must be empty or start with a comma.
    auto level = [&](int n, const std::string& more) {
        std::ofstream(mended / ("Level" + std::to_string(n) + ".json"))
            << R"({"template": "levels/CurveCourse", "name": "Mended)" << n << R"(", "overrides": [)" << fix << more << "]}";
    };
    level(1, "");
    level(2, R"(, {"type": "Level", "fields": {"levelType": "BOSS"}})");
    level(3, "");
    const bt::test::RunResult r = check(" --resources " + (dir / "mended").string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // Level 1 is the passing case and shows by its absence. Levels 2 and 3 each keep one failure,
    // which is why the exit code is still 1.
    const std::vector<std::string> expected{
        "level 2: it declares the ending boss (Level.levelType) but is built as a finish",
        "level 3: the straight line (no steering) wins it (from level 3 on a level must need steering)"};
    EXPECT_EQ(failedLines(r.output), expected) << r.output;
}

} // namespace
