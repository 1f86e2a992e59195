// The rules as the tools outside the executable read them: `bluetide --print-rules` and
// `bluetide --gate-counts`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Data.h"
#include "game/foundation/Layers.h"
#include "game/track/GateRule.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

// Checks the two command-line modes that hand the game's rules to outside tools. --print-rules is
// parsed and compared with the Layers and GateRule tables linked into this test, while
// --gate-counts gets questions as JSON lines on its standard input and must answer or refuse them.
// Arguments go through a shell, which is what lets the tests add redirections to them.
bt::test::RunResult bluetide(const std::string& args) { return bt::test::runCommand(std::string(BLUETIDE_BINARY) + " " + args); }

TEST(SharedRules, PrintRulesNamesEveryLayerAndGateKindTheGameUses) {
    // The result holds stdout and stderr together, so stderr is dropped here: one log line among
    // the JSON would make the parse fail.
    const bt::test::RunResult r = bluetide("--print-rules 2>/dev/null");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto rules = bt::Data::parse(r.output);
    ASSERT_TRUE(rules) << r.output;
    std::map<std::string, int> layers;
    for (const bt::Data& l : rules->find("layers")->items()) layers[l.find("name")->asString()] = static_cast<int>(l.find("layer")->asInt());
    // Compared before the lookups below, because operator[] inserts a 0 for a name that is absent
    // and would change the size. Two layers printed under one name would also make the map too
    // small.
    EXPECT_EQ(layers.size(), Layers::table().size());
    EXPECT_EQ(layers["BlueMan"], Layers::BlueMan);
    EXPECT_EQ(layers["FinishBody"], Layers::FinishBody);
    EXPECT_EQ(layers["Gate"], Layers::Gate);
    const bt::Data& gates = *rules->find("gates");
    // Fatal, since the entries are read by index. Their order is checked too: Add comes first and
    // the "x" gate second.
    ASSERT_EQ(gates.size(), GateRule::kinds().size());
    EXPECT_EQ(gates[0].find("addType")->asString(), "Add");
    EXPECT_EQ(gates[0].find("amountField")->asString(), "Count");
    EXPECT_EQ(gates[1].find("sign")->asString(), "x");
    EXPECT_DOUBLE_EQ(rules->find("steering")->find("metresPerPixel")->asDouble(), 0.01);
    EXPECT_EQ(rules->find("finish")->find("columns")->asInt(), 8);
    EXPECT_DOUBLE_EQ(rules->find("finish")->find("spacing")->asDouble(), 0.7);
}

TEST(SharedRules, GateCountsAnswersEachLineAndRefusesABadOneByNumber) {
    const fs::path dir = bt::test::makeTempDir("bluetide-gate-counts");
    const fs::path questions = dir / "q.jsonl";
    // Four lines, three answers: 7 x 3 = 21; 7 + 50 = 57 is held to the 30 slots; the blank line
    // gives no output; adding -5 leaves the crowd at 7.
    std::ofstream(questions) << R"({"addType": "Multiple", "amount": 3, "crowd": 7, "slots": 30})" "\n"
                             << R"({"addType": "Add", "amount": 50, "crowd": 7, "slots": 30})" "\n"
                             << "\n"
                             << R"({"addType": "Add", "amount": -5, "crowd": 7, "slots": 30})" "\n";
    bt::test::RunResult r = bluetide("--gate-counts < " + questions.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "{\"count\": 21}\n{\"count\": 30}\n{\"count\": 7}\n");

    // The last case expects no more than the line number, as the rest of that message describes a
    // JSON syntax error.
    struct Bad {
        const char* line;
        const char* says;
    } bad[] = {
        {R"({"addType": "Square", "amount": 2, "crowd": 7, "slots": 30})", "line 2: \"addType\" must be one of Add"},
        {R"({"addType": "Add", "amount": 2, "crowd": -1, "slots": 30})", "line 2: \"crowd\" must be a whole number from 0"},
        {R"({"addType": "Add", "amount": 2.5, "crowd": 7, "slots": 30})", "line 2: \"amount\" must be a whole number"},
        {R"([1, 2])", "line 2: expected an object"},
        {R"({"addType": )", "line 2: "},
    };
    for (const Bad& b : bad) {
        std::ofstream(questions) << R"({"addType": "Add", "amount": 1, "crowd": 1, "slots": 30})" "\n" << b.line << "\n";
        r = bluetide("--gate-counts < " + questions.string());
        EXPECT_EQ(r.exitCode, 2) << b.line;
        EXPECT_NE(r.output.find("{\"count\": 2}\n"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(std::string("bluetide: --gate-counts: ") + b.says), std::string::npos) << r.output;
    }
    fs::remove_all(dir);
}

} // namespace
