/*
 * Checks the limits that JSON text must keep before it is read: nesting depth and the size of
 * numbers. checkJsonText returns nothing for acceptable text and otherwise a message with line and
 * column, and Data::parse must report the same problems through its error argument.
 */
#include <gtest/gtest.h>

#include "engine/core/Data.h"
#include "engine/core/JsonCheck.h"

namespace bt {
namespace {

// Either part may be empty: with no closing text this gives just a run of opening brackets.
std::string nested(int depth, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(JsonCheck, RefusesNestingBeyondTheLimitAndNumbersBeyondADouble) {
    // Only overflow is refused. The tiny -1.5e-999 and the 30-digit integer pass, while 400 nines
    // exceed a double's largest value of about 1.8e308.
    const struct {
        std::string text;
        const char* problem; // null: accepted
    } cases[] = {
        {nested(kMaxJsonDepth, "[", "]"), nullptr},
        {nested(kMaxJsonDepth + 1, "[", "]"), "line 1, column 257: nested deeper than 256 levels"},
        {nested(kMaxJsonDepth + 1, "{\"a\":", "}"), "nested deeper than 256"},
        // Brackets inside strings, escaped quotes included, are text.
        {"{\"a\":\"" + nested(1000, "[", "") + "\\\"" + nested(1000, "{", "") + "\"}", nullptr},
        {"{\"x\": 1e308, \"y\": -1.5e-999, \"z\": 123456789012345678901234567890}", nullptr},
        {"{\n  \"x\": 1e999\n}", "line 2, column 8: the number 1e999 is too large"},
        {"[-1E400]", "line 1, column 2: the number -1E400 is too large"},
        {"[" + std::string(400, '9') + "]", "is too large"},
    };
    for (const auto& c : cases) {
        const auto problem = checkJsonText(c.text);
        if (!c.problem) {
            // The message after << is evaluated only when the check fails, which is exactly when
            // problem holds a value to read.
            EXPECT_FALSE(problem) << c.text.substr(0, 80) << ": " << *problem;
            continue;
        }
        ASSERT_TRUE(problem) << c.text.substr(0, 80);
        EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    }
}

TEST(JsonCheck, DataRefusesDeepTextAndHugeNumbersWithThePlace) {
    // 100,000 levels took the reader's recursion down with it.
    std::string error;
    EXPECT_FALSE(Data::parse(nested(100000, "{\"a\":", "}"), &error));
    EXPECT_NE(error.find("nested deeper than 256"), std::string::npos) << error;
    EXPECT_FALSE(Data::parse("{\"positions\": [[0, 0, 1e999]]}", &error));
    EXPECT_NE(error.find("line 1, column 23: the number 1e999 is too large"), std::string::npos) << error;
    // Integers beyond 64 bits stay positive, and a huge double reads as no integer.
    const auto big = Data::parse("[18446744073709551615, 1e300]");
    ASSERT_TRUE(big);
    // The number is 2^64 - 1, which would turn into -1 if forced into a signed 64-bit integer.
    EXPECT_GT((*big)[0].asDouble(), 1e19);
    // The argument is the fallback, returned because 1e300 fits no integer.
    EXPECT_EQ((*big)[1].asInt(-1), -1);
}

} // namespace
} // namespace bt
