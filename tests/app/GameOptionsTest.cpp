// The one way the command line reaches the game: GameOptions, built by the command line and
// given again, as arguments, to the level checker's child runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

std::optional<app::Options> parse(std::vector<std::string> args) {
    args.insert(args.begin(), "bluetide");
    args.insert(args.end(), {"--headless", "--frames", "1"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int exitCode = -1;
    return app::parseCommandLine(static_cast<int>(argv.size()), argv.data(), exitCode);
}

TEST(GameOptions, TheCheckersChildRunsAreGivenTheSameValue) {
    const std::vector<std::vector<std::string>> lines{{}, {"--lang", "zh"}, {"--lang", "en", "--seed", "4"}};
    for (const auto& line : lines) {
        const auto options = parse(line);
        ASSERT_TRUE(options) << testing::PrintToString(line);
        const auto again = parse(app::gameOptionArguments(options->game));
        ASSERT_TRUE(again) << testing::PrintToString(line);
        EXPECT_EQ(again->game, options->game) << testing::PrintToString(line);
    }
    EXPECT_EQ(parse({"--lang", "zh"})->game.language, "zh");
    EXPECT_TRUE(parse({})->game.language.empty());
}

} // namespace
