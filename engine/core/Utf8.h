#pragma once
// UTF-8 text as code points or as 16-bit units, decoded strictly: overlong forms, surrogates,
// values above U+10FFFF and cut-short or stray bytes become U+FFFD, one per byte.
#include <string>
#include <string_view>
#include <vector>

namespace bt {

std::vector<char32_t> decodeUtf8(std::string_view text);
// Code points above U+FFFF become surrogate pairs (two units).
std::u16string toUtf16(std::string_view text);

} // namespace bt
