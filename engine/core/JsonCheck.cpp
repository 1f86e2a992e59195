/*
 * Scans JSON text in one pass without recursion, so deep nesting costs no stack here. It tracks
 * the open arrays and objects, whether it is inside a string, and the current line and column, and
 * returns at the first problem with a message built by place(). fitsFloat is a separate test for a
 * value already decoded.
 */
#include "engine/core/JsonCheck.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace bt {

namespace {

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

std::string place(int line, int column, const std::string& what) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

} // namespace

std::optional<std::string> checkJsonText(std::string_view text) {
    int depth = 0;
    int line = 1;
    int column = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
            // A string cannot span lines; the parser says so, the count of lines stays right.
            inString = false;
            escaped = false;
            continue;
        }
        if (inString) {
            // The character after a backslash is skipped whatever it is, so \" does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            // The 256th open level passes and the 257th is refused.
            if (++depth > kMaxJsonDepth)
                return place(line, column, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
            break;
        case ']':
        case '}':
            // A stray closing bracket must not take depth below zero, or later text could nest
            // past the limit.
            if (depth > 0) --depth;
            break;
        default:
            if (c == '-' || (c >= '0' && c <= '9')) {
                std::size_t end = i;
                while (end < text.size() && isNumberChar(text[end])) ++end;
                // strtod needs a terminated string, which a string_view does not promise.
                const std::string token(text.substr(i, end - i));
                errno = 0;
                const double value = std::strtod(token.c_str(), nullptr);
                // ERANGE is also set for numbers too small for a double, so the size test lets
                // 1e-400 pass while 1e400 is refused.
                if (std::isinf(value) || (errno == ERANGE && std::abs(value) > 1.0))
                    return place(line, column, "the number " + (token.size() > 40 ? token.substr(0, 40) + "..." : token) +
                                                   " is too large");
                // Both steps leave out one character because the loop adds it back: for "12.5" at
                // i = 4, end is 8 and i becomes 7.
                column += static_cast<int>(end - i) - 1;
                i = end - 1;
            }
        }
    }
    return std::nullopt;
}

bool fitsFloat(double v) { return std::isfinite(v) && std::abs(v) <= std::numeric_limits<float>::max(); }

} // namespace bt
