#pragma once
// Spends a price ("gold#30") from its currency.
#include <string>

class Shop {
public:
    Shop() = delete;

    // True when the amount was spent. False for a price without "#" (with a warning), for a
    // "video" price (the caller runs the video) and when the balance is too low. Throws
    // std::invalid_argument for an amount that is not a whole number and std::out_of_range for
    // an unknown currency; nothing is spent then.
    static bool Buy(const std::string& param);
};
