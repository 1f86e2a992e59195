#pragma once
// Whole numbers written by designers and price texts: optional spaces around, an optional
// sign, decimal digits, within 32 bits. Nothing else is a number.
#include <optional>
#include <string_view>

std::optional<int> parseDecimalInt(std::string_view text);
