/*
 * Checks the decoding of UTF-8 into code points and its conversion to UTF-16. Both follow the same
 * rule for bad input: each byte that is not part of a valid sequence becomes one U+FFFD, and
 * decoding goes on with the next byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Utf8.h"

namespace bt {
namespace {

// Text from files and the command line is decoded strictly: every form UTF-8 forbids becomes
// U+FFFD, one per byte, so "C0 AF" can never pass for "/".
TEST(Utf8, DecodesValidTextAndReplacesEveryForbiddenForm) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<char32_t> expected;
    };
    // A short name for the replacement character, so that the expected lists can be counted
    // against the bytes.
    const char32_t X = 0xFFFD;
    // When a sequence is cut short, the byte that breaks it is not swallowed: C3 followed by "("
    // gives one replacement and then the bracket itself. The limits are tested from both sides, as
    // with F4 8F BF BF, the last code point, and F4 90 80 80, just past it.
    const Case cases[] = {
        {"ASCII", "Ab", {'A', 'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE4\xB8\xAD", {0x4E2D}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"the edges of each length", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", {0x80, 0x7FF, 0x800, 0xFFFF}},
        {"the last code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {0xD7FF, 0xE000}},
        {"a byte that starts nothing", "\xFFx", {X, 'x'}},
        {"a lone continuation byte", "\x80", {X}},
        {"cut short", "\xE4\xB8", {X, X}},
        {"cut short before ASCII", "\xC3(", {X, '('}},
        {"overlong slash (2 bytes)", "\xC0\xAF", {X, X}},
        {"overlong A (C1)", "\xC1\x81", {X, X}},
        {"overlong slash (3 bytes)", "\xE0\x80\xAF", {X, X, X}},
        {"overlong U+07FF (3 bytes)", "\xE0\x9F\xBF", {X, X, X}},
        {"overlong slash (4 bytes)", "\xF0\x80\x80\xAF", {X, X, X, X}},
        {"overlong U+FFFF (4 bytes)", "\xF0\x8F\xBF\xBF", {X, X, X, X}},
        {"high surrogate", "\xED\xA0\x80", {X, X, X}},
        {"low surrogate", "\xED\xBF\xBF", {X, X, X}},
        {"a surrogate pair in UTF-8 (CESU-8)", "\xED\xA0\xBD\xED\xB8\x80", {X, X, X, X, X, X}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {X, X, X, X}},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", {X, X, X, X, X}},
        {"F5 lead", "\xF5\x80\x80\x80", {X, X, X, X}},
        {"a good character after a bad one", std::string("\xC0\xAF") + "\xE4\xB8\xAD", {X, X, 0x4E2D}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.text), c.expected) << c.what;
}

TEST(Utf8, Utf16UsesSurrogatePairsAboveTheBasicPlane) {
    EXPECT_EQ(toUtf16("a\xE4\xB8\xAD"), std::u16string(u"a\u4E2D"));
    // One code point becomes two UTF-16 units, D83D and DE00.
    EXPECT_EQ(toUtf16("\xF0\x9F\x98\x80"), std::u16string(u"\U0001F600"));
    // Four bad bytes give four replacements, each a single unit.
    EXPECT_EQ(toUtf16("\xF4\x90\x80\x80"), std::u16string(4, u'\uFFFD'));
}

} // namespace
} // namespace bt
