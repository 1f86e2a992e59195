/*
 * Supplies the wording for value kinds in decoding errors and turns "#RRGGBB" or "#RRGGBBAA" text
 * into a Color.
 */
#include "engine/core/FieldReader.h"

namespace bt {

const char* valueKindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::Null: return "null";
    case ValueKind::Bool: return "a boolean";
    case ValueKind::Number: return "a number";
    case ValueKind::String: return "a string";
    case ValueKind::Array: return "an array";
    case ValueKind::Object: return "an object";
    }
    return "something else";
}

bool parseHexColor(std::string_view text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha starts at 1, so the six-digit form is opaque.
    float ch[4] = {1, 1, 1, 1};
    // Seven characters give three rounds, nine give four.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = hex(text[1 + i * 2]), lo = hex(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        // "80" is 8 * 16 + 0 = 128, about 0.502.
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Reached only when all digits were valid, so a failed parse leaves `out` untouched.
    out = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

} // namespace bt
