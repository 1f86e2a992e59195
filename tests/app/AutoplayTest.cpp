// The autoplay bot, the level checker and replays, through the real executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/core/Data.h"
#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

using bt::test::RunResult;

// Every test works in a temporary folder made in SetUp and deleted in TearDown with all that the
// runs left in it. data() and file() name places inside it for the command line, run() starts the
// executable, and readJson() reads back the report it wrote.
class Autoplay : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override { dir = bt::test::makeTempDir("bluetide-autoplay"); }
    void TearDown() override { fs::remove_all(dir); }

    RunResult run(const std::string& args) { return bt::test::runCommand(std::string(BLUETIDE_BINARY) + " " + args); }
    // The spaces at both ends let callers join this to the options around it; file() adds none, so
    // its callers write their own.
    std::string data(const std::string& name) const { return " --data-dir " + (dir / name).string() + " "; }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    // ASSERT_* works only in functions returning void, so a missing or malformed file is recorded
    // as a failure here and the caller goes on with an empty Data.
    bt::Data readJson(const std::string& name) {
        auto text = bt::readFile(dir / name);
        EXPECT_TRUE(text) << name;
        auto parsed = bt::Data::parse(text ? *text : "");
        EXPECT_TRUE(parsed) << name;
        return parsed ? *parsed : bt::Data();
    }
    // Keeps the choices made on GoldRanPanel, in the order of the report, and drops those of other
    // panels. A video gives two entries, the click and then its result.
    static std::vector<std::string> choices(const bt::Data& report) {
        std::vector<std::string> out;
        for (const bt::Data& c : report.find("progress")->find("choices")->items())
            if (c.find("panel")->asString() == "GoldRanPanel") out.push_back(c.find("choice")->asString());
        return out;
    }
};

