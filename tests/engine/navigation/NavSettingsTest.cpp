/*
 * Checks how NavSettings::fromData reads settings: good values replace the defaults, and each bad
 * value leaves its default in place and adds a message to the caller's list. The tests feed it
 * small JSON texts through a parse helper and need no engine or scene. The last one reads the
 * project's own settings file, so editing that file can make it fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Data.h"
#include "engine/core/Resources.h"
#include "engine/navigation/NavSettings.h"

namespace bt {
namespace {

// Bad JSON marks the test as failed and gives back an empty Data. It uses EXPECT because ASSERT
// returns without a value and cannot be used in a function that returns one.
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
    // The "comment" key is no setting, yet it passes without an error, unlike the misspelled key
    // in the next test.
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
        // Exactly one message per case; the check also keeps errors[0] below from reading an empty
        // list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.message);
        EXPECT_EQ(s.agentRadius, NavSettings{}.agentRadius);
        EXPECT_EQ(s.cellSize, NavSettings{}.cellSize);
        EXPECT_EQ(s.tileSize, NavSettings{}.tileSize);
    }
}

// Each key's range is read from its own message and then tried at and just beyond both ends:
// the check must take exactly what the message says it takes.
TEST(NavSettingsTest, RangesTakeTheBoundsTheirMessagesName) {
    // The list is kept by hand: a new setting has its range tested only once its key is added
    // here.
    const char* keys[] = {"agentRadius", "agentHeight", "agentMaxClimb", "agentMaxSlope", "cellSize", "cellHeight",
                          "maxSimplificationError", "snapDistance", "destinationSnapDistance", "warpDistance",
                          "tileSize", "agentCapacity", "obstacleCapacity", "tileUpdatesPerFrame"};
    // The value is pasted in as raw JSON, so a string has to bring its own quotes.
    auto errorsFor = [](const std::string& key, const std::string& value) {
        std::vector<std::string> errors;
        NavSettings::fromData(parse("{\"" + key + "\": " + value + "}"), errors);
        return errors;
    };
    for (const std::string key : keys) {
        SCOPED_TRACE(key);
        const auto said = errorsFor(key, "\"x\"");
        ASSERT_EQ(said.size(), 1u);
        // For "expected a number from 0 to 10, got ..." this gives lo = "0" and hi = "10": 5 skips
        // "from " and 4 skips " to ". Rewording the message breaks the test.
        const std::size_t from = said[0].find("from "), to = said[0].find(" to "), got = said[0].find(", got");
        ASSERT_NE(from, std::string::npos) << said[0];
        const std::string lo = said[0].substr(from + 5, to - from - 5), hi = said[0].substr(to + 4, got - to - 4);
        const bool whole = said[0].find("whole number") != std::string::npos;
        // A whole-number key is tried one step out, so tileSize gets 7 and 193; with 0.001 it
        // could be refused for its fraction instead of its range. cellSize gets 0.019 and 2.001.
        const double nudge = whole ? 1 : 0.001;
        EXPECT_TRUE(errorsFor(key, lo).empty()) << lo;
        EXPECT_TRUE(errorsFor(key, hi).empty()) << hi;
        EXPECT_EQ(errorsFor(key, std::to_string(std::stod(lo) - nudge)).size(), 1u) << lo;
        EXPECT_EQ(errorsFor(key, std::to_string(std::stod(hi) + nudge)).size(), 1u) << hi;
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
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // These two values are pinned to the project file: retuning them there means changing them
    // here too.
    EXPECT_EQ(s.agentRadius, 0.3f);
    EXPECT_EQ(s.agentHeight, 2.0f);
}

} // namespace
} // namespace bt
