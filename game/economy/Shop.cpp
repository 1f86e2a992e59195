/*
 * Turns a price text into one spend on its currency; splitting, the amount's parsing and the sign
 * check all come before the balance is touched.
 */
#include "game/economy/Shop.h"

#include "engine/core/Log.h"

#include "game/economy/Currency.h"
#include "game/economy/PriceText.h"

bool Shop::Buy(const std::string& param) {
    const std::vector<std::string> parts = splitPrice(param);
    if (parts.size() < 2) {
        bt::log::warning("购买商品传入参数错误：" + param);
        return false;
    }
    const int n = priceAmount(parts, param);
    // Tested after parsing, so "video#x" throws instead of returning false.
    if (parts[0] == "video") return false;
    // A price below zero would pay the buyer: refused, nothing changes.
    if (n < 0) {
        bt::log::error("Shop: the price \"" + param + "\" is below zero; nothing is bought");
        return false;
    }
    bt::log::info("非视频购买");
    // "gold#30" reaches the currency as Set(-30, "purchase gold#30").
    return Currency::GetCurrency(parts[0]).Set(-n, "purchase " + param);
}
