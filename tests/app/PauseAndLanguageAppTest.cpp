// The real game, headless: --lang and the pause menu's Esc.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/Data.h"
#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

class PauseAndLanguage : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override { dir = bt::test::makeTempDir("bluetide-pause"); }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game on a fresh data folder; the output (stdout and stderr) in `output`.
    int run(const std::string& args, std::string* output = nullptr) {
        fs::remove_all(dir / "data");
        const bt::test::RunResult r =
            bt::test::runCommand(std::string(BLUETIDE_BINARY) + " --data-dir " + (dir / "data").string() + " " + args);
        if (output) *output = r.output;
        return r.exitCode;
    }
    // Every object's world position and label text after `frames` of the real game.
    std::map<std::string, std::string> dumpAfter(int frames, const std::string& script, const std::string& extra = "") {
        std::ofstream(dir / "in.jsonl") << script;
        std::string output;
        EXPECT_EQ(run("--headless --seed 7 --frames " + std::to_string(frames) + " --input " + (dir / "in.jsonl").string() +
                      " --dump " + (dir / "d.json").string() + " " + extra,
                      &output),
                  0)
            << output;
        std::map<std::string, std::string> out;
        auto data = bt::Data::parse(bt::readFile(dir / "d.json").value_or(""));
        if (!data) return out;
        for (const bt::Data& o : data->find("objects")->items()) {
            std::string value = o.find("position")->dump();
            if (const bt::Data* ui = o.find("ui"))
                if (const bt::Data* text = ui->find("Text")) value += " " + text->find("text")->asString();
            out[o.find("path")->asString()] = value;
        }
        return out;
    }
};

constexpr const char* kStart = "{\"frame\":130,\"type\":\"click\",\"target\":\"Main/UI/Game/Start\"}\n";
std::string escapeAt(int frame) {
    return "{\"frame\":" + std::to_string(frame) + ",\"type\":\"key\",\"key\":\"Escape\",\"down\":true}\n" +
           "{\"frame\":" + std::to_string(frame + 1) + ",\"type\":\"key\",\"key\":\"Escape\",\"down\":false}\n";
}

TEST_F(PauseAndLanguage, AWrongLanguageIsRefused) {
    std::string output;
    EXPECT_EQ(run("--headless --frames 10 --lang fr", &output), 2);
    EXPECT_NE(output.find("--lang"), std::string::npos) << output;
}

TEST_F(PauseAndLanguage, TheCommandLinesLanguageShowsOnThePanels) {
    EXPECT_EQ(dumpAfter(10, "", "--lang zh")["Main/UI/Game/Start/Label"].find("开始") != std::string::npos, true);
    EXPECT_EQ(dumpAfter(10, "", "--lang en")["Main/UI/Game/Start/Label"].find("Start") != std::string::npos, true);
}

// Esc during the run freezes the whole level (the march, fighters, camera, labels) until
// Esc again; after that it runs on as if the pause had not been.
TEST_F(PauseAndLanguage, EscapeFreezesTheRunAndEscapeAgainLetsItGoOn) {
    const auto atPause = dumpAfter(201, std::string(kStart) + escapeAt(200));
    const auto paused = dumpAfter(300, std::string(kStart) + escapeAt(200));
    std::size_t compared = 0;
    for (const auto& [path, value] : atPause) {
        if (path.rfind("Main/UI/Pause", 0) == 0 || !paused.count(path)) continue;
        EXPECT_EQ(paused.at(path), value) << path;
        ++compared;
    }
    EXPECT_GT(compared, 100u);
    ASSERT_TRUE(paused.count("Main/UI/Pause"));

    const auto resumed = dumpAfter(330, std::string(kStart) + escapeAt(200) + escapeAt(300));
    const auto straight = dumpAfter(230, kStart);
    for (const char* path : {"Main/Main Camera", "Main/LevelManager/Level1/Player/Blue/BlueMan"}) {
        ASSERT_TRUE(straight.count(path)) << path;
        EXPECT_NE(resumed.at(path), paused.at(path)) << path;
        EXPECT_EQ(resumed.at(path), straight.at(path)) << path; // 100 frames paused, none lost or gained
    }
}

} // namespace
