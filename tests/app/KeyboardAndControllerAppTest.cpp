// The real game, headless, played with keys alone and with a game controller alone: change a
// setting, start, steer, win, take the win panel's base reward, pause and resume; and on a lost
// level, retry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Data.h"
#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

struct Device {
    const char* name;
    const char* next;  // moves the focus on
    const char* back;  // moves it back
    const char* press; // presses the focused control
    const char* steer; // held: steers right
    const char* pause;
};

const Device kDevices[] = {
    {"keyboard", "Tab", "Up", "Return", "Right", "Escape"},
    {"controller", "PadDown", "PadUp", "PadA", "PadRight", "PadStart"},
};

class KeysOnly : public ::testing::TestWithParam<Device> {
protected:
    fs::path dir;
    std::string script;
    void SetUp() override { dir = bt::test::makeTempDir("bluetide-keys"); }
    void TearDown() override { fs::remove_all(dir); }

    // A press and release of `key` at `frame`.
    void tap(int frame, const char* key) { hold(frame, frame + 1, key); }
    void hold(int from, int to, const char* key) {
        script += "{\"frame\":" + std::to_string(from) + ",\"type\":\"key\",\"key\":\"" + key + "\",\"down\":true}\n";
        script += "{\"frame\":" + std::to_string(to) + ",\"type\":\"key\",\"key\":\"" + key + "\",\"down\":false}\n";
    }
    // The script so far, from a fresh data folder.
    bt::Data run(int frames, const std::string& extra = "") {
        fs::remove_all(dir / "data");
        std::ofstream(dir / "in.jsonl") << script;
        const auto r = bt::test::runCommand(std::string(BLUETIDE_BINARY) + " --headless --seed 1 --frames " + std::to_string(frames) +
                                            " --data-dir " + (dir / "data").string() + " --input " + (dir / "in.jsonl").string() +
                                            " --report " + (dir / "r.json").string() + " " + extra);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return bt::Data::parse(bt::readFile(dir / "r.json").value_or("")).value_or(bt::Data::object());
    }
    static std::vector<std::string> choices(const bt::Data& report) {
        std::vector<std::string> out;
        for (const bt::Data& c : report.find("progress")->find("choices")->items()) out.push_back(c.find("choice")->asString());
        return out;
    }
    static bool shown(const bt::Data& report, const std::string& url) {
        for (const bt::Data& p : report.find("panels")->items())
            if (p.find("url")->asString() == url) return p.find("shown")->asBool();
        return false;
    }
};

TEST_P(KeysOnly, ASettingTheStartTheRunTheWinPanelAndThePauseMenu) {
    const Device& d = GetParam();
    // The game panel's controls are all there after two seconds: the first key shows the focus
    // on Start; on round to Skins, Settings.
    tap(130, d.next);
    tap(134, d.next);
    tap(138, d.next);
    tap(142, d.press); // the settings panel, its focus on the music switch
    tap(150, d.press); // music off
    tap(156, d.back);  // round to the last control: Close
    tap(160, d.press);
    tap(170, d.press); // back on the game panel, its focus on Start: the level begins
    hold(180, 200, d.steer);
    // Level 1 is won at about frame 2430; its win panel opens two seconds later, the focus (still
    // showing) on the video offer: on to "no thanks", and take it.
    tap(2640, d.next);
    tap(2652, d.press);
    // Level 2's game panel: pause, then resume from the pause menu's first control.
    tap(2950, d.pause);
    const bt::Data paused = run(2960);
    EXPECT_TRUE(shown(paused, "panels/Pause")) << d.name;
    tap(2970, d.press);
    const bt::Data report = run(2990);
    EXPECT_EQ(report.find("stored")->find("bgmkey")->asInt(), 2) << d.name << ": music switched off";
    EXPECT_FALSE(shown(report, "panels/Setting")) << d.name;
    EXPECT_EQ(choices(report), std::vector<std::string>{"NoThinks"}) << d.name;
    EXPECT_EQ(report.find("stored")->find("realLevel")->asInt(), 1) << d.name;
    EXPECT_EQ(report.find("progress")->find("gold")->asInt(), 100) << d.name;
    EXPECT_FALSE(shown(report, "panels/Pause")) << d.name;
    EXPECT_TRUE(shown(report, "panels/Game")) << d.name << ": level 2 waits for its start";
}

TEST_P(KeysOnly, ALostLevelIsRetried) {
    const Device& d = GetParam();
    const std::string fixtures = std::string(BLUETIDE_TEST_FIXTURES_DIR) + "/app/";
    tap(400, d.press);
    const bt::Data report = run(420, "--resources " + fixtures + "lost-instead --resources " + fixtures + "outcome-at-once");
    EXPECT_EQ(choices(report), std::vector<std::string>{"ResetLevel"}) << d.name;
    EXPECT_FALSE(shown(report, "panels/FailPanel")) << d.name;
}

INSTANTIATE_TEST_SUITE_P(Devices, KeysOnly, ::testing::ValuesIn(kDevices), [](const auto& info) { return std::string(info.param.name); });

} // namespace