TEST_F(Autoplay, WinsTheShippedLevelsFromAFreshDataFolderAlternatingVideoAndNoThanks) {
    const RunResult r = run("--headless --autoplay 3 --seed 3" + data("d") + "--report " + file("r.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const bt::Data report = readJson("r.json");
    EXPECT_EQ(report.find("log")->find("error")->asInt(), 0) << report.find("errors")->dump();
    const bt::Data& levels = *report.find("autoplay")->find("levels");
    ASSERT_EQ(levels.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const bt::Data& l = levels[i];
        EXPECT_EQ(l.find("template")->asString(), "levels/Level" + std::to_string(i + 1));
        EXPECT_EQ(l.find("outcome")->asString(), "win") << l.dump();
        // 90 s of game time at 60 frames a second, which is 5400 frames.
        EXPECT_LE(l.find("frames")->asInt(), 90 * 60);
        EXPECT_GT(l.find("peakCrowd")->asInt(), 0);
        EXPECT_GT(l.find("goldAfter")->asInt(), l.find("goldBefore")->asInt()) << l.dump();
        // Nothing may be earned or spent between two levels; the first one has no predecessor to
        // compare with.
        if (i > 0) {
            EXPECT_EQ(l.find("goldBefore")->asInt(), levels[i - 1].find("goldAfter")->asInt());
        }
    }
    const bt::Data& totals = *report.find("autoplay");
    EXPECT_EQ(totals.find("played")->asInt(), 3);
    EXPECT_EQ(totals.find("won")->asInt(), 3);
    EXPECT_EQ(totals.find("lost")->asInt(), 0);
    // Level 1 takes the video (Click, videoSucceeded), level 2 declines it (NoThinks) and level 3
    // takes it again: five entries for three levels.
    const std::vector<std::string> expected{"Click", "videoSucceeded", "NoThinks", "Click", "videoSucceeded"};
    EXPECT_EQ(choices(report), expected);
}

TEST_F(Autoplay, AVideoThatPaysNothingTeachesItToTakeNoThanks) {
    const RunResult r = run("--headless --autoplay 2 --video fail --seed 3" + data("d") + "--report " + file("r.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const bt::Data report = readJson("r.json");
    EXPECT_FALSE(report.find("autoplay")->find("videoPays")->asBool(true));
    // On level 1 the video fails and the panel stays open, so the bot declines there as well. On
    // level 2 it already knows that videos do not pay and declines at once.
    const std::vector<std::string> expected{"Click", "videoFailed", "NoThinks", "NoThinks"};
    EXPECT_EQ(choices(report), expected);
    // Declining pays a plain 100. Level 1 must gain exactly that too, so the failed video may add
    // nothing.
    for (const bt::Data& l : report.find("autoplay")->find("levels")->items())
        EXPECT_EQ(l.find("goldAfter")->asInt() - l.find("goldBefore")->asInt(), 100) << l.dump();
}

// The steering itself, on a course where an unsteered crowd dies: the better gate (x3) on the
// left, an obstacle over the centre and right, then a jump pad before a spike row that spans
// the track. The bot must read all of it from the scene.
TEST_F(Autoplay, SteersIntoTheBetterGateAroundTheObstacleAndOverTheSpikes) {
    const std::string course = std::string(" --resources ") + BLUETIDE_TEST_FIXTURES_DIR + "/app/bot-course ";
    // The straight line is the control: it must lose on the same course with the same seed, which
    // shows that the bot's win comes from its steering. The peak of 18 is a crowd of 6 tripled; -1
    // leaves the peak unchecked.
    const struct {
        const char* line;
        const char* outcome;
        int peak;
    } cases[] = {{"bot", "win", 18}, {"straight", "lose", -1}};
    for (const auto& c : cases) {
        // The line's name also names the data folder and the report, so the runs share no progress
        // and bot.json is still there after the loop.
        const RunResult r = run(std::string("--check-run 1:") + c.line + " --seed 1" + course + data(c.line) + "--report " + file(std::string(c.line) + ".json"));
        // Losing is a valid result of a check run: the straight line must exit with 0 too, and
        // only the report tells the outcomes apart.
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const bt::Data report = readJson(std::string(c.line) + ".json");
        const bt::Data& level = (*report.find("autoplay")->find("levels"))[0];
        EXPECT_EQ(level.find("outcome")->asString(), c.outcome) << c.line;
        if (c.peak >= 0) {
            EXPECT_EQ(level.find("peakCrowd")->asInt(), c.peak) << "every fighter through x3 and to the finish";
        }
    }
    const bt::Data bot = readJson("bot.json");
    // Passing the other gate even once fails here; that the x3 was taken at all is shown by the
    // peak above.
    for (const bt::Data& e : bot.find("level")->find("timeline")->items())
        if (e.find("event")->asString() == "gate") {
            EXPECT_EQ(e.find("details")->find("gate")->asString(), "GateL");
        }
    EXPECT_EQ(bot.find("level")->find("crowds")->items()[0].find("over")->asBool(), true);
}

// A bot run over two levels, recorded, replays without the bot to the same report.
TEST_F(Autoplay, ARecordedBotRunReplaysToTheSameReport) {
    // Both runs need the same seed and length for their reports to match. 4200 frames are 70 s,
    // enough to win level 1 and be partway through level 2.
    const std::string frames = " --frames 4200 --seed 11 ";
    RunResult r = run("--headless --autoplay" + frames + data("bot") + "--record " + file("rec.jsonl") + " --report " +
                      file("bot.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Without --autoplay the input comes from the recording alone, and a new data folder makes the
    // replay start with no stored progress, as the bot did.
    r = run("--headless --input " + file("rec.jsonl") + frames + data("replay") + "--report " + file("replay.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const bt::Data bot = readJson("bot.json"), replay = readJson("replay.json");
    ASSERT_EQ(bot.find("autoplay")->find("levels")->size(), 2u) << "the run must reach the second level";
    EXPECT_EQ((*bot.find("autoplay")->find("levels"))[0].find("outcome")->asString(), "win");
    // Compared section by section because the whole reports differ: only the bot's run has an
    // autoplay section.
    for (const char* key : {"frames", "stored", "level", "progress", "log"})
        EXPECT_EQ(*bot.find(key), *replay.find(key)) << key << "\nbot:    " << bot.find(key)->dump()
                                                     << "\nreplay: " << replay.find(key)->dump();
    EXPECT_GT(bot.find("level")->find("timeline")->size(), 3u) << "the second level is under way when the run ends";
    EXPECT_FALSE(replay.find("autoplay"));
}

TEST_F(Autoplay, TheCheckerNamesALevelWhoseFinishHasTooFewBalls) {
    // Only level 1 is under test: an overlay of the shipped main scene with MaxLevel 1.
    auto scene = bt::readFile(fs::path(BLUETIDE_ASSETS_DIR) / "scene/Main.json");
    ASSERT_TRUE(scene);
    const std::regex maxLevel("\"MaxLevel\"\\s*:\\s*[0-9]+");
    // regex_replace returns its text unchanged when nothing matches, so without this check the
    // overlay could silently keep every level.
    ASSERT_TRUE(std::regex_search(*scene, maxLevel));
    fs::create_directories(dir / "one-level/scene");
    std::ofstream(dir / "one-level/scene/Main.json") << std::regex_replace(*scene, maxLevel, "\"MaxLevel\": 1");
    const RunResult r = run("--check-levels --jobs 2 --resources " + file("one-level") + " --resources " + BLUETIDE_TEST_FIXTURES_DIR +
                            "/app/few-balls");
    // Exit code 1 means that levels failed the check; refused options give 2. One cause brings
    // three findings: with 4 balls for 24 slots the level cannot end, so the bot's and the
    // straight line's time limits run out as well.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("level 1: the finish has 4 balls but the blue crowd has 24 slots"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("level 1: the bot did not win within 90 s"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("level 1: the straight line did not end the level within 120 s"), std::string::npos) << r.output;
    // The failed runs' reports are kept for a look; this test has seen them.
    const std::string marker = "reports and logs are in ";
    const auto at = r.output.find(marker);
    // This must stop the test on a miss, since the position is used to cut out a path that is
    // later deleted with everything in it.
    ASSERT_NE(at, std::string::npos) << r.output;
    // The path runs from the end of the marker to the end of its line. With the 24-character
    // marker at 100 and the line break at 160, it starts at 124 and is 160 - 100 - 24 = 36 long.
    const std::string kept = r.output.substr(at + marker.size(), r.output.find('\n', at) - at - marker.size());
    EXPECT_TRUE(fs::exists(fs::path(kept) / "level1-bot.json")) << kept;
    // The checker chose this folder, not the fixture, so TearDown does not cover it.
    fs::remove_all(kept);
}

// A finish with fewer balls than fighters never ends: the bot gives up on it after five minutes of
// game time with an error, instead of playing on until the frame limit of all the levels asked.
TEST_F(Autoplay, ALevelThatNeverEndsStopsTheRunWithAnError) {
    // Asking for 20 levels puts the run's own frame limit at 20 * 18000 = 360000 frames, so the
    // stuck rule is what ends this run.
    const RunResult r = run("--headless --autoplay 20 --seed 1 --resources " + std::string(BLUETIDE_TEST_FIXTURES_DIR) +
                            "/app/few-balls" + data("d") + "--report " + file("r.json"));
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("autoplay: level 1 (levels/Level1) is stuck: it has not ended 300 s after it was built"),
              std::string::npos)
        << r.output;
    const bt::Data report = readJson("r.json");
    const bt::Data& autoplay = *report.find("autoplay");
    EXPECT_EQ(autoplay.find("played")->asInt(), 1);
    EXPECT_EQ((*autoplay.find("levels"))[0].find("outcome")->asString(), "none");
    // One second of slack over the 300 s, which count from the level's build and not from the
    // first frame.
    EXPECT_LT(report.find("frames")->asInt(), 301 * 60);
}

// A level the bot cannot finish ends the run with one error that says why, not exit 0: one that
// never ends before the run's own frame limit (300 s a level, which the stuck rule's 300 s after
// the build cannot beat), and one whose crowd stands at no number (its Player scaled to 0).
TEST_F(Autoplay, ALevelTheBotCannotFinishEndsTheRunWithOneError) {
    const struct {
        const char* fixture;
        const char* says;
    } cases[] = {
        {"few-balls", "autoplay: the run's frame limit (18000 frames) came before the bot had played its 1 level(s), "
                      "while level 1 (levels/Level1) was under way: it has not ended"},
        {"zero-scale", "autoplay: level 1 (levels/Level1) cannot be steered: a blue fighter of "},
    };
    for (const auto& c : cases) {
        const RunResult r = run("--headless --autoplay 1 --seed 1 --resources " + std::string(BLUETIDE_TEST_FIXTURES_DIR) +
                                "/app/" + c.fixture + data(c.fixture) + "--report " + file("r.json"));
        EXPECT_EQ(r.exitCode, 1) << c.fixture << "\n" << r.output;
        // Both cases write the same r.json, so it has to be read before the next run replaces it.
        const bt::Data report = readJson("r.json");
        EXPECT_EQ(report.find("log")->find("error")->asInt(), 1) << c.fixture << "\n" << report.find("errors")->dump();
        ASSERT_GT(report.find("errors")->size(), 0u) << c.fixture;
        // Only a part of the message is sought, so an expected text may stop before details that
        // the test does not pin down.
        EXPECT_NE((*report.find("errors"))[0].asString().find(c.says), std::string::npos)
            << c.fixture << "\n" << report.find("errors")->dump();
    }
}

TEST_F(Autoplay, WrongBotOptionsAreOneLineErrors) {
    // A bare --autoplay names no number of levels, so a headless run needs --frames to end, as the
    // replay test gives it.
    const struct {
        std::string args;
        std::string fragment;
    } cases[] = {
        {"--headless --autoplay 0", "--autoplay"},
        {"--headless --autoplay", "--headless needs --frames"},
        {"--check-run 2", "--check-run: expected LEVEL:LINE"},
        {"--check-run 1:sideways", "unknown line \"sideways\""},
        {"--check-levels --jobs 0", "--jobs"},
        {"--check-levels --run-limit 0", "--run-limit"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args + data("d"));
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.fragment), std::string::npos) << c.args << "\n" << r.output;
    }
}

} // namespace
