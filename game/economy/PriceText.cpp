/*
 * Cuts a price text at each "#" and reads the second part as the amount.
 */
#include "game/economy/PriceText.h"

#include <stdexcept>

#include "game/economy/DecimalText.h"

std::vector<std::string> splitPrice(std::string_view price) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = price.find('#', start);
        // Empty parts are kept: "gold#" gives "gold" and "", and a text without "#" gives one
        // part.
        parts.emplace_back(price.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// Only the second part is read, so "gold#200#5" gives 200; price itself serves just the error
// texts.
int priceAmount(const std::vector<std::string>& parts, std::string_view price) {
    if (parts.size() < 2) throw std::invalid_argument("price \"" + std::string(price) + "\" has no amount after \"#\"");
    const auto amount = parseDecimalInt(parts[1]);
    if (!amount)
        throw std::invalid_argument("price \"" + std::string(price) + "\": amount \"" + parts[1] +
                                    "\" is not a whole number");
    return *amount;
}
