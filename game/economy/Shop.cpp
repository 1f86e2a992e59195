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
    if (parts[0] == "video") return false;
    bt::log::info("非视频购买");
    // Negated in 32 bits, like every balance sum.
    return Currency::GetCurrency(parts[0]).Set(static_cast<int>(0u - static_cast<unsigned>(n)), "purchase " + param);
}
