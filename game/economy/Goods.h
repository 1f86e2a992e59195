#pragma once
// One item for sale. A price is a currency key and an amount joined by "#" ("gold#200");
// "video" in place of the key means the item is paid by watching a rewarded video.
#include <string>
#include <string_view>
#include <vector>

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

// The parts of a price text, split at every "#".
std::vector<std::string> splitPrice(std::string_view price);
// Element 1 of a split price as a whole number; throws std::invalid_argument naming `price`.
int priceAmount(const std::vector<std::string>& parts, std::string_view price);
