/*
 * Parses a text as a whole int or gives no value; a partly numeric text is refused entirely.
 */
#include "game/economy/DecimalText.h"

#include <cstdint>
#include <limits>

std::optional<int> parseDecimalInt(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Reached with nothing left by an empty text, only spaces or a lone sign.
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Allows 2147483648, one past the largest int, so that -2147483648 can be read. Checking
        // at each digit keeps long texts from overflowing value.
        if (value > static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // Refuses 2147483648 without a minus, which the loop let through.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}
