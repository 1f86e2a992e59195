#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Data.h"
#include "engine/core/Resources.h"
#include "engine/navigation/NavSettings.h"

namespace bt {
namespace {

Data parse(const std::string& text) {
    std::string error;
    auto d = Data::parse(text, &error);
    EXPECT_TRUE(d.has_value()) << error;
    return d ? *d : Data();
}

TEST(NavSettingsTest, ReadsKnownKeysOverTheDefaults) {
    std::vector<std::string> errors;
    const NavSettings s =
        NavSettings::fromData(parse(R"({"agentRadius": 0.5, "tileSize": 64, "comment": "tuned", "cellSize": 1})"), errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(s.agentRadius, 0.5f);
    EXPECT_EQ(s.tileSize, 64);
    EXPECT_EQ(s.cellSize, 1.0f) << "a whole number is a number too";
    EXPECT_EQ(s.agentHeight, NavSettings{}.agentHeight);
}

TEST(NavSettingsTest, BadValuesKeepTheirDefaultsAndSayWhichKey) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"agentRadius": "wide"})", "agentRadius: expected a number from 0 to 10, got \"wide\""},
        {R"({"cellSize": 0})", "cellSize: expected a number from 0.02 to 2, got 0"},
        {R"({"tileSize": 48.5})", "tileSize: expected a whole number from 8 to 192, got 48.5"},
        {R"({"obstacleCapacity": 70000})", "obstacleCapacity: expected a whole number from 1 to 65535, got 70000"},
        {R"({"agentRaduis": 0.3})", "unknown key \"agentRaduis\""},
        {R"([1, 2])", "expected an object of navigation settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> errors;
        const NavSettings s = NavSettings::fromData(parse(c.json), errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.message);
        EXPECT_EQ(s.agentRadius, NavSettings{}.agentRadius);
        EXPECT_EQ(s.cellSize, NavSettings{}.cellSize);
        EXPECT_EQ(s.tileSize, NavSettings{}.tileSize);
    }
}

TEST(NavSettingsTest, ProjectSettingsSectionIsValid) {
    const auto text = readFile(std::string(BLUETIDE_ASSETS_DIR) + "/project.json");
    ASSERT_TRUE(text.has_value());
    const Data project = parse(*text);
    const Data* section = project.find("navigation");
    ASSERT_NE(section, nullptr);
    std::vector<std::string> errors;
    const NavSettings s = NavSettings::fromData(*section, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(s.agentRadius, 0.3f);
    EXPECT_EQ(s.agentHeight, 2.0f);
}

} // namespace
} // namespace bt
