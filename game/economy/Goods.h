#pragma once
// One item for sale, priced by a text such as "gold#200" (see PriceText.h).
#include <string>

class Goods {
public:
    int ID = 0;
    std::string price;
    bool isBuyed = false;
    int count = 0;
    std::string key;

    // The amount of the price, written back in decimal ("gold#0200" gives "200"). Throws
    // std::invalid_argument when the price has no amount or the amount is not a whole number.
    std::string GetPrice() const;
};
