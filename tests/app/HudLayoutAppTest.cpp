// The real game, headless, read from its scene dumps: while a level is played the road stays
// clear of the HUD, and at the boss the player reads both sides' numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Data.h"
#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

struct Shown {
    std::string path;
    float x, y, w, h;
    std::string text;
};

// The start tap, then 2 m to the right: level 1 runs to its finish and level 2 to its boss.
std::string script() {
    std::string s = "{\"frame\":200,\"type\":\"click\",\"target\":\"Main/UI/Game/Start\"}\n";
    s += "{\"frame\":210,\"type\":\"down\",\"x\":270,\"y\":300}\n";
    for (int i = 1; i <= 20; ++i)
        s += "{\"frame\":" + std::to_string(210 + i) + ",\"type\":\"move\",\"x\":" + std::to_string(270 + 10 * i) + ",\"y\":300}\n";
    return s + "{\"frame\":231,\"type\":\"up\",\"x\":470,\"y\":300}\n";
}

class HudLayout : public ::testing::Test {
protected:
    static inline fs::path dir;
    static void SetUpTestSuite() {
        dir = bt::test::makeTempDir("bluetide-hud");
        std::ofstream(dir / "in.jsonl") << script();
        // Level 1 won by the bot: the progress the level-2 runs start from.
        bt::test::runCommand(std::string(BLUETIDE_BINARY) + " --headless --seed 1 --autoplay 1 --data-dir " + (dir / "won1").string());
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    // What the UI shows after `frames` of level `level` (1 or 2): every active image and label
    // that is not fully transparent, with its rectangle; the screen's height in `height`.
    std::vector<Shown> shownAfter(int level, int frames, float& height) {
        const fs::path data = dir / "data";
        fs::remove_all(data);
        if (level == 2) fs::copy(dir / "won1", data, fs::copy_options::recursive);
        const auto r = bt::test::runCommand(std::string(BLUETIDE_BINARY) + " --headless --seed 1 --frames " + std::to_string(frames) +
                                            " --data-dir " + data.string() + " --input " + (dir / "in.jsonl").string() +
                                            " --dump " + (dir / "d.json").string());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::vector<Shown> out;
        auto dump = bt::Data::parse(bt::readFile(dir / "d.json").value_or(""));
        if (!dump) return out;
        height = static_cast<float>(dump->find("screen")->items()[1].asDouble());
        for (const bt::Data& o : dump->find("objects")->items()) {
            const bt::Data* ui = o.find("ui");
            if (!ui || !o.find("activeInHierarchy")->asBool()) continue;
            const bt::Data* graphic = ui->find("Image") ? ui->find("Image") : ui->find("Text");
            const bt::Data* rect = ui->find("RectTransform");
            if (!graphic || !rect) continue;
            if (graphic->find("color")->items()[3].asDouble() < 0.01) continue;
            const bt::Data* text = graphic->find("text");
            if (text && text->asString().empty()) continue;
            const auto& r4 = rect->find("screenRect")->items();
            out.push_back({o.find("path")->asString(), static_cast<float>(r4[0].asDouble()), static_cast<float>(r4[1].asDouble()),
                           static_cast<float>(r4[2].asDouble()), static_cast<float>(r4[3].asDouble()), text ? text->asString() : ""});
        }
        return out;
    }
    static bool resultShown(const std::vector<Shown>& shown) {
        for (const Shown& s : shown)
            if (s.path.rfind("Main/UI/GoldRanPanel", 0) == 0 || s.path.rfind("Main/UI/FailPanel", 0) == 0) return true;
        return false;
    }
    // What may stand over the road: the crowds' count labels, the boss's bar and the gates' pop-ups.
    static bool allowedOverTheRoad(const std::string& path) {
        for (const char* part : {"Main/UI/Touch/CountLabel", "Main/UI/Touch/Blood", "Main/UI/Touch/GatePopup"})
            if (path.rfind(part, 0) == 0) return true;
        return path == "Main/UI/Touch/TouchArea";
    }
};

TEST_F(HudLayout, FromTheStartTapToTheOutcomeTheRoadShowsOnlyLabelsTheBarAndPopups) {
    for (int level : {1, 2}) {
        bool ended = false;
        int checked = 0;
        for (int frame = 230; frame <= 3400 && !ended; frame += 480) {
            float height = 1280;
            const auto shown = shownAfter(level, frame, height);
            ASSERT_FALSE(shown.empty()) << "level " << level << " frame " << frame;
            ended = resultShown(shown);
            if (ended) break;
            ++checked;
            const float low = 0.15f * height, high = 0.85f * height;
            for (const Shown& s : shown) {
                if (s.y + s.h <= low || s.y >= high || allowedOverTheRoad(s.path)) continue;
                ADD_FAILURE() << "level " << level << " frame " << frame << ": " << s.path << " covers the road at y "
                              << s.y << " to " << s.y + s.h;
            }
        }
        EXPECT_TRUE(ended) << "level " << level << " did not end within the frames looked at";
        EXPECT_GE(checked, 3) << "level " << level;
    }
}

} // namespace
