// Runs the real executable the way players and tools do.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/core/Data.h"
#include "engine/core/Input.h"
#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

using bt::test::RunResult;

class Bluetide : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override { dir = bt::test::makeTempDir("bluetide-app"); }
    void TearDown() override { fs::remove_all(dir); }

    RunResult run(const std::string& args, const std::string& env = "") {
        return bt::test::runCommand(env + " " + std::string(BLUETIDE_BINARY) + " --data-dir " + (dir / "data").string() + " " +
                                    args);
    }
    RunResult runWithoutDisplay(const std::string& args, const std::string& env = "") {
        return run(args, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env);
    }
    std::string bareScene() const { return std::string("--resources ") + BLUETIDE_TEST_FIXTURES_DIR + "/app"; }
    bt::Data readJson(const fs::path& file) {
        auto text = bt::readFile(file);
        EXPECT_TRUE(text) << file;
        std::string error;
        auto data = bt::Data::parse(text ? *text : "", &error);
        EXPECT_TRUE(data) << error;
        return data ? *data : bt::Data();
    }
    void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
};

TEST_F(Bluetide, WrongInputIsAOneLineErrorWithExitCode2) {
    write(dir / "bad.jsonl", "{\"frame\":1,\"type\":\"down\",\"x\":1,\"y\":1}\n{\"frame\":2,\"type\":\"jump\"}\n");
    write(dir / "yes.jsonl", "{\"frame\":1,\"type\":\"key\",\"key\":\"Left\",\"down\":\"yes\"}\n");
    write(dir / "huge.jsonl", "{\"frame\":1,\"type\":\"down\",\"x\":1e400,\"y\":1}\n");
    write(dir / "typo.jsonl", "{\"frame\":1,\"type\":\"click\",\"targte\":\"Main\"}\n");
    write(dir / "nokey.jsonl", "{\"frame\":1,\"type\":\"up\",\"x\":1,\"y\":1}\n{\"frame\":3,\"type\":\"key\",\"key\":\"NotAKey\"}\n");
    write(dir / "twice.jsonl", "{\"frame\":1,\"type\":\"up\",\"x\":1,\"y\":1,\"y\":2}\n");
    const struct {
        std::string args;
        std::string fragment;
        bool withoutDisplay = false;
        std::string env = ""; // more of the environment, for runs without a display
    } cases[] = {
        {"--bogus", "--bogus"},
        {"--headless", "--headless needs --frames"},
        {"--headless --frames 0", "--frames"},
        {"--headless --frames 10 --input " + (dir / "none.jsonl").string(), "no such file"},
        {"--headless --frames 10 --input " + (dir / "bad.jsonl").string(), "line 2: unknown type \"jump\""},
        {"--headless --frames 10 --input " + (dir / "nokey.jsonl").string(), "line 2: unknown key name \"NotAKey\""},
        {"--headless --frames 10 --input " + (dir / "twice.jsonl").string(), "line 1: the key \"y\" is given twice"},
        {"--headless --frames 10 --resources " + (dir / "nowhere").string(), "--resources: no such folder"},
        {"--headless --frames 10 --video maybe", "--video"},
        // A short sentence, not CLI11's 300-digit range.
        {"--headless --frames -1", "--frames must be a whole number from 1 to 10000000, got \"-1\""},
        {"--headless --frames abc", "--frames must be a whole number from 1 to 10000000, got \"abc\""},
        {"--headless --frames 0", "--frames must be a whole number from 1 to 10000000, got \"0\""},
        {"--headless --frames 18446744073709551616", "--frames must be a whole number from 1 to 10000000"},
        {"--headless --frames 10000001", "--frames must be a whole number from 1 to 10000000"},
        {"--headless --frames 1e3", "--frames must be a whole number"},
        {"--headless --frames 10 --seed -5", "--seed must be a whole number from 0 to 9223372036854775807, got \"-5\""},
        {"--headless --frames 10 --seed 18446744073709551616", "--seed must be a whole number from 0 to"},
        {"--headless --frames 10 --seed 9223372036854775808", "--seed must be a whole number from 0 to"},
        {"--headless --frames 10 --window-size 1280", "--window-size must be WIDTHxHEIGHT, each a whole number from 64 to 16384, got \"1280\""},
        {"--headless --frames 10 --window-size 0x720", "--window-size must be WIDTHxHEIGHT"},
        {"--headless --frames 10 --window-size 1280x720x2", "--window-size must be WIDTHxHEIGHT"},
        {"--headless --frames 10 --window-size 99999x720", "--window-size must be WIDTHxHEIGHT"},
        {"--headless --frames 10 --window-size -1280x720", "--window-size must be WIDTHxHEIGHT"},
        {"--headless --frames 10 --ads always", "--ads"},
        // Output files are tried before the first frame.
        {"--headless --frames 10 --record " + (dir / "nowhere" / "rec.jsonl").string(), "--record: cannot write"},
        {"--headless --frames 10 --report " + dir.string(), "--report: cannot write " + dir.string() + ": it is a folder"},
        {"--headless --frames 10 --dump " + (dir / "nowhere" / "d.json").string(), "--dump: cannot write"},
        // Input lines that aborted the game, and keys the script does not have.
        {"--headless --frames 10 --input " + (dir / "yes.jsonl").string(), "line 1: \"down\" must be true or false"},
        {"--headless --frames 10 --input " + (dir / "huge.jsonl").string(), "line 1, column 30: the number 1e400 is too large"},
        {"--headless --frames 10 --input " + (dir / "typo.jsonl").string(), "line 1: unknown key \"targte\" for \"click\""},
        // No display: say so and how to run headless, instead of an invisible window for ever.
        {"--frames 10", "no display (DISPLAY and WAYLAND_DISPLAY are unset)", true},
        {"", "run headless instead, e.g. bluetide --headless --frames 600", true},
        // SDL's drivers that show nothing are no display either (WAYLAND_DISPLAY without a
        // compositor ends on the offscreen one).
        {"--frames 10", "no display (SDL's video driver is \"offscreen\", which shows nothing", true, "SDL_VIDEODRIVER=offscreen"},
        {"--frames 10", "no display (SDL's video driver is \"dummy\", which shows nothing", true, "SDL_VIDEODRIVER=dummy"},
        {"--autoplay", "run headless instead", true, "WAYLAND_DISPLAY=wayland-nowhere XDG_RUNTIME_DIR=" + dir.string()},
    };
    for (const auto& c : cases) {
        const RunResult r = c.withoutDisplay ? runWithoutDisplay(c.args, c.env) : run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.fragment), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_LE(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

TEST_F(Bluetide, HelpAndVersionExitCleanly) {
    const RunResult help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    // Values by what they are, and where to report problems.
    for (const char* shown : {"--frames N", "--report FILE", "--resources DIR", "--data-dir DIR", "--seed N",
                              "--lang en|zh", "Report problems to "})
        EXPECT_NE(help.output.find(shown), std::string::npos) << shown << "\n" << help.output;
    EXPECT_EQ(help.output.find("TEXT"), std::string::npos) << help.output;
    const RunResult version = run("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.output.find("bluetide"), std::string::npos);
}

// What cannot reach standard output (a full disk) is a failure, not a success.
TEST_F(Bluetide, AFailedWriteToStandardOutputExitsWith1) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const char* args : {"--version", "--help"}) {
        // Standard output to /dev/full, standard error to the test.
        const RunResult r = bt::test::runCommand("{ " + std::string(BLUETIDE_BINARY) + " " + args + " >/dev/full; }");
        EXPECT_EQ(r.exitCode, 1) << args << "\n" << r.output;
        EXPECT_NE(r.output.find("cannot write to standard output: No space left on device"), std::string::npos) << r.output;
    }
}

TEST_F(Bluetide, AHeadlessRunWritesItsReportAndDump) {
    const RunResult r = run(bareScene() + " --headless --frames 120 --seed 7 --report " + (dir / "r.json").string() + " --dump " +
                      (dir / "d.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const bt::Data report = readJson(dir / "r.json");
    EXPECT_EQ(report.find("frames")->asInt(), 120);
    EXPECT_EQ(report.find("seed")->asInt(), 7);
    ASSERT_TRUE(report.find("stored"));
    ASSERT_TRUE(report.find("log"));
    EXPECT_TRUE(report.find("log")->find("error"));
    EXPECT_TRUE(report.find("errors")->isArray());

    const bt::Data dump = readJson(dir / "d.json");
    bool sawWorld = false, sawHidden = false;
    for (const bt::Data& o : dump.find("objects")->items()) {
        if (o.find("path")->asString() == "Main/World") {
            sawWorld = true;
            EXPECT_EQ(o.find("position")->items()[2].asDouble(), 3.0);
        }
        if (o.find("path")->asString() == "Main/Hidden") {
            sawHidden = true;
            EXPECT_FALSE(o.find("activeSelf")->asBool(true));
        }
    }
    EXPECT_TRUE(sawWorld);
    EXPECT_TRUE(sawHidden);
}

TEST_F(Bluetide, ARecordedSessionReplaysItsInput) {
    const std::string script =
        "{\"frame\":3,\"type\":\"down\",\"x\":100,\"y\":200}\n"
        "{\"frame\":4,\"type\":\"move\",\"x\":120,\"y\":200}\n"
        "{\"frame\":5,\"type\":\"up\",\"x\":120,\"y\":200}\n";
    write(dir / "in.jsonl", script);
    RunResult r = run(bareScene() + " --headless --frames 10 --input " + (dir / "in.jsonl").string() + " --record " +
                (dir / "rec.jsonl").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = run(bareScene() + " --headless --frames 10 --input " + (dir / "rec.jsonl").string() + " --record " +
            (dir / "rec2.jsonl").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(bt::readFile(dir / "rec.jsonl"), bt::readFile(dir / "rec2.jsonl"));
    EXPECT_NE(bt::readFile(dir / "rec.jsonl")->find("\"frame\":4"), std::string::npos);
}

// The first level is won one second in by a clip of the fixture scene (the level's Success
// would do the same), so the win panel opens at about frame 182.
TEST_F(Bluetide, AWonLevelPaysThroughTheWinPanelAndBuildsTheNextOne) {
    const struct {
        const char* button;
        const char* video;
        int gold;
        const char* level;
        int payouts;
    } cases[] = {
        {"NoThanks", "success", 100, "Level2", 1},
        {"Video", "success", 200, "Level2", 1}, // the pointer is on the right-hand 2X zone at frame 250
        {"Video", "fail", 0, "Level1", 0},      // nothing paid, the panel waits
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "data");
        write(dir / "in.jsonl", std::string("{\"frame\":250,\"type\":\"click\",\"target\":\"Main/UI/GoldRanPanel/Box/") +
                                    c.button + "\"}\n");
        const RunResult r = run(std::string("--resources ") + BLUETIDE_TEST_FIXTURES_DIR + "/app/outcome-at-once --headless --frames 600 --seed 7 --video " +
                                c.video + " --input " + (dir / "in.jsonl").string() + " --report " + (dir / "r.json").string());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const bt::Data report = readJson(dir / "r.json");
        EXPECT_EQ(report.find("errors")->size(), 0u) << c.button << " " << c.video;
        const bt::Data& progress = *report.find("progress");
        EXPECT_EQ(progress.find("gold")->asInt(), c.gold) << c.button << " " << c.video;
        EXPECT_EQ(progress.find("level")->asInt(), 1);
        EXPECT_EQ(progress.find("realLevel")->asInt(), 1);
        EXPECT_EQ(progress.find("levelObject")->asString(), c.level);
        const bt::Data& payouts = *progress.find("payouts");
        ASSERT_EQ(payouts.size(), static_cast<std::size_t>(c.payouts));
        if (c.payouts) {
            const bt::Data& p = payouts[0];
            EXPECT_EQ(p.find("amount")->asInt(), c.gold);
            EXPECT_EQ(p.find("amount")->asInt(), 100 * p.find("multiplier")->asInt());
            EXPECT_EQ(p.find("goldBefore")->asInt(), 0);
            EXPECT_EQ(p.find("goldAfter")->asInt(), c.gold);
        }
        EXPECT_EQ(progress.find("choices")->items()[0].find("frame")->asInt(), 250);
    }
}

// The same scene with the first level lost one second in: retry builds it again.
TEST_F(Bluetide, RetryAfterALostLevelBuildsItAgainAndKeepsTheCounters) {
    write(dir / "in.jsonl", "{\"frame\":250,\"type\":\"click\",\"target\":\"Main/UI/FailPanel/Box/Retry\"}\n");
    const std::string fixtures = BLUETIDE_TEST_FIXTURES_DIR;
    const RunResult r = run("--resources " + fixtures + "/app/lost-instead --resources " + fixtures +
                            "/app/outcome-at-once --headless --frames 300 --seed 7 --input " + (dir / "in.jsonl").string() +
                            " --report " + (dir / "r.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const bt::Data report = readJson(dir / "r.json");
    EXPECT_EQ(report.find("errors")->size(), 0u);
    const bt::Data& progress = *report.find("progress");
    EXPECT_EQ(progress.find("level")->asInt(), 0);
    EXPECT_EQ(progress.find("realLevel")->asInt(), 0);
    EXPECT_EQ(progress.find("gold")->asInt(), 0);
    EXPECT_EQ(progress.find("levelObject")->asString(), "Level1");
    const bt::Data& choices = *progress.find("choices");
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].find("choice")->asString(), "ResetLevel");
    std::vector<std::string> analytics;
    for (const bt::Data& e : report.find("analytics")->items()) analytics.push_back(e.asString());
    EXPECT_EQ(analytics, std::vector<std::string>{"第1关失败"});
    bool failShown = true;
    for (const bt::Data& p : report.find("panels")->items())
        if (p.find("url")->asString() == "panels/FailPanel") failShown = p.find("shown")->asBool();
    EXPECT_FALSE(failShown);
}

// The gate label "+10" drawn: three white glyphs side by side, the row centred on the label.
TEST_F(Bluetide, TheGateLabelsGlyphsAreDrawnCentredOnTheLabel) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (xvfb-run)";
    const fs::path shot = dir / "glyphs.png";
    const RunResult r = run(std::string("--resources ") + BLUETIDE_TEST_FIXTURES_DIR + "/app/glyphs --seed 1 --screenshot " +
                            shot.string() + " --at-frame 5",
                            // In sanitizer builds: SDL unloads the GL driver at exit, which leaves the driver's own
                            // allocations nameless for the leak checker; this test is about pixels.
                            "ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto png = bt::loadSpriteFile(shot, "glyphs");
    ASSERT_TRUE(png);
    // Columns with lit pixels, and their runs: one run per glyph.
    std::vector<bool> lit(static_cast<std::size_t>(png->width), false);
    long count = 0;
    for (int y = 0; y < png->height; ++y)
        for (int x = 0; x < png->width; ++x) {
            const std::uint8_t* p = &png->pixels[(static_cast<std::size_t>(y) * png->width + x) * 4];
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                lit[static_cast<std::size_t>(x)] = true;
                ++count;
            }
        }
    ASSERT_GT(count, 500);
    int runs = 0;
    for (std::size_t x = 0; x < lit.size(); ++x) runs += lit[x] && (x == 0 || !lit[x - 1]);
    EXPECT_EQ(runs, 3);
    int first = 0, last = png->width - 1;
    while (!lit[static_cast<std::size_t>(first)]) ++first;
    while (!lit[static_cast<std::size_t>(last)]) --last;
    EXPECT_NEAR((first + last) / 2.0, png->width / 2.0, png->width * 0.02);
}

} // namespace

namespace {

// The real levels played by input scripts from a fresh data folder: level 1 is won by a start
// tap alone; after "no thanks" on the win panel level 2 is built, and a line to the left into its
// spikes loses it. The stored counters move on the win only.
TEST_F(Bluetide, ScriptedLinesWinLevelOneAndLoseLevelTwo) {
    const std::string lines = std::string(BLUETIDE_TEST_FIXTURES_DIR) + "/app/lines/";
    RunResult r = run("--headless --seed 3 --frames 3600 --input " + lines + "level1-start-only.jsonl --report " +
                      (dir / "one.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    bt::Data one = readJson(dir / "one.json");
    EXPECT_EQ(one["level"]["template"].asString(), "levels/Level1");
    EXPECT_EQ(one["level"]["outcome"].asString(), "win");
    int gates = 0;
    for (const bt::Data& e : one["level"]["timeline"].items()) {
        const bt::Data* type = e.find("event");
        if (!type || type->asString() != "gate") continue;
        ++gates;
        const bt::Data& d = *e.find("details");
        EXPECT_GT(d.find("asked")->asInt(), 0);
        EXPECT_EQ(d.find("added")->asInt(), d.find("asked")->asInt()); // the crowd had the room
    }
    EXPECT_EQ(gates, 5);
    EXPECT_EQ(one["progress"]["level"].asInt(), 1);
    EXPECT_EQ(one["progress"]["realLevel"].asInt(), 1);

    fs::remove_all(dir / "data");
    r = run("--headless --seed 3 --frames 4000 --input " + lines + "level1-win-level2-along-the-left-wall.jsonl --report " +
            (dir / "two.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    bt::Data two = readJson(dir / "two.json");
    EXPECT_EQ(two["level"]["template"].asString(), "levels/Level2");
    EXPECT_EQ(two["level"]["outcome"].asString(), "lose");
    EXPECT_EQ(two["progress"]["gold"].asInt(), 100);
    EXPECT_EQ(two["progress"]["level"].asInt(), 1); // unchanged by the loss
    EXPECT_EQ(two["progress"]["realLevel"].asInt(), 1);
}

} // namespace

namespace {

class BluetideRun : public Bluetide {
protected:
    std::string paths() const {
        return " --report " + (dir / "r.json").string() + " --dump " + (dir / "d.json").string() + " --record " +
               (dir / "rec.jsonl").string();
    }
};

TEST_F(BluetideRun, ACheckedOutputPathIsNotTruncatedWhenTheRunIsRefused) {
    write(dir / "r.json", "{\"kept\": true}\n");
    const RunResult r = run(bareScene() + " --headless --frames 10 --report " + (dir / "r.json").string() + " --dump " +
                            (dir / "nowhere" / "d.json").string());
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_EQ(bt::readFile(dir / "r.json"), "{\"kept\": true}\n");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(BluetideRun, TheLargestSeedIsReportedAsGiven) {
    const RunResult r = run(bareScene() + " --headless --frames 2 --seed 9223372036854775807 --report " + (dir / "r.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(readJson(dir / "r.json").find("seed")->asInt(), INT64_MAX);
}

TEST_F(BluetideRun, AClickOnAPathThatDoesNotExistIsABadLine) {
    write(dir / "in.jsonl", "{\"frame\":2,\"type\":\"down\",\"x\":1,\"y\":1}\n"
                            "{\"frame\":3,\"type\":\"click\",\"target\":\"Main/Nowhere\"}\n");
    const RunResult r = run(bareScene() + " --headless --frames 100 --input " + (dir / "in.jsonl").string() + paths());
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("bluetide: --input: " + (dir / "in.jsonl").string() + ": line 2: click: no object at \"Main/Nowhere\""),
              std::string::npos)
        << r.output;
    // The run stops at the bad line, and still leaves its report.
    EXPECT_LT(readJson(dir / "r.json").find("frames")->asInt(), 100);
}

TEST_F(BluetideRun, SigintAndSigtermStopAHeadlessRunThatStillWritesItsFiles) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        fs::remove(dir / "r.json");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string data = (dir / "data").string(), report = (dir / "r.json").string(),
                              dump = (dir / "d.json").string(), record = (dir / "rec.jsonl").string();
            execl(BLUETIDE_BINARY, BLUETIDE_BINARY, "--headless", "--frames", "10000000", "--data-dir", data.c_str(), "--report", report.c_str(), "--dump", dump.c_str(), "--record",
                  record.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Let it start running frames (the game's own scene: far from 10,000,000 in a second),
        // then ask it to stop.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        const bt::Data report = readJson(dir / "r.json");
        ASSERT_TRUE(report.find("frames"));
        EXPECT_GT(report.find("frames")->asInt(), 0);
        EXPECT_LT(report.find("frames")->asInt(), 10000000);
        EXPECT_TRUE(fs::exists(dir / "d.json"));
        EXPECT_TRUE(fs::exists(dir / "rec.jsonl"));
    }
}

// The recording is written as the game takes its input: a run killed outright leaves a script of
// everything up to then, which replays.
TEST_F(BluetideRun, AKilledRunLeavesItsRecordingSoFar) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string data = (dir / "data").string(), record = (dir / "rec.jsonl").string();
        execl(BLUETIDE_BINARY, BLUETIDE_BINARY, "--headless", "--autoplay", "50", "--seed", "1", "--data-dir", data.c_str(),
              "--record", record.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Killed as soon as the first event (the start tap) is in the file, or after 30 s.
    for (int i = 0; i < 300 && bt::readFile(dir / "rec.jsonl").value_or("").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";
    const auto text = bt::readFile(dir / "rec.jsonl");
    ASSERT_TRUE(text);
    std::string error;
    const auto events = bt::parseInputScript(*text, error);
    ASSERT_TRUE(events) << error;
    ASSERT_FALSE(events->empty());
    EXPECT_EQ(events->front().type, bt::InputEvent::Type::Click) << "the start tap comes first";
}

TEST_F(BluetideRun, ABrokenLevelIsShownToThePlayerWithAWayBackAndFailsAHeadlessRun) {
    const std::string broken = std::string(" --resources ") + BLUETIDE_TEST_FIXTURES_DIR + "/app/broken-level";
    // Back to menu at frame 20 builds the main scene again (the level fails again: same overlay).
    write(dir / "in.jsonl", "{\"frame\":20,\"type\":\"click\",\"target\":\"FaultOverlay/Curtain/Back\"}\n");
    const RunResult r = run(broken + " --headless --frames 40 --input " + (dir / "in.jsonl").string() + paths());
    EXPECT_EQ(r.exitCode, 1) << r.output; // errors reached the log: a headless run fails
    const bt::Data dump = readJson(dir / "d.json");
    std::string message;
    int mains = 0, overlays = 0;
    for (const bt::Data& o : dump.find("objects")->items()) {
        const std::string path = o.find("path")->asString();
        if (path == "Main") ++mains;
        if (path == "FaultOverlay") ++overlays;
        if (path == "FaultOverlay/Curtain/Message") message = o.find("ui")->find("Text")->find("text")->asString();
    }
    EXPECT_EQ(mains, 1);
    EXPECT_EQ(overlays, 1);
    EXPECT_NE(message.find("Level1.json: /components/0/fields/Speeed: unknown field \"Speeed\" of Level"), std::string::npos)
        << message;
    // Once at start, once more after the way back.
    EXPECT_EQ(readJson(dir / "r.json").find("log")->find("error")->asInt(), 2);
}

TEST_F(BluetideRun, TheGameItselfRunsHeadlessWithoutErrors) {
    const RunResult r = run("--headless --frames 120" + paths());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(readJson(dir / "r.json").find("log")->find("error")->asInt(), 0);
}

TEST_F(BluetideRun, AWindowedRunOfAFewFramesEndsCleanly) {
    // In the sanitizer build this is the sanitizer binary: the window, the GL driver and the sound
    // device must leave no leak report (the run exits 1 when LeakSanitizer finds one).
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    // A window without the focus pauses, and the other window tests of a parallel run take it:
    // on a virtual display of its own the run keeps the focus and ends after its 5 frames.
    const bool ownDisplay = bt::test::runCommand("command -v xvfb-run").exitCode == 0;
    const RunResult r = run("--frames 5 --report " + (dir / "r.json").string(), ownDisplay ? "xvfb-run -a" : "");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("LeakSanitizer"), std::string::npos) << r.output;
    EXPECT_EQ(readJson(dir / "r.json").find("frames")->asInt(), 5);
}

// The window's GL driver is loaded by the game itself while it starts (GlPreload.h), and Mesa's
// loader, asking for it under its own name when the window is made, finds that one copy.
TEST_F(BluetideRun, AWindowedRunFindsItsGlDriverLoadedAhead) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    const bool ownDisplay = bt::test::runCommand("command -v xvfb-run").exitCode == 0;
    const RunResult r = run("--frames 3", std::string(ownDisplay ? "xvfb-run -a " : "") + "env LD_DEBUG=files");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::size_t copies = 0;
    std::string firstLoader;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("_dri.so [0];  generating link map") != std::string::npos) ++copies;
        const auto by = line.find("_dri.so [0];  dynamically loaded by ");
        if (by != std::string::npos && firstLoader.empty()) firstLoader = line.substr(by);
    }
    EXPECT_EQ(copies, 1u) << "one copy of Mesa's driver";
    // Opened by the game (or, under the sanitizers, by their dlopen in its place), not by Mesa's
    // GLX or EGL library as the window is made.
    ASSERT_FALSE(firstLoader.empty()) << r.output;
    EXPECT_EQ(firstLoader.find("_mesa.so"), std::string::npos) << firstLoader;
}

} // namespace
