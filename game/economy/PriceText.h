#pragma once
// Price texts: a currency key and an amount joined by "#" ("gold#200"); "video" in place of the
// key means the item is paid by watching a rewarded video. Parts after the amount are ignored.
#include <string>
#include <string_view>
#include <vector>

// The parts of a price text, split at every "#".
std::vector<std::string> splitPrice(std::string_view price);
// Element 1 of a split price as a whole number; throws std::invalid_argument naming `price`.
int priceAmount(const std::vector<std::string>& parts, std::string_view price);
